// The program in a real terminal, measured: exec to the title screen, the CPU of the whole
// title wait, CPU and bytes per Down key in the "Change Settings" menu, the wake-ups and CPU
// of an idle second in the menu, and peak memory, side by side with minimal_menu (a plain
// ncursesw program showing the same menu), in one run through the pseudo-terminal harness.
// Prints the figures, the ratios and whether each target holds; the exit status is 1 when
// one does not.
//
//   terminal_bench [keys]   (Down keys per batch, 100 unless given; nine batches per
//                            program, in turns, and the medians count)
#include <signal.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/testing/pty_harness.h"

namespace {

constexpr int kExecRuns = 15;
constexpr int kDefaultKeys = 100;  // Down keys in one batch
constexpr int kRounds = 9;         // batches per program, in turns
constexpr int kStepTimeoutMs = 5000;
// Targets.
constexpr double kTitleWaitCpuLimitMs = 5.0;
constexpr double kExecToTitleLimitMs = 20.0;
constexpr double kPeakRssLimitKb = 8 * 1024;
constexpr double kPerKeyRatioLimit = 1.0;
constexpr double kPeakRssRatioLimit = 1.25;
constexpr double kIdleWakeupsLimit = 0;  // per second, waiting in the menu
constexpr int kIdleMs = 3000;            // how long each program is watched idle
// The menu on the screen: its items' rows, and a column inside every item.
constexpr int kItemRows[] = {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16};
constexpr int kItemCount = sizeof(kItemRows) / sizeof(kItemRows[0]);
constexpr int kItemColumn = 21;

double now_ms() {
  struct timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// Nanoseconds the process has run on a processor (its scheduler's own count).
double cpu_ms(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  long long on_cpu = 0;
  in >> on_cpu;
  return on_cpu / 1e6;
}

// A field of /proc/<pid>/status ("VmHWM", "voluntary_ctxt_switches"), as a number.
long status_field(pid_t pid, const std::string& name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, name.size() + 1, name + ":") == 0) {
      return std::atol(line.c_str() + name.size() + 1);
    }
  }
  return -1;
}

long wakeups(pid_t pid) {
  return status_field(pid, "voluntary_ctxt_switches") +
         status_field(pid, "nonvoluntary_ctxt_switches");
}

// Reads output in small steps until the condition holds; false after the timeout.
bool wait_closely(PtyTerminal& terminal, const std::function<bool(const PtyTerminal&)>& holds,
                  int timeout_ms = kStepTimeoutMs) {
  const double deadline = now_ms() + timeout_ms;
  while (!holds(terminal)) {
    if (now_ms() > deadline) return false;
    terminal.wait_idle(1, 20);
  }
  return true;
}

bool on_bar(const PtyTerminal& terminal, int item) {
  const TermCell cell = terminal.cell(kItemRows[item], kItemColumn);
  return cell.reverse || cell.background == 7;
}

struct MenuFigures {
  double cpu_per_key_ms = 0;
  double bytes_per_key = 0;
  long peak_rss_kb = 0;
  double idle_wakeups_per_second = 0;
  double idle_cpu_ms_per_second = 0;
};

// A menu on the screen, the bar starting on its first item; Down keys in batches.
class MenuRun {
 public:
  explicit MenuRun(PtyTerminal* terminal) : terminal_(terminal) {}

  // Presses Down `keys` times, each after the last one's bar has arrived; adds the batch's
  // CPU and bytes per key to the samples. False when the bar does not follow.
  bool batch(int keys) {
    PtyTerminal& terminal = *terminal_;
    terminal.wait_idle(20);
    const double cpu_before = cpu_ms(terminal.pid());
    const size_t bytes_before = terminal.output().size();
    for (int i = 0; i < keys; ++i) {
      terminal.press(TermKey::kDown);
      const int next = (bar_ + 1) % kItemCount;
      const int left = bar_;
      if (!wait_closely(terminal, [&](const PtyTerminal& t) {
            return on_bar(t, next) && !on_bar(t, left);
          })) {
        std::fprintf(stderr, "the bar did not reach item %d\n", next);
        return false;
      }
      bar_ = next;
    }
    terminal.wait_idle(20);
    cpu_.push_back((cpu_ms(terminal.pid()) - cpu_before) / keys);
    bytes_.push_back(static_cast<double>(terminal.output().size() - bytes_before) / keys);
    return true;
  }

