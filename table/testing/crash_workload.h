// The work of the crash test's writer, and the table it leaves after each round.
//
// The writer does numbered rounds on one table, each a save of its own: most rounds open
// the table, rewrite a few of its records, append some new ones and close it; every
// kEmptyEvery-th round empties it instead. What a round does depends only on the seed and
// its number, so the table after round r is known without watching the writer: every
// record carries its number and the round that last wrote it, and a text made of both.
#ifndef KRONDAL_TABLE_TESTING_CRASH_WORKLOAD_H_
#define KRONDAL_TABLE_TESTING_CRASH_WORKLOAD_H_

#include <cstdint>
#include <string>
#include <vector>

constexpr int kEmptyEvery = 16;

// The table's fields: the record number (N), the round that wrote it (S) and the text of
// both (A40); 50-byte records, 20 to a block.
constexpr int16_t kFieldNumber = 1, kFieldRound = 2, kFieldText = 3;
constexpr int kCrashTextSize = 40;

struct CrashRecord {
  int32_t number;
  int32_t round;
  bool operator==(const CrashRecord&) const = default;
};

// The text of a record: a few words of its number and round, of varied length.
std::string crash_text(int32_t number, int32_t round);

// Creates the table `name` empty: the state before round 1.
bool create_crash_table(const char* name);

// Does round `round` on the table `name`; false (with the engine's error number in
// tErrno) when the engine fails.
bool run_crash_round(const char* name, uint64_t seed, int32_t round);

// The records of the table after round `round` (0: before any), in record order.
std::vector<CrashRecord> crash_state(uint64_t seed, int32_t round);

#endif  // KRONDAL_TABLE_TESTING_CRASH_WORKLOAD_H_
