/*
 * Gathers what the terminal on standard output can do, and turns the findings into a refusal
 * message or the bytes that leave full-screen mode. read_terminal_facts fills a TerminalFacts,
 * stopping early once a missing fact makes the rest unreadable, and refusal_reason tests that
 * record in much the same order, so the message names the first obstacle. The capability lookups
 * read the terminal entry curses holds as current, so one must be set up before
 * full_screen_exit_bytes is called.
 */
#include "platform/terminal/terminal_facts.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

// term.h names every terminal capability as a macro (columns, lines, ...), so this file
// includes nothing that uses such words.
#include <curses.h>
#include <term.h>

namespace {

constexpr const char* kConsoleMouseSocket = "/dev/gpmctl";
constexpr int kSetupTermFound = 1;  // setupterm's error result for a usable entry

// tigetstr has two failure results: null for an absent capability and -1 for a name that is not a
// string capability.
bool string_capability(const char* name) {
  const char* value = tigetstr(name);
  return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

// tigetnum reports failure as a negative number; that becomes 0, which callers read as "not
// known".
int number_capability(const char* name) {
  const int value = tigetnum(name);
  return value > 0 ? value : 0;
}

}  // namespace

// On failure the outputs keep their old values. A zero row or column count is a failure too, since
// some terminals answer the call without knowing their size.
bool window_size(int fd, int* height, int* width) {
  struct winsize size = {};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
  *height = size.ws_row;
  *width = size.ws_col;
  return true;
}

TerminalFacts read_terminal_facts() {
  TerminalFacts facts;
  facts.input_is_terminal = isatty(STDIN_FILENO) == 1;
  facts.output_is_terminal = isatty(STDOUT_FILENO) == 1;
  if (!facts.output_is_terminal) return facts;

  window_size(STDOUT_FILENO, &facts.height, &facts.width);

  const char* type = std::getenv("TERM");
  if (type == nullptr || type[0] == '\0') return facts;
  facts.type = type;
  // The entry's own size only where the window has none; never the environment's.
  use_env(FALSE);
  use_tioctl(TRUE);
  // A private terminal record: cur_term is put back as it was and the new one freed.
  TERMINAL* before = cur_term;
  // With an error pointer given, setupterm returns on failure; with null it would print a message
  // and end the program.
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
  // Switch away before freeing, so that cur_term never points at the deleted record.
  TERMINAL* probed = set_curterm(before);
  del_curterm(probed);
  return facts;
}

// An empty result means the terminal will do. A size exactly equal to the needed one passes.
std::string refusal_reason(const TerminalFacts& facts) {
  const char* program = "KRONDAL";
  if (!facts.input_is_terminal || !facts.output_is_terminal) {
    const char* which = !facts.input_is_terminal && !facts.output_is_terminal
                            ? "standard input and standard output are"
                        : !facts.input_is_terminal ? "standard input is"
                                                   : "standard output is";
    return std::string(program) + " needs a terminal, but " + which + " not a terminal";
  }
  if (facts.type.empty()) {
    return std::string("TERM is not set; ") + program +
           " needs a terminal type that can place the cursor";
  }
  if (!facts.type_known) {
    return "The terminal type TERM=" + facts.type + " is unknown; " + program +
           " needs one that can place the cursor";
  }
  if (!facts.addressable) {
    return "The terminal type TERM=" + facts.type + " cannot place the cursor; " + program +
           " needs one that can";
  }
  if (facts.width < kNeededColumns || facts.height < kNeededRows) {
    return "The terminal is " + std::to_string(facts.width) + "x" + std::to_string(facts.height) +
           "; " + program + " needs at least " + std::to_string(kNeededColumns) + "x" +
           std::to_string(kNeededRows);
  }
  return "";
}

std::string full_screen_exit_bytes() {
  // In the order curses leaves full-screen mode in.
  static constexpr const char* kCapabilities[] = {"sgr0", "op", "cnorm", "rmkx", "rmcup"};
  std::string bytes;
  for (const char* name : kCapabilities) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) continue;
    // Padding ($<5>, $<2*/>) is for the terminal's timing, not for the terminal to see.
    for (const char* p = value; *p != '\0'; ++p) {
      if (p[0] == '$' && p[1] == '<') {
        const char* end = std::strchr(p, '>');
        if (end != nullptr) {
          // The loop's ++p then steps past the '>', so "ab$<5>c" yields "abc". Without a closing
          // '>' the text is copied as it stands.
          p = end;
          continue;
        }
      }
      bytes.push_back(*p);
    }
  }
  return bytes;
}

// Looks only at the file type of the path: a failed stat or a file that is no socket gives false,
// and no connection is tried.
bool console_mouse_daemon_running() {
  struct stat status = {};
  return stat(kConsoleMouseSocket, &status) == 0 && S_ISSOCK(status.st_mode);
}
