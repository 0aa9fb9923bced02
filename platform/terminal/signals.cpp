/*
 * Handlers for ending, stopping, continuing and resizing set flags that ordinary code later reads
 * or takes, while the crash handler acts on the terminal at once. Each handler put in place has
 * the earlier one kept beside it, to be restored or called. The crash handler uses a reset
 * prepared beforehand, and skips it when none is ready.
 */
#include "platform/terminal/signals.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int kEndSignalCount = sizeof(kEndSignals) / sizeof(kEndSignals[0]);
constexpr int kCrashSignalCount = sizeof(kCrashSignals) / sizeof(kCrashSignals[0]);

// Stays set once a signal is noted; the three flags below are cleared when taken.
volatile sig_atomic_t pending_signal = 0;
volatile sig_atomic_t stop_requested = 0;
volatile sig_atomic_t continued = 0;
volatile sig_atomic_t resized = 0;

bool installed = false;
// Indexed like kEndSignals and kCrashSignals, so the entry at i belongs to the signal at i.
struct sigaction kept_end[kEndSignalCount];
struct sigaction kept_crash[kCrashSignalCount];
struct sigaction kept_stop;
struct sigaction kept_continue;
bool resizes_watched = false;
struct sigaction kept_resize;  // curses' own

// The crash reset, complete before crash_reset_ready is set.
char crash_bytes[kCrashResetCapacity];
size_t crash_length = 0;
int crash_output_fd = -1;
int crash_modes_fd = -1;
struct termios crash_modes;
volatile sig_atomic_t crash_reset_ready = 0;

void note_end(int signal_number) {
  // The first signal wins: a SIGHUP that follows a SIGTERM leaves SIGTERM noted, and the backend's
  // exit status is built from it.
  if (pending_signal == 0) pending_signal = signal_number;
}

void note_stop(int) { stop_requested = 1; }

void note_continue(int) { continued = 1; }

void note_resize_and_pass_on(int signal_number, siginfo_t* info, void* context) {
  resized = 1;
  // SA_SIGINFO tells which of the two handler fields is the valid one, and so which arguments the
  // kept handler expects.
  if ((kept_resize.sa_flags & SA_SIGINFO) != 0) {
    if (kept_resize.sa_sigaction != nullptr) kept_resize.sa_sigaction(signal_number, info, context);
  } else if (kept_resize.sa_handler != SIG_DFL && kept_resize.sa_handler != SIG_IGN) {
    kept_resize.sa_handler(signal_number);
  }
}

void reset_terminal_and_pass_on(int signal_number) {
  // The calls below may change errno, which the interrupted code must find unchanged if the kept
  // handler lets it go on.
  const int saved_errno = errno;
  if (crash_reset_ready != 0) {
    crash_reset_ready = 0;  // once: a second crash inside this handler goes straight on
    size_t done = 0;
    // write may take only part of the bytes, so the rest is offered again; an error ends the loop,
    // and the line modes are still put back.
    while (done < crash_length) {
      const ssize_t n = write(crash_output_fd, crash_bytes + done, crash_length - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    tcsetattr(crash_modes_fd, TCSANOW, &crash_modes);
  }
  // The kept handler takes the signal: raised now, it arrives as this handler returns
  // (it is blocked meanwhile); a fault met again on return reaches it as well.
  for (int i = 0; i < kCrashSignalCount; ++i) {
    if (kCrashSignals[i] == signal_number) sigaction(signal_number, &kept_crash[i], nullptr);
  }
  raise(signal_number);
  errno = saved_errno;
}

void install(int signal_number, void (*handler)(int), struct sigaction* kept) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART
  sigaction(signal_number, &action, kept);
}

}  // namespace

void watch_resizes() {
  // A second pass would keep note_resize_and_pass_on as the handler to pass on to, and it would
  // then call itself without end.
  if (resizes_watched) return;
  // Read before the new handler goes in, because that handler looks at kept_resize from its first
  // signal on.
  sigaction(SIGWINCH, nullptr, &kept_resize);
  // The same mask and flags as curses' handler has (restarting or not), in front of it.
  struct sigaction action = kept_resize;
  action.sa_sigaction = note_resize_and_pass_on;
  action.sa_flags |= SA_SIGINFO;
  sigaction(SIGWINCH, &action, nullptr);
  resizes_watched = true;
}

