// The window-size signal: noted in front of the handler that was there, which still gets it.
#include "platform/terminal/signals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace {

volatile sig_atomic_t passed_on = 0;

void count_passed_on(int) { passed_on = passed_on + 1; }

// Runs in a child process, as the watch stays installed for the life of a process: 0 when
// every step held, otherwise the number of the step that failed.
int watch_in_fresh_process() {
  struct sigaction earlier = {};
  earlier.sa_handler = count_passed_on;
  sigemptyset(&earlier.sa_mask);
  earlier.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &earlier, nullptr);
  // Before the watch nothing is known: a resize may have come.
  if (!take_resize_notice()) return 1;
  watch_resizes();
  watch_resizes();  // a second call must not put the watch in front of itself
  if (take_resize_notice()) return 2;
  raise(SIGWINCH);
  if (passed_on != 1) return 3;
  if (!take_resize_notice()) return 4;
  if (take_resize_notice()) return 5;  // once per signal
  raise(SIGWINCH);
  raise(SIGWINCH);
  if (passed_on != 3) return 6;
  if (!take_resize_notice() || take_resize_notice()) return 7;
  struct sigaction now = {};
  sigaction(SIGWINCH, nullptr, &now);
  if ((now.sa_flags & SA_RESTART) == 0) return 8;  // the earlier handler's flags are kept
  return 0;
}

TEST(SignalsTest, AResizeIsNotedOnceAndPassedOnToTheEarlierHandler) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(watch_in_fresh_process());
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "step " << WEXITSTATUS(status) << " failed";
}

}  // namespace
