// A file seam that counts what the engine asks of the system: calls of each operation,
// bytes moved to and from the table and its journal, and heap bytes held (now and at
// most). Everything is passed on to the real operations.
#ifndef KRONDAL_BENCH_COUNTING_IO_H_
#define KRONDAL_BENCH_COUNTING_IO_H_

#include <cstdint>

#include "table/file_io.h"

struct IoCounts {
  using enum FileOp;
  static constexpr int kOpCount = kFileOpCount;
  int64_t calls[kOpCount] = {};  // by FileOp; allocations are counted below
  int64_t allocations = 0;
  int64_t table_bytes_read = 0, table_bytes_written = 0;
  int64_t journal_bytes_written = 0;
  int64_t journal_files = 0;  // journals created
  int64_t heap_now = 0, heap_peak = 0;

  // Calls that reach the system (everything but the heap).
  int64_t system_calls() const;
  // Syncs of files and directories.
  int64_t syncs() const { return count(kSync) + count(kSyncDirectory); }
  int64_t count(FileOp op) const { return calls[static_cast<int>(op)]; }
};

// Puts the counting seam in use for its lifetime; the counts start at zero. Memory the
// engine took before must not be released while it is in use (open and close the tables
// it is to count inside its lifetime).
class CountingIo {
 public:
  CountingIo();
  ~CountingIo();
  CountingIo(const CountingIo&) = delete;
  CountingIo& operator=(const CountingIo&) = delete;

  // The counts so far; reset() zeroes them (the heap held now stays, the peak starts
  // from it).
  const IoCounts& counts() const;
  void reset();

 private:
  const FileIo* previous_;
};

#endif  // KRONDAL_BENCH_COUNTING_IO_H_
