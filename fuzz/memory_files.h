// An in-memory file system behind the engine's file seam, for the operations fuzzer: one
// directory of files ("/mem"), injected failures of chosen calls, and a machine that stops at a
// chosen call and restarts with what its disk kept.
//
// The disk model: a file's bytes reach the disk only when the file is synced, and its
// directory entry (a creation or a removal) only when the directory is synced. Until then
// the changes wait; at a restart after a power loss each file keeps its synced bytes plus
// some of its waiting changes, and the directory its synced entries plus a prefix of its
// waiting ones (directory changes land in order). At a restart after the process stopped
// (the machine kept running) everything done stays.
#ifndef KRONDAL_FUZZ_MEMORY_FILES_H_
#define KRONDAL_FUZZ_MEMORY_FILES_H_

#include <cstdint>
#include <functional>

#include "table/file_io.h"

namespace memory_files {

// The seam's calls, as table/file_io.h lists them.
using Call = FileOp;
using enum FileOp;
constexpr Call kCallCount = FileOp::kCount;

// Puts the memory file system in use (once) and empties it: no files, no failures, no
// memory held.
void reset();

// The `nth` call (from 1) of `call` from now fails once (the wrapper of call_seam.h fails it): a
// read or write moves half the bytes when `half` (a short read, a torn write), else nothing (-1);
// every other call changes nothing and reports failure (a close still closes; allocation gives
// null). One failure is armed at a time: this replaces one armed before.
void fail(Call call, int nth, bool half);
// The call whose armed failure has happened since the last clear_failure(), or
// kCallCount for none.
Call failed_call();
void clear_failure();
// Drops the armed failures and the armed stop that have not happened.
void disarm();
// Whether every creation and removal has reached the disk.
bool directory_synced();

// From the `nth` file call (from 1) from now on, nothing more changes any file: the
// calls report success (reads still read). With `torn`, half of that call's bytes land
// when it is a write.
void stop_at(int nth, bool torn);
bool stopped();

// What a restart keeps of the changes that had not reached the disk.
enum class Loss {
  kNone,     // the process stopped: everything done stays
  kInOrder,  // the power went: each file keeps a prefix of its waiting changes, the
             // next one possibly torn
  kAnyOrder  // the power went: each waiting change lands whole, torn or not at all,
             // whatever landed before or after it
};

// The machine restarts: every file is closed and all memory the engine held is released.
// After a power loss `choose(n)` picks a number from 0 to n: how many of n waiting
// changes land (in order), or (any order) what becomes of each: 0 lost, 1 landed, 2 torn.
void restart(Loss loss, const std::function<int(int)>& choose);

// Calls that changed or could change a file (writes, cuts, creations, removals, syncs).
int64_t changing_calls();
// Files open now; bytes held by the engine now.
int open_files();
int64_t memory_held();

}  // namespace memory_files

#endif  // KRONDAL_FUZZ_MEMORY_FILES_H_
