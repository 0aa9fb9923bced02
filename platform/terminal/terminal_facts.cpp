#include "platform/terminal/terminal_facts.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

// term.h names every terminal capability as a macro (columns, lines, ...), so this file
// includes nothing that uses such words.
#include <curses.h>
#include <term.h>

namespace {

constexpr const char* kConsoleMouseSocket = "/dev/gpmctl";
constexpr int kSetupTermFound = 1;  // setupterm's error result for a usable entry

bool string_capability(const char* name) {
  const char* value = tigetstr(name);
  return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

int number_capability(const char* name) {
  const int value = tigetnum(name);
  return value > 0 ? value : 0;
}

}  // namespace

TerminalFacts read_terminal_facts() {
  TerminalFacts facts;
  facts.input_is_terminal = isatty(STDIN_FILENO) == 1;
  facts.output_is_terminal = isatty(STDOUT_FILENO) == 1;
  if (!facts.output_is_terminal) return facts;

  struct winsize size = {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) {
    facts.height = size.ws_row;
    facts.width = size.ws_col;
  }

  const char* type = std::getenv("TERM");
  if (type == nullptr || type[0] == '\0') return facts;
  // A private terminal record: cur_term is put back as it was and the new one freed.
  TERMINAL* before = cur_term;
  int error = 0;
  if (setupterm(type, STDOUT_FILENO, &error) != OK || error != kSetupTermFound) {
    set_curterm(before);
    return facts;
  }
  facts.type_known = true;
  facts.addressable = string_capability("cup");
  facts.colours = number_capability("colors");
  facts.mouse_key = string_capability("kmous");
  if (facts.height == 0) facts.height = number_capability("lines");
  if (facts.width == 0) facts.width = number_capability("cols");
  TERMINAL* probed = set_curterm(before);
  del_curterm(probed);
  return facts;
}

bool console_mouse_daemon_running() {
  struct stat status = {};
  return stat(kConsoleMouseSocket, &status) == 0 && S_ISSOCK(status.st_mode);
}
