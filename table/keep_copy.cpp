// tKeepCopy: the bytes of a table file kept in a new file beside it.
#include <errno.h>

#include <cstdio>
#include <cstring>

#include "table/errors.h"
#include "table/file_io.h"
#include "table/table.h"
#include "table/table_file.h"
#include "table/table_name.h"

namespace {

constexpr int32_t kCopyBytes = 65536;

// Copies all of `from` into `to`: kErrNone, kErrBlockRead or kErrBlockWrite.
int16_t copy_all(int from, const char* from_path, int to, const char* to_path) {
  const FileIo& io = file_io();
  static uint8_t chunk[kCopyBytes];
  for (int64_t offset = 0;;) {
    const int32_t got = io.read_at(from, chunk, kCopyBytes, offset);
    if (got < 0) return os_failure(kErrBlockRead, from_path);
    if (got == 0) return kErrNone;
    if (io.write_at(to, chunk, got, offset) != got) return os_failure(kErrBlockWrite, to_path);
    offset += got;
  }
}

// Whether the regular file `path` holds exactly the `size` bytes of the open `table`. A
// file that cannot be opened or read counts as different.
bool same_bytes(int table, int64_t size, const char* path) {
  const FileIo& io = file_io();
  const int file = io.open_reading(path);
  if (file < 0) return false;
  static uint8_t mine[kCopyBytes];
  static uint8_t theirs[kCopyBytes];
  FileFacts facts{};
  bool same = io.facts(file, &facts) == 0 && facts.regular && facts.size == size;
  for (int64_t offset = 0; same && offset < size;) {
    const int32_t got = io.read_at(table, mine, kCopyBytes, offset);
    same = got > 0 && io.read_at(file, theirs, got, offset) == got &&
           std::memcmp(mine, theirs, static_cast<size_t>(got)) == 0;
    offset += got;
  }
  io.close(file);
  return same;
}

// Finds a copy already kept of the table's bytes (the open `table`, `size` bytes long),
// its name into `copy`.
bool kept_already(int table, int64_t size, const char* table_file, char* copy) {
  for (int n = 1; n <= kMostKeptCopies; ++n) {
    if (!numbered_name(table_file, kCopySuffix, n, copy)) return false;
    if (same_bytes(table, size, copy)) return true;
  }
  return false;
}

// Creates the first free name of NAME.db-damaged, -2, -3, ... into `copy`.
int16_t create_copy(const char* table_file, const FileFacts& like, char* copy, int* file) {
  const FileIo& io = file_io();
  for (int n = 1; n <= kMostKeptCopies; ++n) {
    if (!numbered_name(table_file, kCopySuffix, n, copy)) {
      errno = ENAMETOOLONG;
      return os_failure(kErrFileOpen, table_file);
    }
    *file = io.create_new(copy, &like);
    if (*file >= 0) return kErrNone;
    if (errno != EEXIST) return os_failure(kErrFileOpen, copy);
  }
  return os_failure(kErrFileOpen, copy);  // errno EEXIST: every name is taken
}

int16_t keep_copy(const char* name, char* copy) {
  char base[kBaseNameBytes];
  char file_name[kFilePathBytes];
  if (const int16_t error = table_file_of(name, base, file_name); error != kErrNone) {
    return error;
  }
  const FileIo& io = file_io();
  TableFiles files{};
  int table = -1;
  if (const int16_t error = open_locked(file_name, Access::kCopier, &files, &table);
      error != kErrNone) {
    return error;
  }
  FileFacts facts{};
  int16_t error = kErrNone;
  if (io.facts(table, &facts) != 0) {
    error = os_failure(kErrFileOpen, files.file);
  } else if (!facts.regular) {
    error = content_failure(kErrFileOpen, files.file);
  }
  int kept = -1;
  if (error == kErrNone && kept_already(table, facts.size, files.file, copy)) {
    io.close(table);
    return kErrNone;
  }
  if (error == kErrNone) error = create_copy(files.file, facts, copy, &kept);
  if (error == kErrNone) {
    error = copy_all(table, files.file, kept, copy);
    if (error == kErrNone && io.sync(kept) != 0) error = os_failure(kErrBlockWrite, copy);
    const bool closed = io.close(kept) == 0;
    if (error == kErrNone && !closed) error = os_failure(kErrClose, copy);
    if (error == kErrNone && io.sync_directory(copy) != 0) error = os_failure(kErrBlockWrite, copy);
    if (error != kErrNone) io.remove(copy);  // made just now: no half copy stays
  }
  io.close(table);
  return error;
}

}  // namespace

int16_t tKeepCopy(const char* name) {
  char copy[kFilePathBytes];
  if (set_error(keep_copy(name, copy)) != kErrNone) return 0;
  show_file(copy);
  return 1;
}
