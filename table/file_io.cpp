#include "table/file_io.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr mode_t kCreateMode = 0666;  // read and write, as the umask allows
constexpr mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;
// A path longer than this has its directory synced through a buffer that cannot hold it;
// such a directory is not synced.
constexpr size_t kDirectoryPathBytes = 4096;

int open_retrying(const char* path, int flags, mode_t mode = 0) {
  int file;
  do {
    file = ::open(path, flags | O_CLOEXEC, mode);
  } while (file < 0 && errno == EINTR);
  return file;
}

int open_existing(const char* path) { return open_retrying(path, O_RDWR); }

int open_reading(const char* path) {
  const int file = open_retrying(path, O_RDONLY);
  if (file < 0) return errno == ENOENT ? kFileMissing : -1;
  return file;
}

int create(const char* path) {
  return open_retrying(path, O_RDWR | O_CREAT | O_TRUNC, kCreateMode);
}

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

int32_t write_at(int file, const void* buffer, int32_t count, int64_t offset) {
  if (count <= 0) return 0;
  const auto* bytes = static_cast<const char*>(buffer);
  int32_t done = 0;
  while (done < count) {
    const ssize_t n =
        ::pwrite(file, bytes + done, static_cast<size_t>(count - done), offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return done > 0 ? done : -1;
    done += static_cast<int32_t>(n);
  }
  return done;
}

int sync(int file) {
  int result;
  do {
    result = ::fsync(file);
  } while (result != 0 && errno == EINTR);
  return result;
}

int truncate(int file, int64_t length) {
  int result;
  do {
    result = ::ftruncate(file, length);
  } while (result != 0 && errno == EINTR);
  return result;
}

int facts(int file, FileFacts* out) {
  struct stat info {};
  if (::fstat(file, &info) != 0) return -1;
  out->size = info.st_size;
  out->regular = S_ISREG(info.st_mode);
  out->writable = (info.st_mode & kAnyWriteBit) != 0;
  return 0;
}

// Not retried on EINTR: the system frees the file number whatever close reports.
int close(int file) { return ::close(file); }

int remove(const char* path) { return ::unlink(path); }

int sync_directory(const char* path) {
  char directory[kDirectoryPathBytes];
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) {
    std::strcpy(directory, ".");
  } else {
    const size_t length = slash == path ? 1 : static_cast<size_t>(slash - path);
    if (length >= sizeof directory) return 0;
    std::memcpy(directory, path, length);
    directory[length] = '\0';
  }
  const int file = open_retrying(directory, O_RDONLY | O_DIRECTORY);
  if (file < 0) return 0;  // nothing to sync through
  int result = sync(file);
  // File systems that cannot sync a directory say so; the entry is then as safe as they
  // make it.
  if (result != 0 && (errno == EINVAL || errno == EROFS || errno == ENOTSUP)) result = 0;
  ::close(file);
  return result;
}

void* allocate(size_t bytes) { return std::calloc(1, bytes); }

void release(void* memory) { std::free(memory); }

constexpr FileIo kRealFileIo = {open_existing,  open_reading, create, read_at, write_at,
                                sync,           truncate,     facts,  close,   remove,
                                sync_directory, allocate,     release};

const FileIo* in_use = &kRealFileIo;

}  // namespace

const FileIo& real_file_io() { return kRealFileIo; }

const FileIo& file_io() { return *in_use; }

const FileIo* use_file_io(const FileIo* io) {
  const FileIo* previous = in_use;
  in_use = io != nullptr ? io : &kRealFileIo;
  return previous;
}
