/*
 * Derives what each round does from the seed and the round number alone, carries it out on a real
 * table, and predicts in memory what it leaves. run_crash_round drives the engine and crash_state
 * only builds a vector, but both take their steps from plan_of and rewrite_target. They must keep
 * the same order, rewrites before appends, with the record count taken before either, or the
 * prediction no longer matches the table.
 */
#include "table/testing/crash_workload.h"

#include <cstdio>

#include "table/table.h"

namespace {

constexpr int kMaxAppends = 29;  // up to one and a half blocks a round
constexpr int kMaxRewrites = 3;
const char* const kNames[] = {"Number", "Round", "Text"};
const char* const kTypes[] = {"N", "S", "A40"};
constexpr int16_t kFieldCount = 3;

// Each round has eight slots for `what`, of which the callers use 0 to 4, so draws of different
// rounds or purposes never share a slot.
uint64_t mix(uint64_t seed, int32_t round, int what) {
  uint64_t z = seed + 0x9E3779B97F4A7C15ull *
                          (static_cast<uint64_t>(round) * 8 + 1 + static_cast<uint64_t>(what));
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// What one round does.
struct RoundPlan {
  bool empty;
  int appends;
  int rewrites;
};

RoundPlan plan_of(uint64_t seed, int32_t round) {
  if (round % kEmptyEvery == 0) return {true, 0, 0};
  // Gives 1 to 29 appends and 0 to 3 rewrites, so a round that is not empty adds at least one
  // record.
  return {false, 1 + static_cast<int>(mix(seed, round, 0) % kMaxAppends),
          static_cast<int>(mix(seed, round, 1) % (kMaxRewrites + 1))};
}

// The record that rewrite `k` of the round goes to, in a table of `count` records.
int32_t rewrite_target(uint64_t seed, int32_t round, int k, int32_t count) {
  return 1 + static_cast<int32_t>(mix(seed, round, 2 + k) % static_cast<uint64_t>(count));
}

bool write_record(TableHandle* t, int32_t number, int32_t round) {
  return tPutNum(t, kFieldNumber, number) == 1 &&
         tPutShort(t, kFieldRound, static_cast<int16_t>(round)) == 1 &&
         tPutField(t, kFieldText, crash_text(number, round).c_str()) == 1;
}

}  // namespace

std::string crash_text(int32_t number, int32_t round) {
  char text[kCrashTextSize + 1];
  const int length = std::snprintf(text, sizeof text, "record %d of round %d", number, round);
  std::string result(text, static_cast<size_t>(length));
  // Some texts fill the field, so that a record's last bytes carry a value too.
  while (static_cast<int>(result.size()) < kCrashTextSize && (number + round) % 3 != 0) {
    // Record 1 of round 1 has 19 characters and a sum of 2, so letters from 't' on fill it to 40;
    // in round 2 the sum is 3 and the text stays short.
    result += static_cast<char>('a' + result.size() % 26);
  }
  return result;
}

bool create_crash_table(const char* name) {
  TableHandle* t = tCreate(name, kFieldCount, kNames, kTypes, 0);
  return t != nullptr && tClose(t) == 0;
}

bool run_crash_round(const char* name, uint64_t seed, int32_t round) {
  const RoundPlan plan = plan_of(seed, round);
  if (plan.empty) return tEmpty(name) == 1;
  TableHandle* t = tOpen(name);
  if (t == nullptr) return false;
  const int32_t count = tRecCount(t);
  bool ok = true;
  for (int k = 0; ok && count > 0 && k < plan.rewrites; ++k) {
    const int32_t number = rewrite_target(seed, round, k, count);
    ok = tSeek(t, number - 1, 0) == number && write_record(t, number, round);
  }
  for (int a = 0; ok && a < plan.appends; ++a) {
    const int32_t number = tAppend(t);
    ok = number == count + a + 1 && write_record(t, number, round);
  }
  // A failed close leaves the handle open; the writer ends anyway.
  return tClose(t) == 0 && ok;
}

std::vector<CrashRecord> crash_state(uint64_t seed, int32_t round) {
  std::vector<CrashRecord> records;
  // Starts just after the last emptying round: round 37 replays 33 to 37, while rounds 0 and 32
  // replay nothing and give no records.
  for (int32_t r = round - round % kEmptyEvery + 1; r <= round; ++r) {
    const RoundPlan plan = plan_of(seed, r);
    const auto count = static_cast<int32_t>(records.size());
    for (int k = 0; count > 0 && k < plan.rewrites; ++k) {
      records[static_cast<size_t>(rewrite_target(seed, r, k, count) - 1)].round = r;
    }
    for (int a = 0; a < plan.appends; ++a) {
      records.push_back({static_cast<int32_t>(records.size()) + 1, r});
    }
  }
  return records;
}