bool take_resize_notice() {
  if (!resizes_watched) return true;
  if (resized == 0) return false;
  // Several signals since the last call count as one notice. The flag is cleared before the caller
  // asks for the size, so a later resize is noted anew.
  resized = 0;
  return true;
}

void install_signal_handlers() {
  // Installing twice would keep our own handlers as the earlier ones, and a crash signal would
  // then be passed on to the same handler again.
  if (installed) return;
  for (int i = 0; i < kEndSignalCount; ++i) install(kEndSignals[i], note_end, &kept_end[i]);
  for (int i = 0; i < kCrashSignalCount; ++i) {
    install(kCrashSignals[i], reset_terminal_and_pass_on, &kept_crash[i]);
  }
  install(SIGTSTP, note_stop, &kept_stop);
  install(SIGCONT, note_continue, &kept_continue);
  installed = true;
}

// The SIGWINCH watch stays in place, and notes already set are not cleared.
void restore_signal_handlers() {
  if (!installed) return;
  for (int i = 0; i < kEndSignalCount; ++i) sigaction(kEndSignals[i], &kept_end[i], nullptr);
  for (int i = 0; i < kCrashSignalCount; ++i) {
    sigaction(kCrashSignals[i], &kept_crash[i], nullptr);
  }
  sigaction(SIGTSTP, &kept_stop, nullptr);
  sigaction(SIGCONT, &kept_continue, nullptr);
  installed = false;
}

int pending_end_signal() { return pending_signal; }

sigset_t noted_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : kEndSignals) sigaddset(&set, signal_number);
  sigaddset(&set, SIGTSTP);
  sigaddset(&set, SIGCONT);
  sigaddset(&set, SIGWINCH);
  return set;
}

bool signal_noted() {
  return pending_signal != 0 || stop_requested != 0 || continued != 0 ||
         (resizes_watched && resized != 0);
}

bool take_stop_request() {
  if (stop_requested == 0) return false;
  stop_requested = 0;
  return true;
}

bool take_continue_notice() {
  if (continued == 0) return false;
  continued = 0;
  return true;
}

void signal_foreground(int signal_number) {
  const pid_t group = tcgetpgrp(STDIN_FILENO);
  // A negative process number addresses the whole group; raise is the way out when there is no
  // group or the signal cannot be sent to it.
  if (group <= 0 || kill(-group, signal_number) != 0) raise(signal_number);
}

void stop_process() {
  // With note_stop in place SIGTSTP would only set a flag, so the default action is put in for the
  // length of the stop.
  struct sigaction stop_default = {};
  stop_default.sa_handler = SIG_DFL;
  sigemptyset(&stop_default.sa_mask);
  struct sigaction ours = {};
  sigaction(SIGTSTP, &stop_default, &ours);
  sigset_t stop_only;
  sigemptyset(&stop_only);
  sigaddset(&stop_only, SIGTSTP);
  sigset_t before;
  // If the caller had SIGTSTP blocked, the raise below would leave it pending and the process
  // would run on.
  sigprocmask(SIG_UNBLOCK, &stop_only, &before);
  // The process stops here and goes on when continued. In a process group without a
  // shell to continue it (an orphaned one) the system drops the stop instead.
  raise(SIGTSTP);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  // The continue that ended this stop has itself been noted; left set, it would make the backend
  // take the terminal back and redraw a second time.
  stop_requested = 0;
  continued = 0;
}

void set_crash_reset(int output_fd, const char* bytes, size_t length, int modes_fd,
                     const struct termios& modes) {
  // While this is 0 the crash handler skips the reset, so it is set to 1 only after every field is
  // filled.
  crash_reset_ready = 0;
  if (length > kCrashResetCapacity) length = kCrashResetCapacity;
  std::memcpy(crash_bytes, bytes, length);
  crash_length = length;
  crash_output_fd = output_fd;
  crash_modes_fd = modes_fd;
  crash_modes = modes;
  crash_reset_ready = 1;
}

void clear_crash_reset() { crash_reset_ready = 0; }
