// What the terminal type and the window say about the terminal, read without a byte sent to
// it: its terminfo entry (loaded into a private terminal record that is freed again) and the
// window size from the TIOCGWINSZ ioctl. The size is the window's own: LINES and COLUMNS in
// the environment are not looked at.
#ifndef KRONDAL_PLATFORM_TERMINAL_TERMINAL_FACTS_H_
#define KRONDAL_PLATFORM_TERMINAL_TERMINAL_FACTS_H_

#include <string>

struct TerminalFacts {
  bool input_is_terminal = false;
  bool output_is_terminal = false;
  bool type_known = false;   // TERM is set and names a terminfo entry of a screen
  bool addressable = false;  // the entry can place the cursor anywhere
  int colours = 0;           // the entry's colour count (0 when it has none)
  bool mouse_key = false;    // the entry has a mouse key (kmous): it reports the mouse
  int height = 0;            // window size in rows and columns; from the entry when
                             // the ioctl gives none
  int width = 0;
  std::string type;  // TERM as found (empty when unset)
};

// The screen the program needs, in rows and columns.
constexpr int kNeededRows = 25;
constexpr int kNeededColumns = 80;

// The size of the window of the terminal on `fd` (TIOCGWINSZ): true with both set when it
// has one, false (nothing set) when it has none or reports 0 rows or columns.
bool window_size(int fd, int* rows, int* columns);

// Looks at standard input and output and at the terminal type in TERM.
TerminalFacts read_terminal_facts();

// Why the program cannot run full screen on the terminal `facts` describe, as one line of
// plain words for standard error (without the line end); empty when it can.
std::string refusal_reason(const TerminalFacts& facts);

// The bytes that take the current curses terminal (set up with newterm) out of full-screen
// mode: attributes off, the cursor visible, the keypad back to its normal mode, the normal
// screen back. Without padding; empty capabilities are left out.
std::string full_screen_exit_bytes();

// True when the console mouse daemon's socket exists.
bool console_mouse_daemon_running();

#endif  // KRONDAL_PLATFORM_TERMINAL_TERMINAL_FACTS_H_
