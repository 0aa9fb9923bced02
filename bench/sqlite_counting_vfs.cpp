/*
 * Forwards SQLite's file traffic to the default VFS and tallies it on the way. vfs_open pairs each
 * CountingFile with a separately allocated real file; the file methods then raise the counters and
 * pass the call to that real file, until file_close frees it. The counters are one plain global
 * without a lock, shared by every file opened through this VFS, so a measurement is a reset, the
 * work and then a read of the counts. counting_vfs_name has to run before a connection asks for
 * the VFS by name.
 */
#include "bench/sqlite_counting_vfs.h"

#include <sqlite3.h>

#include <cstdlib>

namespace {

constexpr char kName[] = "counting";

SqliteCounts counts;
// Null until counting_vfs_name has run, which uses it as the mark that registration is done.
sqlite3_vfs* real_vfs = nullptr;

// A file of the counting VFS: its own methods first, then the real file's room.
struct CountingFile {
  // Must stay the first member: SQLite knows the file only as a sqlite3_file*, and the casts to
  // CountingFile* rely on both having the same address.
  sqlite3_file base;
  // Allocated in vfs_open and owned by this file until file_close frees it.
  sqlite3_file* real;
};

sqlite3_file* real_of(sqlite3_file* file) { return reinterpret_cast<CountingFile*>(file)->real; }

int file_close(sqlite3_file* file) {
  ++counts.calls;
  sqlite3_file* real = real_of(file);
  // A real file without methods has nothing to close, so that case counts as success.
  const int result = real->pMethods != nullptr ? real->pMethods->xClose(real) : SQLITE_OK;
  // Freed whatever xClose returned, so the file cannot be used again after a failed close.
  sqlite3_free(real);
  return result;
}
int file_read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  ++counts.calls;
  return real_of(file)->pMethods->xRead(real_of(file), buffer, amount, offset);
}
int file_write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  ++counts.calls;
  const int result = real_of(file)->pMethods->xWrite(real_of(file), buffer, amount, offset);
  // Bytes are added only after a successful write, whereas the call itself is counted before its
  // outcome is known.
  if (result == SQLITE_OK) counts.bytes_written += amount;
  return result;
}
int file_truncate(sqlite3_file* file, sqlite3_int64 size) {
  ++counts.calls;
  return real_of(file)->pMethods->xTruncate(real_of(file), size);
}
int file_sync(sqlite3_file* file, int flags) {
  ++counts.calls;
  // A sync raises both counters, so syncs is a part of calls and must not be added to it.
  ++counts.syncs;
  return real_of(file)->pMethods->xSync(real_of(file), flags);
}
int file_size(sqlite3_file* file, sqlite3_int64* size) {
  ++counts.calls;
  return real_of(file)->pMethods->xFileSize(real_of(file), size);
}
int file_lock(sqlite3_file* file, int level) {
  ++counts.calls;
  return real_of(file)->pMethods->xLock(real_of(file), level);
}
int file_unlock(sqlite3_file* file, int level) {
  ++counts.calls;
  return real_of(file)->pMethods->xUnlock(real_of(file), level);
}
int file_check_lock(sqlite3_file* file, int* out) {
  ++counts.calls;
  return real_of(file)->pMethods->xCheckReservedLock(real_of(file), out);
}
// Questions SQLite answers itself, mostly without a system call: not counted.
int file_control(sqlite3_file* file, int op, void* arg) {
  return real_of(file)->pMethods->xFileControl(real_of(file), op, arg);
}
int file_sector_size(sqlite3_file* file) {
  return real_of(file)->pMethods->xSectorSize(real_of(file));
}
int file_characteristics(sqlite3_file* file) {
  return real_of(file)->pMethods->xDeviceCharacteristics(real_of(file));
}

