// The crash test's writer: does the rounds of the crash workload on one table, from a
// given round on, until it is killed, and after each round that saved writes the round's
// number and a line end to standard output.
//
//   table_crash_writer NAME SEED FIRST_ROUND [STOP_AT_CALL]
//
// With STOP_AT_CALL n above 0 the writer kills itself (SIGKILL) just before its n-th call
// to the file system, so that a test can stop it at an exact point. An engine failure
// ends it with status 1 and the engine's message on standard error.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "table/file_io.h"
#include "table/table.h"
#include "table/testing/crash_workload.h"

namespace {

constexpr int kMessageBytes = 51;

// The file calls left before the writer stops; 0 for never.
long calls_left = 0;

void count_call() {
  if (calls_left > 0 && --calls_left == 0) kill(getpid(), SIGKILL);
}

int open_existing(const char* path) {
  count_call();
  return real_file_io().open_existing(path);
}
int open_reading(const char* path) {
  count_call();
  return real_file_io().open_reading(path);
}
int32_t read_at(int file, void* buffer, int32_t count, int64_t offset) {
  count_call();
  return real_file_io().read_at(file, buffer, count, offset);
}
int32_t write_at(int file, const void* buffer, int32_t count, int64_t offset) {
  count_call();
  return real_file_io().write_at(file, buffer, count, offset);
}
int sync(int file) {
  count_call();
  return real_file_io().sync(file);
}
int truncate(int file, int64_t length) {
  count_call();
  return real_file_io().truncate(file, length);
}
int facts(int file, FileFacts* out) {
  count_call();
  return real_file_io().facts(file, out);
}
int close(int file) {
  count_call();
  return real_file_io().close(file);
}
int remove(const char* path) {
  count_call();
  return real_file_io().remove(path);
}
int sync_directory(const char* path) {
  count_call();
  return real_file_io().sync_directory(path);
}
int create_new(const char* path, const FileFacts* like) {
  count_call();
  return real_file_io().create_new(path, like);
}
int create_temporary(const char* directory, const FileFacts* like) {
  count_call();
  return real_file_io().create_temporary(directory, like);
}
int link(int file, const char* path) {
  count_call();
  return real_file_io().link(file, path);
}
int rename(const char* from, const char* to) {
  count_call();
  return real_file_io().rename(from, to);
}
int path_facts(const char* path, FileFacts* out) {
  count_call();
  return real_file_io().path_facts(path, out);
}
int lock(int file, int64_t offset, LockKind kind) {
  count_call();
  return real_file_io().lock(file, offset, kind);
}
int real_path(const char* path, char* resolved, size_t size) {
  count_call();
  return real_file_io().real_path(path, resolved, size);
}
void* allocate(size_t bytes) { return real_file_io().allocate(bytes); }
void release(void* memory) { real_file_io().release(memory); }

constexpr FileIo kStoppingIo = {
    open_existing,  open_reading, create_new, create_temporary, link, rename,    read_at, write_at,
    sync,           truncate,     facts,      path_facts,       lock, real_path, close,   remove,
    sync_directory, allocate,     release};

bool report(int32_t round) {
  char line[16];
  const int length = std::snprintf(line, sizeof line, "%d\n", round);
  return write(STDOUT_FILENO, line, static_cast<size_t>(length)) == length;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "Usage: table_crash_writer NAME SEED FIRST_ROUND [STOP_AT_CALL]\n");
    return 2;
  }
  const char* name = argv[1];
  const uint64_t seed = std::strtoull(argv[2], nullptr, 10);
  const auto first = static_cast<int32_t>(std::atol(argv[3]));
  if (argc == 5) calls_left = std::atol(argv[4]);
  if (calls_left > 0) use_file_io(&kStoppingIo);
  for (int32_t round = first;; ++round) {
    if (!run_crash_round(name, seed, round)) {
      char message[kMessageBytes];
      std::fprintf(stderr, "round %d failed: %d %s\n", round, tErrno, tErrMsg(message));
      return 1;
    }
    if (!report(round)) return 1;
  }
}
