/*
 * Passes file and heap operations on to the real ones and adds what they moved to one tally. The
 * functions here count bytes, journals and heap; the numbers of calls are kept by the wrapper from
 * call_seam::wrap and fetched by counts(). The tally and the journal marks belong to the whole
 * file and have no lock, so use one CountingIo at a time, from one thread.
 */
#include "bench/counting_io.h"

#include <cstring>

#include "table/file_io.h"
#include "table/table.h"
#include "table/testing/call_seam.h"

namespace {

// Room before each block handed out, where its size is kept.
constexpr size_t kSizeRoom = alignof(std::max_align_t);
// Files numbered 1024 or higher still work, but are not marked as journals, so their bytes count
// as the table's.
constexpr int kMaxFiles = 1024;

// Everything but the calls, which the wrapper counts (call_seam.h).
IoCounts tally;
// Which open file numbers are journals.
bool is_journal[kMaxFiles];

bool journal_path(const char* path) {
  // sizeof includes the terminator, hence the - 1. The length test below keeps the pointer from
  // falling before the start of a short path.
  const size_t length = std::strlen(path), suffix = sizeof kJournalSuffix - 1;
  return length >= suffix && std::strcmp(path + length - suffix, kJournalSuffix) == 0;
}

int note_file(int file, const char* path) {
  // Set on every successful open, because the system reuses file numbers and an old mark may be
  // left from a closed file. A failed open has a negative number and marks nothing.
  if (file >= 0 && file < kMaxFiles) is_journal[file] = journal_path(path);
  return file;
}

bool journal(int file) { return file >= 0 && file < kMaxFiles && is_journal[file]; }

int open_existing(const char* path) { return note_file(real_file_io().open_existing(path), path); }

int open_reading(const char* path) { return note_file(real_file_io().open_reading(path), path); }

int create_new(const char* path, const FileFacts* like) {
  if (journal_path(path)) ++tally.journal_files;
  return note_file(real_file_io().create_new(path, like), path);
}

int create_temporary(const char* directory, const FileFacts* like) {
  return note_file(real_file_io().create_temporary(directory, like), "");
}

int32_t read_at(int file, void* buffer, int32_t count, int64_t offset) {
  const int32_t done = real_file_io().read_at(file, buffer, count, offset);
  // A short read adds just the bytes that arrived; journal reads have no counter.
  if (done > 0 && !journal(file)) tally.table_bytes_read += done;
  return done;
}

int32_t write_at(int file, const void* buffer, int32_t count, int64_t offset) {
  const int32_t done = real_file_io().write_at(file, buffer, count, offset);
  // The conditional yields the counter itself, not a copy, so += changes the tally.
  if (done > 0) (journal(file) ? tally.journal_bytes_written : tally.table_bytes_written) += done;
  return done;
}

void* allocate(size_t bytes) {
  ++tally.allocations;
  // The size goes at the start of the block and the caller gets the address behind it. With a room
  // of 16, a request for 100 bytes takes 116 and adds 100 to heap_now. The room is a full
  // alignment unit, so the address handed out stays aligned.
  auto* block = static_cast<unsigned char*>(real_file_io().allocate(bytes + kSizeRoom));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &bytes, sizeof bytes);
  tally.heap_now += static_cast<int64_t>(bytes);
  if (tally.heap_now > tally.heap_peak) tally.heap_peak = tally.heap_now;
  return block + kSizeRoom;
}

void release(void* memory) {
  if (memory == nullptr) return;
  // The real release must get the true start of the block, so this steps back over the room.
  auto* block = static_cast<unsigned char*>(memory) - kSizeRoom;
  size_t bytes = 0;
  std::memcpy(&bytes, block, sizeof bytes);
  tally.heap_now -= static_cast<int64_t>(bytes);
  real_file_io().release(block);
}

const FileIo kTallyingIo = {.open_existing = open_existing,
                            .open_reading = open_reading,
                            .create_new = create_new,
                            .create_temporary = create_temporary,
                            .link = real_file_io().link,
                            .rename = real_file_io().rename,
                            .read_at = read_at,
                            .write_at = write_at,
                            .sync = real_file_io().sync,
                            .truncate = real_file_io().truncate,
                            .facts = real_file_io().facts,
                            .path_facts = real_file_io().path_facts,
                            .lock = real_file_io().lock,
                            .real_path = real_file_io().real_path,
                            .close = real_file_io().close,
                            .remove = real_file_io().remove,
                            .sync_directory = real_file_io().sync_directory,
                            .may_create = real_file_io().may_create,
                            .allocate = allocate,
                            .release = release};

}  // namespace

int64_t IoCounts::system_calls() const {
  int64_t total = 0;
  for (int op = 0; op < kOpCount; ++op) {
    if (op != static_cast<int>(kAllocate)) total += calls[op];  // allocations are no calls
  }
  return total;
}

CountingIo::CountingIo() {
  tally = IoCounts{};
  previous_ = call_seam::wrap(kTallyingIo);
}

CountingIo::~CountingIo() { use_file_io(previous_); }

const IoCounts& CountingIo::counts() const {
  for (int op = 0; op < IoCounts::kOpCount; ++op) {
    // The reference returned is to the live tally: its bytes and heap go on changing, but its
    // calls stay as they are until counts() is called again.
    tally.calls[op] = call_seam::calls(static_cast<FileOp>(op));
  }
  return tally;
}

void CountingIo::reset() {
  // Blocks held now will be subtracted when they are released, so starting from zero would drive
  // heap_now negative.
  const int64_t held = tally.heap_now;
  tally = IoCounts{};
  tally.heap_now = tally.heap_peak = held;
  call_seam::reset_counts();
}