// Version 1 of the file methods: no shared memory (journal_mode DELETE needs none) and no
// memory mapping, which SQLite then does not use.
constexpr sqlite3_io_methods kFileMethods = {
    1,
    file_close,
    file_read,
    file_write,
    file_truncate,
    file_sync,
    file_size,
    file_lock,
    file_unlock,
    file_check_lock,
    file_control,
    file_sector_size,
    file_characteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

int vfs_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
  ++counts.calls;
  ++counts.files_opened;
  auto* counting = reinterpret_cast<CountingFile*>(file);
  // SQLite calls xClose after a failed open if the methods are set. They stay null until the real
  // open has succeeded, so that file_close never sees a file whose real part is absent or freed.
  counting->base.pMethods = nullptr;
  // The default VFS states the size of its own file structure only at run time, so the room for it
  // cannot be a member of CountingFile.
  counting->real = static_cast<sqlite3_file*>(sqlite3_malloc(real_vfs->szOsFile));
  if (counting->real == nullptr) return SQLITE_NOMEM;
  counting->real->pMethods = nullptr;
  const int result = real_vfs->xOpen(real_vfs, name, counting->real, flags, out_flags);
  if (result != SQLITE_OK) {
    sqlite3_free(counting->real);
    return result;
  }
  counting->base.pMethods = &kFileMethods;
  return SQLITE_OK;
}
int vfs_delete(sqlite3_vfs*, const char* name, int sync_directory) {
  ++counts.calls;
  // Both are counted from the flag alone, whether or not the removal then succeeds.
  if (sync_directory != 0) {
    ++counts.calls;
    ++counts.syncs;
  }
  return real_vfs->xDelete(real_vfs, name, sync_directory);
}
int vfs_access(sqlite3_vfs*, const char* name, int flags, int* out) {
  ++counts.calls;
  return real_vfs->xAccess(real_vfs, name, flags, out);
}
// The forwarders from here to vfs_last_error leave the counts alone. They pass real_vfs instead of
// the VFS they were called with, because the default methods expect their own object.
int vfs_full_path(sqlite3_vfs*, const char* name, int size, char* out) {
  return real_vfs->xFullPathname(real_vfs, name, size, out);
}
int vfs_randomness(sqlite3_vfs*, int size, char* out) {
  return real_vfs->xRandomness(real_vfs, size, out);
}
int vfs_sleep(sqlite3_vfs*, int micros) { return real_vfs->xSleep(real_vfs, micros); }
int vfs_current_time(sqlite3_vfs*, double* out) { return real_vfs->xCurrentTime(real_vfs, out); }
int vfs_last_error(sqlite3_vfs*, int size, char* out) {
  return real_vfs->xGetLastError(real_vfs, size, out);
}

// SQLite keeps the pointer it is given at registration, so this object needs static storage.
sqlite3_vfs counting_vfs{};

}  // namespace

const char* counting_vfs_name() {
  if (real_vfs != nullptr) return kName;
  // A null name asks for the default VFS. The counting VFS is registered later and not as the
  // default, so this lookup does not return the wrapper itself.
  real_vfs = sqlite3_vfs_find(nullptr);
  if (real_vfs == nullptr) std::abort();
  // Version 1 tells SQLite not to look for methods added in later versions, such as
  // xCurrentTimeInt64, which stay null here.
  counting_vfs.iVersion = 1;
  // SQLite allocates this many bytes per file and hands them to vfs_open; the real file's room is
  // not included.
  counting_vfs.szOsFile = static_cast<int>(sizeof(CountingFile));
  counting_vfs.mxPathname = real_vfs->mxPathname;
  counting_vfs.zName = kName;
  counting_vfs.xOpen = vfs_open;
  counting_vfs.xDelete = vfs_delete;
  counting_vfs.xAccess = vfs_access;
  counting_vfs.xFullPathname = vfs_full_path;
  counting_vfs.xRandomness = vfs_randomness;
  counting_vfs.xSleep = vfs_sleep;
  counting_vfs.xCurrentTime = vfs_current_time;
  counting_vfs.xGetLastError = vfs_last_error;
  sqlite3_vfs_register(&counting_vfs, 0);
  return kName;
}
// The reference shows the live counters, which go on changing with further calls and resets; copy
// the struct to keep a snapshot.
const SqliteCounts& sqlite_counts() { return counts; }
void reset_sqlite_counts() { counts = {}; }
