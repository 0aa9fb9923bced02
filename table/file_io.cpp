#include "table/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr mode_t kCreateMode = 0666;  // read and write, as the umask allows

int open_existing(const char* path) { return ::open(path, O_RDWR); }

int create(const char* path) { return ::open(path, O_RDWR | O_CREAT | O_TRUNC, kCreateMode); }

int32_t seek(int file, int32_t offset) {
  const off_t position = ::lseek(file, offset, SEEK_SET);
  return position < 0 ? -1 : static_cast<int32_t>(position);
}

int32_t read(int file, void* buffer, int32_t count) {
  if (count <= 0) return 0;
  auto* bytes = static_cast<char*>(buffer);
  int32_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(file, bytes + done, static_cast<size_t>(count - done));
    if (n < 0) return done > 0 ? done : -1;
    if (n == 0) break;
    done += static_cast<int32_t>(n);
  }
  return done;
}

int32_t write(int file, const void* buffer, int32_t count) {
  if (count <= 0) return 0;
  const auto* bytes = static_cast<const char*>(buffer);
  int32_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(file, bytes + done, static_cast<size_t>(count - done));
    if (n <= 0) return done > 0 ? done : -1;
    done += static_cast<int32_t>(n);
  }
  return done;
}

int close(int file) { return ::close(file); }

int remove(const char* path) { return std::remove(path); }

void* allocate(size_t bytes) { return std::calloc(1, bytes); }

void release(void* memory) { std::free(memory); }

constexpr FileIo kRealFileIo = {open_existing, create, seek,     read,   write,
                                close,         remove, allocate, release};

const FileIo* in_use = &kRealFileIo;

}  // namespace

const FileIo& real_file_io() { return kRealFileIo; }

const FileIo& file_io() { return *in_use; }

const FileIo* use_file_io(const FileIo* io) {
  const FileIo* previous = in_use;
  in_use = io != nullptr ? io : &kRealFileIo;
  return previous;
}
