/*
 * Puts a layer over a FileIo that counts calls and makes chosen ones fail with a chosen errno.
 * wrap installs it and has to come first, because the wrappers forward to `inner`. After that,
 * fail arms a failure for an operation, and each counted wrapper asks failing() whether to forward
 * the call. The plan is one global state for the whole process, so calls on different files add to
 * the same counts.
 */
#include "table/testing/call_seam.h"

namespace call_seam {
namespace {

// The arrays are indexed by the value of a FileOp, with one armed failure per operation. `fail_at`
// holds an absolute call number, where 0 means not armed, and `failed` is kCount while no failure
// has been recorded.
struct Plan {
  int64_t calls[kFileOpCount] = {};
  int64_t fail_at[kFileOpCount] = {};
  bool sticky[kFileOpCount] = {};
  bool half[kFileOpCount] = {};
  int error[kFileOpCount] = {};
  FileOp failed = FileOp::kCount;
};

Plan plan;
// Only the address is kept, so the wrapped FileIo must outlive its use here.
const FileIo* inner = nullptr;
void (*before_call)(FileOp) = nullptr;

// Counts the call; true when it is to fail (errno is then the error chosen for it).
bool failing(FileOp op) {
  // Runs before the call is counted, so a callback that arms this operation with nth 1 hits this
  // very call.
  if (before_call != nullptr) before_call(op);
  const auto i = static_cast<size_t>(op);
  const int64_t n = ++plan.calls[i];
  const int64_t at = plan.fail_at[i];
  // With `fail_at` 3, a plain failure hits call 3 only, and a sticky one hits 3, 4, 5 and so on
  // until it is disarmed or replaced.
  if (at == 0 || (n != at && !(plan.sticky[i] && n > at))) return false;
  // A plain failure disarms itself, but its error and half settings stay, and the wrappers still
  // read them after this returns.
  if (!plan.sticky[i]) plan.fail_at[i] = 0;
  plan.failed = op;
  errno = plan.error[i];
  return true;
}

bool half(FileOp op) { return plan.half[static_cast<size_t>(op)]; }
int chosen_error(FileOp op) { return plan.error[static_cast<size_t>(op)]; }

int open_existing(const char* path) {
  return failing(FileOp::kOpen) ? -1 : inner->open_existing(path);
}
int open_reading(const char* path) {
  return failing(FileOp::kOpenReading) ? -1 : inner->open_reading(path);
}
int create_new(const char* path, const FileFacts* like) {
  return failing(FileOp::kCreateNew) ? -1 : inner->create_new(path, like);
}
int create_temporary(const char* directory, const FileFacts* like) {
  return failing(FileOp::kCreateTemporary) ? -1 : inner->create_temporary(directory, like);
}
int link(int file, const char* path) {
  return failing(FileOp::kLink) ? -1 : inner->link(file, path);
}
int rename(const char* from, const char* to) {
  return failing(FileOp::kRename) ? -1 : inner->rename(from, to);
}
int32_t read_at(int file, void* buffer, int32_t count, int64_t offset) {
  if (!failing(FileOp::kRead)) return inner->read_at(file, buffer, count, offset);
  if (!half(FileOp::kRead)) return -1;
  // A half failure really moves data: for a count of 100 it asks for 50 and returns what the inner
  // call gave, so the caller sees a short count, not -1. errno is set again afterwards because the
  // inner call may have changed it.
  const int32_t done = inner->read_at(file, buffer, count / 2, offset);
  errno = chosen_error(FileOp::kRead);
  return done;
}
int32_t write_at(int file, const void* buffer, int32_t count, int64_t offset) {
  if (!failing(FileOp::kWrite)) return inner->write_at(file, buffer, count, offset);
  if (!half(FileOp::kWrite)) return -1;
  // The first half does reach the file, as in a write cut short, so recovery can be tested against
  // partly written data.
  const int32_t done = inner->write_at(file, buffer, count / 2, offset);
  errno = chosen_error(FileOp::kWrite);
  return done;
}
int sync(int file) { return failing(FileOp::kSync) ? -1 : inner->sync(file); }
int truncate(int file, int64_t length) {
  return failing(FileOp::kTruncate) ? -1 : inner->truncate(file, length);
}
int facts(int file, FileFacts* out) {
  return failing(FileOp::kFacts) ? -1 : inner->facts(file, out);
}
int path_facts(const char* path, FileFacts* out) {
  return failing(FileOp::kPathFacts) ? -1 : inner->path_facts(path, out);
}
int lock(int file, int64_t offset, LockKind kind) {
  return failing(FileOp::kLock) ? -1 : inner->lock(file, offset, kind);
}
int real_path(const char* path, char* resolved, size_t size) {
  return failing(FileOp::kRealPath) ? -1 : inner->real_path(path, resolved, size);
}
int close(int file) {
  const bool fails = failing(FileOp::kClose);
  // The file is closed even when a failure is to be shown; otherwise the test would leak the
  // descriptor and the locks held through it.
  const int result = inner->close(file);
  if (fails) errno = chosen_error(FileOp::kClose);
  return fails ? -1 : result;
}
int remove(const char* path) { return failing(FileOp::kRemove) ? -1 : inner->remove(path); }
int sync_directory(const char* path) {
  return failing(FileOp::kSyncDirectory) ? -1 : inner->sync_directory(path);
}
int may_create(const char* path) {
  return failing(FileOp::kMayCreate) ? -1 : inner->may_create(path);
}
void* allocate(size_t bytes) {
  return failing(FileOp::kAllocate) ? nullptr : inner->allocate(bytes);
}
// Has no result through which to fail, so it is neither counted nor announced to the callback.
void release(void* memory) { inner->release(memory); }

constexpr FileIo kCallSeam = {.open_existing = open_existing,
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

}  // namespace

const FileIo* wrap(const FileIo& wrapped, void (*before)(FileOp op)) {
  // Set before the layer is installed, so no wrapper runs without an inner FileIo. `wrapped` must
  // not be this layer's own table, or the wrappers would call themselves without end.
  inner = &wrapped;
  before_call = before;
  plan = Plan{};
  return use_file_io(&kCallSeam);
}

void fail(FileOp op, int nth, bool sticky, bool half, int error) {
  const auto i = static_cast<size_t>(op);
  // `nth` counts from now: after 7 calls, nth 1 gives 8, the next call. Arming an operation again
  // replaces its earlier plan.
  plan.fail_at[i] = plan.calls[i] + nth;
  plan.sticky[i] = sticky;
  plan.half[i] = half;
  plan.error[i] = error;
}

void disarm() {
  // Counts and the last recorded failure are kept; only what is still armed goes.
  for (int64_t& at : plan.fail_at) at = 0;
}

int64_t calls(FileOp op) { return plan.calls[static_cast<size_t>(op)]; }

FileOp failed() { return plan.failed; }

void forget() { plan.failed = FileOp::kCount; }

// Clears more than the counts: armed failures and the recorded one go too, while the wrapped
// FileIo and the callback stay.
void reset_counts() { plan = Plan{}; }

}  // namespace call_seam
