// The engine's error numbers (their constants and texts are in table.h). Every internal
// step returns one of them (kErrNone for success) and passes the first non-zero number up
// unchanged; the public operation stores it in tErrno with set_error.
//
// A step that fails notes what the number alone does not say: the system's errno behind
// it (os_failure) or none (content_failure), and the file it concerns. set_error hands
// the note on to tOsErrno and tErrFile() when the number it stores is the noted one;
// otherwise both say "none".
#ifndef KRONDAL_TABLE_ERRORS_H_
#define KRONDAL_TABLE_ERRORS_H_

#include <cstdint>

#include "table/table.h"

// The noted error number, 0 for none, and whether tOsErrno and tErrFile() tell of a
// failure (both read by set_error's quick test).
extern int16_t g_noted_error;
extern bool g_failure_shown;

// Notes that a system call failed with the errno it left, concerning `path` (null: the
// caller names the file, see failure_about), and returns `error`.
int16_t os_failure(int16_t error, const char* path);
// Notes a failure that is no system call's (file contents, a short file), with errno 0.
int16_t content_failure(int16_t error, const char* path);
// Names `path` as the file of `error` where no file was named for it yet (with errno 0
// when nothing was noted for it); returns `error`.
int16_t failure_about(int16_t error, const char* path);
// Gives `error`, noted as `from` was (its errno and file), or with errno 0 and `path`
// when `from` was not noted.
int16_t failure_renumbered(int16_t from, int16_t error, const char* path);

// Names `path` in tErrFile() after a success (set_error(kErrNone) just before).
void show_file(const char* path);

// Hands the note on to tOsErrno and tErrFile() for `error` and clears it.
void settle_failure(int16_t error);

// Stores `error` in tErrno, and with it tOsErrno and tErrFile(), and returns it (inline:
// every move and append calls it; a success after a success touches nothing else).
inline int16_t set_error(int16_t error) {
  tErrno = error;
  if (error != kErrNone || g_noted_error != kErrNone || g_failure_shown) settle_failure(error);
  return error;
}

#endif  // KRONDAL_TABLE_ERRORS_H_
