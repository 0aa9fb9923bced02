#include "table/testing/table_fixture.h"

#include <errno.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tableXXXXXX").string();
  path_ = mkdtemp(pattern.data());
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<uint8_t> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

uint16_t word_at(const std::vector<uint8_t>& bytes, size_t offset) {
  return static_cast<uint16_t>(bytes.at(offset) | (bytes.at(offset + 1) << 8));
}

void set_word(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) {
  bytes.at(offset) = static_cast<uint8_t>(value & 0xFF);
  bytes.at(offset + 1) = static_cast<uint8_t>(value >> 8);
}

int32_t long_at(const std::vector<uint8_t>& bytes, size_t offset) {
  return static_cast<int32_t>(static_cast<uint32_t>(word_at(bytes, offset)) |
                              (static_cast<uint32_t>(word_at(bytes, offset + 2)) << 16));
}

void set_long(std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  set_word(bytes, offset, static_cast<uint16_t>(v & 0xFFFF));
  set_word(bytes, offset + 2, static_cast<uint16_t>(v >> 16));
}

namespace {

struct Plan {
  int calls[kFileOpCount] = {};
  int fail_at[kFileOpCount] = {};
  bool sticky[kFileOpCount] = {};
  int error[kFileOpCount] = {};
  int open_files = 0;
  int stop_at = 0;  // the write (counted as calls[kWrite]) at which the machine stops
  bool torn = false;
  bool stopped = false;
  int64_t written = 0;
  int64_t read = 0;
};

Plan plan;

// Counts the call and says whether it is to fail.
// A failing call sets the errno chosen for it (EIO unless chosen).
bool failing(FaultyIo::Op op) {
  const auto index = static_cast<size_t>(op);
  const int n = ++plan.calls[index];
  const int at = plan.fail_at[index];
  const bool fails = at != 0 && (n == at || (plan.sticky[index] && n > at));
  if (fails) errno = plan.error[index];
  return fails;
}

int open_existing(const char* path) {
  if (failing(FaultyIo::kOpen)) return -1;
  const int file = real_file_io().open_existing(path);
  if (file >= 0) ++plan.open_files;
  return file;
}

int open_reading(const char* path) {
  if (failing(FaultyIo::kOpenReading)) return -1;
  const int file = real_file_io().open_reading(path);
  if (file >= 0) ++plan.open_files;
  return file;
}

int32_t read_at(int file, void* buffer, int32_t count, int64_t offset) {
  const bool fails = failing(FaultyIo::kRead);
  const int32_t done = real_file_io().read_at(file, buffer, fails ? count / 2 : count, offset);
  if (done > 0) plan.read += done;
  if (fails) errno = plan.error[static_cast<size_t>(FaultyIo::kRead)];
  return fails ? -1 : done;
}

int32_t write_at(int file, const void* buffer, int32_t count, int64_t offset) {
  const bool fails = failing(FaultyIo::kWrite);
  if (!plan.stopped && plan.stop_at != 0 &&
      plan.calls[static_cast<size_t>(FaultyIo::kWrite)] == plan.stop_at) {
    plan.stopped = true;
    if (plan.torn) {
      const int32_t half = real_file_io().write_at(file, buffer, count / 2, offset);
      if (half > 0) plan.written += half;
    }
  }
  if (plan.stopped) return count;
  const int32_t done = real_file_io().write_at(file, buffer, fails ? count / 2 : count, offset);
  if (done > 0) plan.written += done;
  return done;
}

int sync(int file) {
  if (failing(FaultyIo::kSync)) return -1;
  return plan.stopped ? 0 : real_file_io().sync(file);
}

int truncate(int file, int64_t length) {
  if (failing(FaultyIo::kTruncate)) return -1;
  return plan.stopped ? 0 : real_file_io().truncate(file, length);
}

int facts(int file, FileFacts* out) {
  return failing(FaultyIo::kFacts) ? -1 : real_file_io().facts(file, out);
}

int close(int file) {
  const bool fails = failing(FaultyIo::kClose);
  const int result = real_file_io().close(file);
  if (result == 0) --plan.open_files;
  // Like the system, a close that reports an error has still freed the file number.
  return fails ? -1 : result;
}

int remove(const char* path) {
  if (failing(FaultyIo::kRemove)) return -1;
  return plan.stopped ? 0 : real_file_io().remove(path);
}

int sync_directory(const char* path) {
  if (failing(FaultyIo::kSyncDirectory)) return -1;
  return plan.stopped ? 0 : real_file_io().sync_directory(path);
}

void* allocate(size_t bytes) {
  return failing(FaultyIo::kAllocate) ? nullptr : real_file_io().allocate(bytes);
}

int create_new(const char* path, const FileFacts* like) {
  if (failing(FaultyIo::kCreateNew)) return -1;
  const int file = plan.stopped ? real_file_io().open_reading("/dev/null")
                                : real_file_io().create_new(path, like);
  if (file >= 0) ++plan.open_files;
  return file;
}

int create_temporary(const char* directory, const FileFacts* like) {
  if (failing(FaultyIo::kCreateTemporary)) return -1;
  const int file = plan.stopped ? real_file_io().open_reading("/dev/null")
                                : real_file_io().create_temporary(directory, like);
  if (file >= 0) ++plan.open_files;
  return file;
}

int link(int file, const char* path) {
  if (failing(FaultyIo::kLink)) return -1;
  return plan.stopped ? 0 : real_file_io().link(file, path);
}

int rename(const char* from, const char* to) {
  if (failing(FaultyIo::kRename)) return -1;
  return plan.stopped ? 0 : real_file_io().rename(from, to);
}

int path_facts(const char* path, FileFacts* out) {
  return failing(FaultyIo::kPathFacts) ? -1 : real_file_io().path_facts(path, out);
}

int lock(int file, int64_t offset, LockKind kind) {
  return failing(FaultyIo::kLock) ? -1 : real_file_io().lock(file, offset, kind);
}

int real_path(const char* path, char* resolved, size_t size) {
  return failing(FaultyIo::kRealPath) ? -1 : real_file_io().real_path(path, resolved, size);
}

void release(void* memory) { real_file_io().release(memory); }

constexpr FileIo kFaultyIo = {
    open_existing,  open_reading, create_new, create_temporary, link, rename,    read_at, write_at,
    sync,           truncate,     facts,      path_facts,       lock, real_path, close,   remove,
    sync_directory, allocate,     release};

}  // namespace

FaultyIo::FaultyIo() {
  plan = Plan{};
  previous_ = use_file_io(&kFaultyIo);
}

FaultyIo::~FaultyIo() { use_file_io(previous_); }

void FaultyIo::fail(Op op, int nth, bool sticky, int error) {
  const auto index = static_cast<size_t>(op);
  plan.fail_at[index] = plan.calls[index] + nth;
  plan.sticky[index] = sticky;
  plan.error[index] = error;
}

void FaultyIo::stop_at_write(int nth, bool torn) {
  plan.stop_at = plan.calls[static_cast<size_t>(kWrite)] + nth;
  plan.torn = torn;
}

bool FaultyIo::stopped() const { return plan.stopped; }

int FaultyIo::calls(Op op) const { return plan.calls[static_cast<size_t>(op)]; }

int64_t FaultyIo::bytes_written() const { return plan.written; }

int64_t FaultyIo::bytes_read() const { return plan.read; }

int FaultyIo::open_files() const { return plan.open_files; }
