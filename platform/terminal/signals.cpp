#include "platform/terminal/signals.h"

#include <signal.h>

namespace {

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kEndSignalCount = sizeof(kEndSignals) / sizeof(kEndSignals[0]);

volatile sig_atomic_t pending_signal = 0;
bool installed = false;
struct sigaction kept[kEndSignalCount];

void note_signal(int signal_number) {
  if (pending_signal == 0) pending_signal = signal_number;
}

}  // namespace

void install_end_signal_handlers() {
  if (installed) return;
  struct sigaction action = {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a read or poll in progress returns with EINTR
  for (int i = 0; i < kEndSignalCount; ++i) sigaction(kEndSignals[i], &action, &kept[i]);
  installed = true;
}

void restore_end_signal_handlers() {
  if (!installed) return;
  for (int i = 0; i < kEndSignalCount; ++i) sigaction(kEndSignals[i], &kept[i], nullptr);
  installed = false;
}

int pending_end_signal() { return pending_signal; }