  // Leaves the menu alone for kIdleMs, watching the process's wake-ups and CPU.
  void watch_idle() {
    terminal_->wait_idle(20);
    const pid_t pid = terminal_->pid();
    const long wakeups_before = wakeups(pid);
    const double cpu_before = cpu_ms(pid);
    usleep(kIdleMs * 1000);
    const double seconds = kIdleMs / 1000.0;
    idle_wakeups_per_second_ = static_cast<double>(wakeups(pid) - wakeups_before) / seconds;
    idle_cpu_ms_per_second_ = (cpu_ms(pid) - cpu_before) / seconds;
  }

  // The medians of the batches, the idle figures, and the peak memory so far.
  MenuFigures figures() const {
    MenuFigures figures;
    figures.cpu_per_key_ms = median(cpu_);
    figures.bytes_per_key = median(bytes_);
    figures.peak_rss_kb = status_field(terminal_->pid(), "VmHWM");
    figures.idle_wakeups_per_second = idle_wakeups_per_second_;
    figures.idle_cpu_ms_per_second = idle_cpu_ms_per_second_;
    return figures;
  }

 private:
  static double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  }

  PtyTerminal* terminal_;
  int bar_ = 0;
  double idle_wakeups_per_second_ = 0;
  double idle_cpu_ms_per_second_ = 0;
  std::vector<double> cpu_;
  std::vector<double> bytes_;
};

bool title_shown(const PtyTerminal& t) { return t.screen_contains("TIRVEK SETUP PROGRAM"); }

class Bench {
 public:
  bool set_up() {
    char pattern[] = "/tmp/krondal_bench_XXXXXX";
    if (mkdtemp(pattern) == nullptr) return false;
    dir_ = pattern;
    std::filesystem::copy_file(KRONDAL_PATH, dir_ + "/krondal");
    // A first run to YES leaves the settings table that every later run opens.
    PtyTerminal terminal;
    if (!terminal.start(options())) return false;
    if (!terminal.wait_for_text("User's Name/Company: ")) return false;
    terminal.type("Bench Mark");
    terminal.press(TermKey::kEnter);
    if (!terminal.wait_for_text("Press any Key to Continue")) return false;
    terminal.press(TermKey::kEnter);
    if (!terminal.wait_for_text("Current Settings OK:")) return false;
    terminal.type("y");
    return terminal.wait_exit() && terminal.exit_code() == 0;
  }
  ~Bench() {
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }

  PtyOptions options() const {
    PtyOptions options;
    options.argv = {dir_ + "/krondal"};
    options.working_directory = dir_;
    return options;
  }

  // The median time from the start of the program to its title screen on the terminal.
  double exec_to_title_ms() {
    std::vector<double> times;
    for (int i = 0; i < kExecRuns; ++i) {
      PtyTerminal terminal;
      const double start = now_ms();
      if (!terminal.start(options()) || !wait_closely(terminal, title_shown)) return -1;
      times.push_back(now_ms() - start);
      terminal.send_signal(SIGTERM);
      terminal.wait_exit();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
  }

  // From the title screen on: the title wait's CPU and wake-ups, then on to the menu.
  bool krondal_to_menu(PtyTerminal& terminal, double* title_cpu_ms, long* title_wakeups) {
    if (!terminal.start(options()) || !wait_closely(terminal, title_shown)) return false;
    const double cpu_at_title = cpu_ms(terminal.pid());
    const long wakeups_at_title = wakeups(terminal.pid());
    if (!wait_closely(
            terminal, [](const PtyTerminal& t) { return !title_shown(t); }, 10000)) {
      return false;
    }
    *title_cpu_ms = cpu_ms(terminal.pid()) - cpu_at_title;
    *title_wakeups = wakeups(terminal.pid()) - wakeups_at_title;
    if (!terminal.wait_for_text("Press any Key to Continue")) return false;
    terminal.press(TermKey::kEnter);
    if (!terminal.wait_for_text("Current Settings OK:")) return false;
    terminal.type("n");
    return terminal.wait_for_text(" 5. Path for TIRVEKHP");
  }

  static bool minimal_to_menu(PtyTerminal& terminal) {
    PtyOptions options;
    options.argv = {MINIMAL_MENU_PATH};
    return terminal.start(options) && terminal.wait_for_text(" 5. Path for TIRVEKHP");
  }

 private:
  std::string dir_;
};

bool verdict(const char* what, double value, double limit) {
  const bool holds = value <= limit;
  std::printf("  %-36s %10.3f  (at most %.3f)  %s\n", what, value, limit, holds ? "ok" : "MISSED");
  return holds;
}

}  // namespace

