/*
 * Keeps a single note of the latest failure in globals until the public operation reports it.
 * Failing steps write the note, callers further up may add a file or change the number, and
 * settle_failure publishes or drops it. The file name is written straight into the buffer tErrFile
 * returns, so only the errno waits for settling.
 */
#include "table/errors.h"

#include <errno.h>

#include <cstdio>
#include <cstring>

#include "table/table.h"
#include "table/table_name.h"

int16_t tErrno = kErrNone;
int tOsErrno = 0;
int16_t g_noted_error = kErrNone;
bool g_failure_shown = false;

namespace {

// "unknown error number: " and a number of at most 6 characters fit the 51 bytes.
constexpr int kMessageBytes = 51;

int noted_errno = 0;
bool noted_path = false;  // whether the note names its file
char error_file[kFilePathBytes] = "";

void note(int16_t error, int os_errno, const char* path) {
  g_noted_error = error;
  noted_errno = os_errno;
  noted_path = path != nullptr;
  std::snprintf(error_file, sizeof error_file, "%s", path != nullptr ? path : "");
}

}  // namespace

int16_t os_failure(int16_t error, const char* path) {
  // A seam that fails without saying why still failed a system call.
  note(error, errno != 0 ? errno : EIO, path);
  return error;
}

int16_t content_failure(int16_t error, const char* path) {
  note(error, 0, path);
  return error;
}

int16_t failure_about(int16_t error, const char* path) {
  if (error == kErrNone) return error;
  // A note for another number is stale here and is replaced whole; a matching one keeps its errno
  // and any file it already names.
  if (g_noted_error != error) {
    note(error, 0, path);
  } else if (!noted_path) {
    note(error, noted_errno, path);
  }
  return error;
}

// Only the number changes when `from` was noted, so the errno behind it survives.
int16_t failure_renumbered(int16_t from, int16_t error, const char* path) {
  if (g_noted_error == from) {
    g_noted_error = error;
    return failure_about(error, path);
  }
  return content_failure(error, path);
}

void settle_failure(int16_t error) {
  if (error != kErrNone && error == g_noted_error) {
    tOsErrno = noted_errno;
  } else {
    tOsErrno = 0;
    error_file[0] = '\0';
  }
  g_noted_error = kErrNone;
  // Stays set after a failure so that the next success comes here once and clears the report.
  g_failure_shown = error != kErrNone;
}

void show_file(const char* path) {
  std::snprintf(error_file, sizeof error_file, "%s", path);
  g_failure_shown = true;
}

const char* tErrFile() { return error_file; }

char* tErrMsg(char* buffer) {
  for (const TableError& entry : kTableErrors) {
    if (entry.number == tErrno) {
      std::strcpy(buffer, entry.text);
      return buffer;
    }
  }
  // The width of 3 pads short numbers: 19 comes out after two spaces.
  std::snprintf(buffer, kMessageBytes, "unknown error number: %3d", tErrno);
  return buffer;
}
