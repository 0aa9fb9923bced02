/*
 * Carries out the engine's file and memory operations with POSIX and Linux calls, and holds the
 * table through which callers reach them. The operations are plain functions in the unnamed
 * namespace, gathered into kRealFileIo; file_io() hands out the table in_use points to, and
 * use_file_io() swaps that pointer. Interrupted calls are repeated by open_retrying or retrying,
 * close excepted, while the two transfers loop by themselves because they must also resume after a
 * partial count. Failures travel as a return value plus errno. Compile-time checks tie the order
 * of FileIo's members to FileOp and kFileOps.
 */
#include "table/file_io.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "table/table_name.h"

namespace {

constexpr mode_t kCreateMode = 0666;  // read and write, as the umask allows
constexpr mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr mode_t kPermissionBits = 07777;
// What every open of a file by name adds: no link followed at the last component, no wait
// on a pipe or device, no inheritance by programs the process starts.
constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// Success here is any number from 0 up, so this cannot go through retrying, which takes every
// non-zero result for a failure. `mode` counts only when the flags create a file.
int open_retrying(const char* path, int flags, mode_t mode = 0) {
  int file;
  do {
    file = ::open(path, flags, mode);
  } while (file < 0 && errno == EINTR);
  return file;
}

// Only for calls that give 0 on success: a count or a file number would look like a failure and,
// with an old EINTR in errno, be repeated.
template <typename Call>
int retrying(Call call) {
  int result;
  do {
    result = call();
  } while (result != 0 && errno == EINTR);
  return result;
}

int open_existing(const char* path) { return open_retrying(path, O_RDWR | kOpenFlags); }

int open_reading(const char* path) {
  const int file = open_retrying(path, O_RDONLY | kOpenFlags);
  // ENOENT also covers a missing directory on the way. A link at the last component fails with
  // ELOOP instead, so it gives -1 even when its target is missing.
  if (file < 0) return errno == ENOENT ? kFileMissing : -1;
  return file;
}

// Gives a new file the permission bits and, for root, the owner of `like`.
int take_on(int file, const FileFacts* like) {
  if (like == nullptr) return 0;
  const auto mode = static_cast<mode_t>(like->mode & 0777);  // never a set-id bit
  // fchmod ignores the umask, so the file gets exactly these bits: 04755 in `like` becomes 0755.
  if (retrying([&] { return ::fchmod(file, mode); }) != 0) return -1;
  // Without root the file keeps the owner it was created with, and that counts as success.
  if (geteuid() != 0) return 0;
  return retrying([&] { return ::fchown(file, like->owner, like->group); });
}

// Closes `file` after a failure, keeping the failure's errno.
int fail_closing(int file) {
  const int kept = errno;
  ::close(file);
  errno = kept;
  return -1;
}

int create_new(const char* path, const FileFacts* like) {
  // With `like` the file starts as 0600, so other users cannot open it before take_on has set its
  // final bits.
  const int file = open_retrying(path, O_RDWR | O_CREAT | O_EXCL | kOpenFlags,
                                 like != nullptr ? 0600 : kCreateMode);
  if (file < 0) return -1;
  if (take_on(file, like) != 0) {
    fail_closing(file);
    ::unlink(path);  // made just now, exclusively: ours to take back
    return -1;
  }
  return file;
}

int create_temporary(const char* directory, const FileFacts* like) {
  // O_TMPFILE takes a directory and makes a file without a name, so a failure needs no unlink:
  // closing frees it. O_EXCL must stay out, as it would forbid linking the file later.
  const int file = open_retrying(directory, O_RDWR | O_TMPFILE | O_CLOEXEC,
                                 like != nullptr ? 0600 : kCreateMode);
  if (file < 0) return -1;
  if (take_on(file, like) != 0) return fail_closing(file);
  return file;
}

int link(int file, const char* path) {
  char name[kFilePathBytes];
  // File 7 becomes "/proc/self/fd/7". That entry is itself a link, and AT_SYMLINK_FOLLOW below
  // leads through it to the open file; without the flag linkat would try to name the entry itself.
  std::snprintf(name, sizeof name, "/proc/self/fd/%d", file);
  return retrying([&] { return ::linkat(AT_FDCWD, name, AT_FDCWD, path, AT_SYMLINK_FOLLOW); });
}

int rename(const char* from, const char* to) {
  return retrying([&] { return ::rename(from, to); });
}

// Asked for 100 bytes and given 60, it asks for 40 more at offset + 60; if that gives 0, the file
// has ended and the result is 60. An error after some bytes gives -1, not the partial count.
int32_t read_at(int file, void* buffer, int32_t count, int64_t offset) {
  if (count <= 0) return 0;
  auto* bytes = static_cast<char*>(buffer);
  int32_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(file, bytes + done, static_cast<size_t>(count - done), offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<int32_t>(n);
  }
  return done;
}

// Unlike read_at, an error after some progress gives the bytes written so far, so callers must
// compare the result with `count`.
int32_t write_at(int file, const void* buffer, int32_t count, int64_t offset) {
  if (count <= 0) return 0;
  const auto* bytes = static_cast<const char*>(buffer);
  int32_t done = 0;
  while (done < count) {
    const ssize_t n =
        ::pwrite(file, bytes + done, static_cast<size_t>(count - done), offset + done);
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 sets no errno, so one is supplied for the caller to report.
    if (n == 0) errno = ENOSPC;  // nothing more goes in
    if (n <= 0) return done > 0 ? done : -1;
    done += static_cast<int32_t>(n);
  }
  return done;
}

int sync(int file) {
  return retrying([&] { return ::fsync(file); });
}

int truncate(int file, int64_t length) {
  return retrying([&] { return ::ftruncate(file, length); });
}

// Shared by facts and path_facts, so device and inode from an open file and from a path can be
// compared directly.
void fill_facts(const struct stat& info, FileFacts* out) {
  out->size = info.st_size;
  out->regular = S_ISREG(info.st_mode);
  out->writable = (info.st_mode & kAnyWriteBit) != 0;
  out->mode = info.st_mode & kPermissionBits;
  out->owner = info.st_uid;
  out->group = info.st_gid;
  out->device = info.st_dev;
  out->inode = info.st_ino;
}

int facts(int file, FileFacts* out) {
  struct stat info {};
  if (retrying([&] { return ::fstat(file, &info); }) != 0) return -1;
  fill_facts(info, out);
  return 0;
}

int path_facts(const char* path, FileFacts* out) {
  struct stat info {};
  if (retrying([&] { return ::stat(path, &info); }) != 0) return -1;
  fill_facts(info, out);
  return 0;
}

int lock(int file, int64_t offset, LockKind kind) {
  // The zeroed structure matters: F_OFD_SETLK requires l_pid to be 0.
  struct flock range {};
  range.l_type = kind == LockKind::kUnlock   ? F_UNLCK
                 : kind == LockKind::kShared ? F_RDLCK
                                             : F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = offset;
  // A length of 0 would lock everything from `offset` on. The byte may lie beyond the end of the
  // file.
  range.l_len = 1;
  return retrying([&] { return ::fcntl(file, F_OFD_SETLK, &range); });
}

int real_path(const char* path, char* resolved, size_t size) {
  char* whole = ::realpath(path, nullptr);
  if (whole == nullptr) return -1;
  const size_t length = std::strlen(whole);
  // Strictly less, to leave room for the zero byte: a path of 10 characters needs a size of 11.
  // When it does not fit, `resolved` stays untouched.
  const bool fits = length < size;
  if (fits) std::memcpy(resolved, whole, length + 1);
  std::free(whole);
  if (!fits) errno = ENAMETOOLONG;
  return fits ? 0 : -1;
}

// Not retried on EINTR: the system frees the file number whatever close reports.
int close(int file) { return ::close(file); }

int remove(const char* path) {
  return retrying([&] { return ::unlink(path); });
}

int sync_directory(const char* path) {
  char directory[kFilePathBytes];
  if (!directory_of(path, directory, sizeof directory)) return -1;
  const int file = open_retrying(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (file < 0) return -1;
  int result = sync(file);
  // File systems that cannot sync a directory say so; the entry is then as safe as they
  // make it.
  if (result != 0 && (errno == EINVAL || errno == EROFS || errno == ENOTSUP)) result = 0;
  if (result != 0) return fail_closing(file);
  ::close(file);
  return 0;
}

int may_create(const char* path) {
  char directory[kFilePathBytes];
  if (!directory_of(path, directory, sizeof directory)) return -1;
  // AT_EACCESS asks with the effective user and group; without it the real ones would be used.
  return retrying([&] { return ::faccessat(AT_FDCWD, directory, W_OK | X_OK, AT_EACCESS); });
}

// build_header relies on the zero filling for the header bytes it does not set.
void* allocate(size_t bytes) { return std::calloc(1, bytes); }

void release(void* memory) { std::free(memory); }

// A member left out of this list would be null, and the checks below look at kFileOps, not at
// these entries: a new operation needs its line here too.
constexpr FileIo kRealFileIo = {.open_existing = open_existing,
                                .open_reading = open_reading,
                                .create_new = create_new,
                                .create_temporary = create_temporary,
                                .link = link,
                                .rename = rename,
                                .read_at = read_at,
                                .write_at = write_at,
                                .sync = sync,
                                .truncate = truncate,
                                .facts = facts,
                                .path_facts = path_facts,
                                .lock = lock,
                                .real_path = real_path,
                                .close = close,
                                .remove = remove,
                                .sync_directory = sync_directory,
                                .may_create = may_create,
                                .allocate = allocate,
                                .release = release};

// The operations' rows follow FileIo: every member is a function pointer of one size, row
// i names operation i and the member at place i, and release, which has no row, is last.
constexpr size_t kMemberBytes = sizeof(FileIo::release);

// With 8-byte pointers row 6 must be kRead with member offset 48.
constexpr bool rows_follow_members() {
  for (int i = 0; i < kFileOpCount; ++i) {
    const FileOpRow& row = kFileOps[i];
    if (row.op != static_cast<FileOp>(i) || row.member != static_cast<size_t>(i) * kMemberBytes) {
      return false;
    }
  }
  return true;
}

static_assert(sizeof(FileIo) == (kFileOpCount + 1) * kMemberBytes,
              "every member of FileIo but release has an operation");
static_assert(offsetof(FileIo, release) == kFileOpCount * kMemberBytes, "release comes last");
static_assert(rows_follow_members(), "kFileOps lists FileOp and the members of FileIo in order");

// Never null: use_file_io turns null into the real table, so file_io can follow it unchecked.
const FileIo* in_use = &kRealFileIo;

}  // namespace

bool directory_of(const char* path, char* directory, size_t size) {
  const char* slash = std::strrchr(path, '/');
  // For a file in the root the end moves past the slash, so "/" is kept: "/t" gives "/", "/a/t"
  // gives "/a".
  const char* end = slash == nullptr ? nullptr : slash == path ? slash + 1 : slash;
  const size_t length = end == nullptr ? 1 : static_cast<size_t>(end - path);
  if (length >= size) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::memcpy(directory, end == nullptr ? "." : path, length);
  directory[length] = '\0';
  return true;
}

const FileIo& real_file_io() { return kRealFileIo; }

const FileIo& file_io() { return *in_use; }

// Keep the result to put the earlier table back afterwards.
const FileIo* use_file_io(const FileIo* io) {
  const FileIo* previous = in_use;
  in_use = io != nullptr ? io : &kRealFileIo;
  return previous;
}