int main(int argc, char** argv) {
  const int keys = argc > 1 ? std::atoi(argv[1]) : kDefaultKeys;
  if (keys <= 0) {
    std::fprintf(stderr, "usage: terminal_bench [keys per batch]\n");
    return 2;
  }
  Bench bench;
  if (!bench.set_up()) {
    std::fprintf(stderr, "could not prepare the settings table\n");
    return 2;
  }
  const double exec_ms = bench.exec_to_title_ms();
  double title_cpu = 0;
  long title_wakeups = 0;
  PtyTerminal krondal_terminal;
  PtyTerminal minimal_terminal;
  if (exec_ms < 0 || !bench.krondal_to_menu(krondal_terminal, &title_cpu, &title_wakeups) ||
      !Bench::minimal_to_menu(minimal_terminal)) {
    std::fprintf(stderr, "a run did not go through\n");
    return 2;
  }
  // Batches taken in turns, so that a change of load on the machine falls on both alike.
  MenuRun krondal_run(&krondal_terminal);
  MenuRun minimal_run(&minimal_terminal);
  for (int round = 0; round < kRounds; ++round) {
    if (!krondal_run.batch(keys) || !minimal_run.batch(keys)) return 2;
  }
  krondal_run.watch_idle();
  minimal_run.watch_idle();
  const MenuFigures krondal = krondal_run.figures();
  const MenuFigures minimal = minimal_run.figures();
  krondal_terminal.type("c", kCtrl);
  minimal_terminal.type("q");
  krondal_terminal.wait_exit();
  minimal_terminal.wait_exit();
  std::printf("terminal benchmark, %d x %d Down keys per program, TERM=xterm-256color 80x25\n",
              kRounds, keys);
  std::printf("  %-36s %10s %10s %8s\n", "", "krondal", "minimal", "ratio");
  std::printf("  %-36s %10.4f %10.4f %8.2f\n", "CPU per Down key (ms)", krondal.cpu_per_key_ms,
              minimal.cpu_per_key_ms, krondal.cpu_per_key_ms / minimal.cpu_per_key_ms);
  // A person presses a key a second or so: each key costs its own CPU and a second's wait.
  const double krondal_waiting = krondal.cpu_per_key_ms + krondal.idle_cpu_ms_per_second;
  const double minimal_waiting = minimal.cpu_per_key_ms + minimal.idle_cpu_ms_per_second;
  std::printf("  %-36s %10.4f %10.4f %8.2f\n", "CPU per key and a second's wait (ms)",
              krondal_waiting, minimal_waiting, krondal_waiting / minimal_waiting);
  std::printf("  %-36s %10.1f %10.1f\n", "wake-ups per idle second (menu)",
              krondal.idle_wakeups_per_second, minimal.idle_wakeups_per_second);
  std::printf("  %-36s %10.4f %10.4f\n", "CPU per idle second (ms)", krondal.idle_cpu_ms_per_second,
              minimal.idle_cpu_ms_per_second);
  std::printf("  %-36s %10.1f %10.1f %8.2f\n", "bytes per Down key", krondal.bytes_per_key,
              minimal.bytes_per_key, krondal.bytes_per_key / minimal.bytes_per_key);
  std::printf("  %-36s %10ld %10ld %8.2f\n", "peak RSS (kB)", krondal.peak_rss_kb,
              minimal.peak_rss_kb,
              static_cast<double>(krondal.peak_rss_kb) / static_cast<double>(minimal.peak_rss_kb));
  std::printf("  %-36s %10.3f\n", "exec to title screen (ms, median)", exec_ms);
  std::printf("  %-36s %10.3f\n", "CPU of the whole title wait (ms)", title_cpu);
  std::printf("  %-36s %10ld\n", "wake-ups during the title wait", title_wakeups);
  std::printf("targets\n");
  bool all = true;
  all &= verdict("CPU per key, krondal / minimal", krondal.cpu_per_key_ms / minimal.cpu_per_key_ms,
                 kPerKeyRatioLimit);
  all &= verdict("CPU per key and wait, krondal / minimal", krondal_waiting / minimal_waiting,
                 kPerKeyRatioLimit);
  all &= verdict("wake-ups per idle second (menu)", krondal.idle_wakeups_per_second,
                 kIdleWakeupsLimit);
  all &= verdict("bytes per key, krondal / minimal", krondal.bytes_per_key / minimal.bytes_per_key,
                 kPerKeyRatioLimit);
  all &=
      verdict("peak RSS, krondal / minimal",
              static_cast<double>(krondal.peak_rss_kb) / static_cast<double>(minimal.peak_rss_kb),
              kPeakRssRatioLimit);
  all &= verdict("CPU of the title wait (ms)", title_cpu, kTitleWaitCpuLimitMs);
  all &= verdict("exec to title screen (ms)", exec_ms, kExecToTitleLimitMs);
  all &= verdict("peak RSS (kB)", static_cast<double>(krondal.peak_rss_kb), kPeakRssLimitKb);
  return all ? 0 : 1;
}
