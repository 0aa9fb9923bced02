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
#include "table/testing/call_seam.h"
#include "table/testing/crash_workload.h"

namespace {

constexpr int kMessageBytes = 51;

// The file calls left before the writer stops; 0 for never.
long calls_left = 0;

// Counts a call of the file system (allocations are none) before the wrapper passes it on.
void count_call(FileOp op) {
  if (op == FileOp::kAllocate) return;
  if (calls_left > 0 && --calls_left == 0) kill(getpid(), SIGKILL);
}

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
  if (calls_left > 0) call_seam::wrap(real_file_io(), count_call);
  for (int32_t round = first;; ++round) {
    if (!run_crash_round(name, seed, round)) {
      char message[kMessageBytes];
      std::fprintf(stderr, "round %d failed: %d %s\n", round, tErrno, tErrMsg(message));
      return 1;
    }
    if (!report(round)) return 1;
  }
}
