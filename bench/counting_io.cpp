#include "bench/counting_io.h"

#include <cstring>

#include "table/file_io.h"
#include "table/table_name.h"

namespace {

// Room before each block handed out, where its size is kept.
constexpr size_t kSizeRoom = alignof(std::max_align_t);
constexpr int kMaxFiles = 1024;

IoCounts tally;
// Which open file numbers are journals.
bool is_journal[kMaxFiles];

bool journal_path(const char* path) {
  const size_t length = std::strlen(path), suffix = sizeof kJournalSuffix - 1;
  return length >= suffix && std::strcmp(path + length - suffix, kJournalSuffix) == 0;
}

int note_file(int file, const char* path) {
  if (file >= 0 && file < kMaxFiles) is_journal[file] = journal_path(path);
  return file;
}

void count(FileOp op) { ++tally.calls[static_cast<int>(op)]; }

bool journal(int file) { return file >= 0 && file < kMaxFiles && is_journal[file]; }

int open_existing(const char* path) {
  count(FileOp::kOpen);
  return note_file(real_file_io().open_existing(path), path);
}

int open_reading(const char* path) {
  count(FileOp::kOpenReading);
  return note_file(real_file_io().open_reading(path), path);
}

int32_t read_at(int file, void* buffer, int32_t count, int64_t offset) {
  count(FileOp::kRead);
  const int32_t done = real_file_io().read_at(file, buffer, count, offset);
  if (done > 0 && !journal(file)) tally.table_bytes_read += done;
  return done;
}

int32_t write_at(int file, const void* buffer, int32_t count, int64_t offset) {
  count(FileOp::kWrite);
  const int32_t done = real_file_io().write_at(file, buffer, count, offset);
  if (done > 0) (journal(file) ? tally.journal_bytes_written : tally.table_bytes_written) += done;
  return done;
}

int sync(int file) {
  count(FileOp::kSync);
  return real_file_io().sync(file);
}

int truncate(int file, int64_t length) {
  count(FileOp::kTruncate);
  return real_file_io().truncate(file, length);
}

int facts(int file, FileFacts* out) {
  count(FileOp::kFacts);
  return real_file_io().facts(file, out);
}

int close(int file) {
  count(FileOp::kClose);
  return real_file_io().close(file);
}

int remove(const char* path) {
  count(FileOp::kRemove);
  return real_file_io().remove(path);
}

int sync_directory(const char* path) {
  count(FileOp::kSyncDirectory);
  return real_file_io().sync_directory(path);
}

int create_new(const char* path, const FileFacts* like) {
  count(FileOp::kCreateNew);
  if (journal_path(path)) ++tally.journal_files;
  return note_file(real_file_io().create_new(path, like), path);
}

int create_temporary(const char* directory, const FileFacts* like) {
  count(FileOp::kCreateTemporary);
  return note_file(real_file_io().create_temporary(directory, like), "");
}

int link(int file, const char* path) {
  count(FileOp::kLink);
  return real_file_io().link(file, path);
}

int rename(const char* from, const char* to) {
  count(FileOp::kRename);
  return real_file_io().rename(from, to);
}

int path_facts(const char* path, FileFacts* out) {
  count(FileOp::kPathFacts);
  return real_file_io().path_facts(path, out);
}

int lock(int file, int64_t offset, LockKind kind) {
  count(FileOp::kLock);
  return real_file_io().lock(file, offset, kind);
}

int real_path(const char* path, char* resolved, size_t size) {
  count(FileOp::kRealPath);
  return real_file_io().real_path(path, resolved, size);
}

void* allocate(size_t bytes) {
  ++tally.allocations;
  auto* block = static_cast<unsigned char*>(real_file_io().allocate(bytes + kSizeRoom));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &bytes, sizeof bytes);
  tally.heap_now += static_cast<int64_t>(bytes);
  if (tally.heap_now > tally.heap_peak) tally.heap_peak = tally.heap_now;
  return block + kSizeRoom;
}

void release(void* memory) {
  if (memory == nullptr) return;
  auto* block = static_cast<unsigned char*>(memory) - kSizeRoom;
  size_t bytes = 0;
  std::memcpy(&bytes, block, sizeof bytes);
  tally.heap_now -= static_cast<int64_t>(bytes);
  real_file_io().release(block);
}

constexpr FileIo kCountingIo = {
    open_existing,  open_reading, create_new, create_temporary, link, rename,    read_at, write_at,
    sync,           truncate,     facts,      path_facts,       lock, real_path, close,   remove,
    sync_directory, allocate,     release};

}  // namespace

int64_t IoCounts::system_calls() const {
  int64_t total = 0;
  for (int64_t n : calls) total += n;
  return total;  // allocations are not among the calls
}

CountingIo::CountingIo() {
  tally = IoCounts{};
  previous_ = use_file_io(&kCountingIo);
}

CountingIo::~CountingIo() { use_file_io(previous_); }

const IoCounts& CountingIo::counts() const { return tally; }

void CountingIo::reset() {
  const int64_t held = tally.heap_now;
  tally = IoCounts{};
  tally.heap_now = tally.heap_peak = held;
}
