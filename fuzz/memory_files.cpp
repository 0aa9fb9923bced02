#include "fuzz/memory_files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "table/file_io.h"
#include "table/testing/call_seam.h"

namespace memory_files {
namespace {

// A change to a file's bytes that has not reached the disk.
struct Change {
  bool cut;  // a truncation to `offset`; else a write of `bytes` at `offset`
  int64_t offset;
  std::vector<uint8_t> bytes;
};

struct File {
  std::vector<uint8_t> bytes;   // as the running system sees them
  std::vector<uint8_t> synced;  // as the disk holds them
  std::vector<Change> waiting;  // from synced to bytes, in order
};

// A change to the directory that has not reached the disk: `path` now names `file`
// (-1: removed).
struct Entry {
  std::string path;
  int file;
};

constexpr int kFirstFileNumber = 3;
// The one directory, where every file lies.
constexpr char kDirectory[] = "/mem";
constexpr int kNoFile = -1;

struct State {
  std::vector<File> files;            // by file id
  std::map<std::string, int> names;   // path -> file id, as the system sees them
  std::map<std::string, int> synced;  // as the disk holds them
  std::vector<Entry> waiting;
  std::map<int, int> open;  // file number -> file id
  int next_number = kFirstFileNumber;
  int void_file = kNoFile;  // where a stopped machine's creations go
  int64_t changing = 0;
  // The stop (the failures are the wrapper's: call_seam.h).
  int file_calls = 0;
  int stop_at = 0;
  bool torn = false;
  bool stopped = false;
  std::unordered_map<void*, size_t> memory;
  int64_t held = 0;
};

State state;

// Counts a file call; true from the call the machine stops at. `stopping` tells whether
// this call is the one.
bool halted(bool* stopping = nullptr) {
  if (state.stopped) return true;
  ++state.file_calls;
  if (state.stop_at == 0 || state.file_calls < state.stop_at) return false;
  state.stopped = true;
  if (stopping != nullptr) *stopping = true;
  return true;
}

void apply_change(std::vector<uint8_t>& bytes, const Change& change) {
  if (change.cut) {
    bytes.resize(static_cast<size_t>(change.offset));
    return;
  }
  const size_t end = static_cast<size_t>(change.offset) + change.bytes.size();
  if (bytes.size() < end) bytes.resize(end);
  std::memcpy(bytes.data() + change.offset, change.bytes.data(), change.bytes.size());
}

// The first half of a write; a cut is whole or nothing.
Change torn(Change change) {
  if (!change.cut) change.bytes.resize(change.bytes.size() / 2);
  return change;
}

void change_file(int id, Change change) {
  File& file = state.files[static_cast<size_t>(id)];
  apply_change(file.bytes, change);
  file.waiting.push_back(std::move(change));
  ++state.changing;
}

void name_file(const std::string& path, int id) {
  if (id == kNoFile) {
    state.names.erase(path);
  } else {
    state.names[path] = id;
  }
  state.waiting.push_back({path, id});
  ++state.changing;
}

int new_file() {
  state.files.emplace_back();
  return static_cast<int>(state.files.size()) - 1;
}

int open_number(int id) {
  const int number = state.next_number++;
  state.open[number] = id;
  return number;
}

File* file_of(int number) {
  const auto it = state.open.find(number);
  return it == state.open.end() ? nullptr : &state.files[static_cast<size_t>(it->second)];
}

int id_of(int number) {
  const auto it = state.open.find(number);
  return it == state.open.end() ? kNoFile : it->second;
}

// ---- The seam ----

int open_named(const char* path, Call call) {
  halted();
  const auto it = state.names.find(path);
  if (it == state.names.end()) {
    errno = ENOENT;
    return call == kOpenReading ? kFileMissing : -1;
  }
  return open_number(it->second);
}

int open_existing(const char* path) { return open_named(path, kOpen); }
int open_reading(const char* path) { return open_named(path, kOpenReading); }

int32_t read_at(int number, void* buffer, int32_t count, int64_t offset) {
  halted();
  File* file = file_of(number);
  if (file == nullptr || count < 0 || offset < 0) return -1;
  const int64_t size = static_cast<int64_t>(file->bytes.size());
  const int64_t n = offset >= size ? 0 : std::min<int64_t>(count, size - offset);
  if (n > 0) std::memcpy(buffer, file->bytes.data() + offset, static_cast<size_t>(n));
  return static_cast<int32_t>(n);
}

int32_t write_at(int number, const void* buffer, int32_t count, int64_t offset) {
  bool stopping = false;
  const int id = id_of(number);
  if (id == kNoFile || count < 0 || offset < 0) return -1;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  if (halted(&stopping)) {
    if (stopping && state.torn && count > 1) {
      change_file(id, {false, offset, std::vector<uint8_t>(bytes, bytes + count / 2)});
    }
    return count;
  }
  if (count > 0) change_file(id, {false, offset, std::vector<uint8_t>(bytes, bytes + count)});
  return count;
}

int sync(int number) {
  const int id = id_of(number);
  if (id == kNoFile) return -1;
  ++state.changing;
  if (halted()) return 0;
  File& file = state.files[static_cast<size_t>(id)];
  file.synced = file.bytes;
  file.waiting.clear();
  return 0;
}

int truncate(int number, int64_t length) {
  const int id = id_of(number);
  if (id == kNoFile || length < 0) return -1;
  if (halted()) return 0;
  change_file(id, {true, length, {}});
  return 0;
}

// One directory on one device; a file's number is its id.
constexpr uint32_t kFileMode = 0600;

void fill_facts(int id, FileFacts* out) {
  const File& file = state.files[static_cast<size_t>(id)];
  *out = {static_cast<int64_t>(file.bytes.size()),
          true,
          true,
          kFileMode,
          0,
          0,
          1,
          static_cast<uint64_t>(id) + 1};
}

int facts(int number, FileFacts* out) {
  halted();
  const int id = id_of(number);
  if (id == kNoFile) return -1;
  fill_facts(id, out);
  return 0;
}

int path_facts(const char* path, FileFacts* out) {
  halted();
  const auto it = state.names.find(path);
  if (it == state.names.end()) {
    errno = ENOENT;
    return -1;
  }
  fill_facts(it->second, out);
  return 0;
}

// A stopped machine's new files all go to one file that no name reaches.
int void_number() {
  if (state.void_file == kNoFile) state.void_file = new_file();
  return open_number(state.void_file);
}

int create_new(const char* path, const FileFacts*) {
  if (halted()) return void_number();
  if (state.names.count(path) != 0) {
    errno = EEXIST;
    return -1;
  }
  const int id = new_file();
  name_file(path, id);
  return open_number(id);
}

int create_temporary(const char*, const FileFacts*) {
  if (halted()) return void_number();
  return open_number(new_file());
}

int link(int number, const char* path) {
  const int id = id_of(number);
  if (id == kNoFile) return -1;
  if (halted()) return 0;
  if (state.names.count(path) != 0) {
    errno = EEXIST;
    return -1;
  }
  name_file(path, id);
  return 0;
}

int rename(const char* from, const char* to) {
  if (halted()) return 0;
  const auto it = state.names.find(from);
  if (it == state.names.end()) {
    errno = ENOENT;
    return -1;
  }
  const int id = it->second;
  // One directory change that names `to` anew and drops `from`, landing together.
  name_file(to, id);
  name_file(from, kNoFile);
  return 0;
}

// Every lock is granted: the fuzzer runs one handle at a time.
int lock(int, int64_t, LockKind) {
  halted();
  return 0;
}

// No links: a path is its own real path, when it names a file or the one directory.
int real_path(const char* path, char* resolved, size_t size) {
  halted();
  const size_t length = std::strlen(path);
  if (length >= size) return -1;
  if (state.names.count(path) == 0 && std::strcmp(path, kDirectory) != 0) {
    errno = ENOENT;
    return -1;
  }
  std::memcpy(resolved, path, length + 1);
  return 0;
}

int close(int number) {
  halted();
  return state.open.erase(number) == 1 ? 0 : -1;
}

int remove(const char* path) {
  if (halted()) return 0;
  if (state.names.count(path) == 0) return -1;
  name_file(path, kNoFile);
  return 0;
}

int sync_directory(const char*) {
  ++state.changing;
  if (halted()) return 0;
  state.synced = state.names;
  state.waiting.clear();
  return 0;
}

// The one directory is always open to new names.
int may_create(const char*) {
  halted();
  return 0;
}

void* allocate(size_t bytes) {
  void* memory = std::calloc(1, bytes);
  if (memory != nullptr) {
    state.memory[memory] = bytes;
    state.held += static_cast<int64_t>(bytes);
  }
  return memory;
}

void release(void* memory) {
  if (memory == nullptr) return;
  const auto it = state.memory.find(memory);
  if (it == state.memory.end()) std::abort();  // not the engine's, or released twice
  state.held -= static_cast<int64_t>(it->second);
  state.memory.erase(it);
  std::free(memory);
}

constexpr FileIo kMemoryFileIo = {.open_existing = open_existing,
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

void release_all_memory() {
  for (const auto& [memory, bytes] : state.memory) std::free(memory);
  state.memory.clear();
  state.held = 0;
}

}  // namespace

void reset() {
  call_seam::wrap(kMemoryFileIo);
  release_all_memory();
  state = State{};
}

void fail(Call call, int nth, bool half) {
  call_seam::disarm();
  call_seam::fail(call, nth, false, half);
}

Call failed_call() { return call_seam::failed(); }

void clear_failure() { call_seam::forget(); }

void disarm() {
  call_seam::disarm();
  if (!state.stopped) state.stop_at = 0;
}

bool directory_synced() { return state.waiting.empty(); }

void stop_at(int nth, bool torn) {
  state.stop_at = state.file_calls + nth;
  state.torn = torn;
}

bool stopped() { return state.stopped; }

void restart(Loss loss, const std::function<int(int)>& choose) {
  if (loss != Loss::kNone) {
    std::map<std::string, int> names = state.synced;
    const int kept = choose(static_cast<int>(state.waiting.size()));
    for (int i = 0; i < kept; ++i) {
      const Entry& entry = state.waiting[static_cast<size_t>(i)];
      if (entry.file == kNoFile) {
        names.erase(entry.path);
      } else {
        names[entry.path] = entry.file;
      }
    }
    state.names = names;
    for (File& file : state.files) {
      std::vector<uint8_t> bytes = file.synced;
      const int n = static_cast<int>(file.waiting.size());
      if (loss == Loss::kInOrder) {
        const int landed = choose(n);
        for (int i = 0; i < landed; ++i) apply_change(bytes, file.waiting[static_cast<size_t>(i)]);
        if (landed < n && choose(1) == 1)
          apply_change(bytes, torn(file.waiting[static_cast<size_t>(landed)]));
      } else {
        for (const Change& change : file.waiting) {
          const int fate = choose(2);
          if (fate == 1) apply_change(bytes, change);
          if (fate == 2) apply_change(bytes, torn(change));
        }
      }
      file.bytes = bytes;
    }
  }
  // What the system now holds is on the disk.
  for (File& file : state.files) {
    file.synced = file.bytes;
    file.waiting.clear();
  }
  state.synced = state.names;
  state.waiting.clear();
  state.open.clear();
  state.stopped = false;
  state.stop_at = 0;
  call_seam::disarm();
  call_seam::forget();
  release_all_memory();
}

int64_t changing_calls() { return state.changing; }
int open_files() { return static_cast<int>(state.open.size()); }
int64_t memory_held() { return state.held; }

}  // namespace memory_files
