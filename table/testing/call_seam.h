// A file seam wrapped around another: every call is counted by its operation (FileOp), a
// chosen call can be made to fail as an I/O error does (errno EIO, or one chosen), and every other call
// goes on to the inner seam. The fault seam of the engine's tests (table_fixture.h), the
// counting seam of the benchmarks (bench/counting_io.h) and the memory files of the
// operations fuzzer (fuzz/memory_files.h) each put it in use over an inner seam of their
// own, which adds only what is theirs.
//
// A failing call: a read or a write moves half the bytes through the inner seam when the
// failure is armed `half` (a short read, a torn write) and reports what moved, else it
// moves nothing and reports -1; a close closes through the inner seam and reports -1 (the
// file number is free, as the system's is); an allocation gives null; any other call
// reports -1 without reaching the inner seam.
#ifndef KRONDAL_TABLE_TESTING_CALL_SEAM_H_
#define KRONDAL_TABLE_TESTING_CALL_SEAM_H_

#include <cerrno>
#include <cstdint>

#include "table/file_io.h"

namespace call_seam {

// Puts the wrapper in use over `inner` (which must outlive its use), with every count at
// zero and nothing armed; returns the seam that was in use. `before`, when not null, is
// called before every call is counted (the crash writer stops itself there).
const FileIo* wrap(const FileIo& inner, void (*before)(FileOp op) = nullptr);

// The `nth` call (from 1) of `op` from now on fails with errno `error`; with `sticky` every
// later call of it as well. Other armed failures stay armed.
void fail(FileOp op, int nth, bool sticky, bool half, int error = EIO);
// Drops every armed failure that has not happened.
void disarm();

// Calls of `op` so far (failed ones included).
int64_t calls(FileOp op);
// The operation of the failure that happened last, or FileOp::kCount for none; forget()
// starts again from none.
FileOp failed();
void forget();

// Starts every count again from zero (nothing armed).
void reset_counts();

}  // namespace call_seam

#endif  // KRONDAL_TABLE_TESTING_CALL_SEAM_H_
