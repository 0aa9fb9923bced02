// A real terminal for tests: runs a program in a pseudo-terminal whose other side is a
// terminal emulator (libvterm), types keys into it as a terminal sends them, and reads back
// what the program put on the screen, cell by cell.
//
// How to use it:
//  1. Fill a PtyOptions (argv, size, TERM, working directory, extra environment) and call
//     PtyTerminal::start. The child runs with LANG=C.UTF-8 (LC_ALL, LC_CTYPE, COLUMNS and
//     LINES removed, so the window size is the pty's) unless `environment` says otherwise,
//     and with the signals at their defaults and none blocked.
//  2. Wait for the screen you expect with wait_for_text or wait_until (both keep reading the
//     program's output until the condition holds or the time runs out), or wait_idle for the
//     output to stop for a moment. Then read cells, rows and the cursor. Nothing is read
//     from the program between those calls: call a wait after every key.
//  3. Type with press (named keys, with modifiers) and type (text, each character as one key;
//     with kAlt each is sent as the terminal sends Alt: Esc and the character). The keys go
//     through the emulator's own keyboard, which follows the cursor-key and keypad modes that
//     the program switched on, exactly as in a terminal window.
//  4. End with wait_exit (after the program ended by itself, or after send_signal). Then
//     exit_code / term_signal tell how it ended and modes_restored whether it gave the
//     terminal its line modes (echo and line editing) back.
//  5. A PtyTerminal that is destroyed while its program runs kills it (SIGKILL) and reaps it.
//  6. run_without_terminal runs a program with no terminal at all (standard input from
//     /dev/null, standard output and error into pipes, a session of its own).
//
// Times are in milliseconds; the defaults are generous so that slow machines (sanitizers,
// two cores) pass, while a test that succeeds never waits for them.
#ifndef KRONDAL_PLATFORM_TESTING_PTY_HARNESS_H_
#define KRONDAL_PLATFORM_TESTING_PTY_HARNESS_H_

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;

constexpr int kPtyIdleMs = 150;       // output quiet this long counts as idle
constexpr int kPtyTimeoutMs = 30000;  // the longest any wait lasts by default

struct PtyOptions {
  std::vector<std::string> argv;         // argv[0] is the program (searched in PATH)
  std::string working_directory;         // empty: the test's own
  std::vector<std::string> environment;  // "NAME=value" sets, "NAME" alone removes
  int rows = 25;
  int columns = 80;
  std::string term = "xterm-256color";  // TERM in the child; empty removes it
  // Runs the program as a shell with job control does: in a process group of its own in
  // the foreground of the terminal, below a waiting parent that stands for the shell and
  // ends as the program ended. Only then does a stop from the keyboard stop the program
  // (the system drops it for a session leader, whose group has no shell to continue it).
  bool job_control = false;
};

// Named keys for PtyTerminal::press.
enum class TermKey {
  kEnter,
  kEscape,
  kTab,
  kBackspace,
  kUp,
  kDown,
  kLeft,
  kRight,
  kInsert,
  kDelete,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kKeypad0,
  kKeypad1,
  kKeypad2,
  kKeypad3,
  kKeypad4,
  kKeypad5,
  kKeypad6,
  kKeypad7,
  kKeypad8,
  kKeypad9,
  kKeypadEnter,
};

// Mouse buttons for PtyTerminal::click, numbered as terminals number them.
enum class TermButton { kLeft = 1, kMiddle = 2, kRight = 3, kWheelUp = 4, kWheelDown = 5 };

// Modifier bits for press and type.
constexpr int kNoModifier = 0;
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;

// One cell of the emulator's screen.
struct TermCell {
  char32_t character = U' ';  // an empty cell reads as a blank
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  bool blink = false;
  int foreground = -1;  // colour index 0 to 255, -1 the terminal's default, -2 a direct RGB
  int background = -1;
};

// What the emulator reported besides the cells.
struct PtyScreenEvents {
  bool cursor_visible = true;
  bool alternate_screen = false;
  int bells = 0;
};

class PtyTerminal {
 public:
  PtyTerminal() = default;
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;
  ~PtyTerminal();

  // Starts the program. False when the pseudo-terminal or the process cannot be made (a
  // program that cannot be executed starts and exits with status 127).
  bool start(const PtyOptions& options);

  void press(TermKey key, int modifiers = kNoModifier);
  void type(std::string_view utf8_text, int modifiers = kNoModifier);
  // Bytes written to the program as they stand, past the emulator's keyboard.
  void send_bytes(std::string_view bytes);
  // Text pasted as a terminal pastes it: between bracketed paste's brackets while the
  // program has that mode switched on, else as it stands.
  void paste(std::string_view bytes);
  // Presses a mouse button at a cell of the window (row and column from 0) and lets it go
  // (a wheel notch has no release), as the terminal does: reported in the form the program
  // asked for. (libvterm reports it in the X10 form even when no mouse mode is on.)
  void click(int row, int column, TermButton button = TermButton::kLeft,
             int modifiers = kNoModifier);
  // True while the program has mouse reporting switched on (its last word on mode 1000).
  bool mouse_reporting() const;
  // Resizes the window (the program gets SIGWINCH) and the emulator's screen.
  void resize(int rows, int columns);

  // Reads output until it has been quiet for idle_ms (true) or timeout_ms passed (false).
  // The end of the program's output counts as quiet.
  bool wait_idle(int idle_ms = kPtyIdleMs, int timeout_ms = kPtyTimeoutMs);
  // Reads output until `condition` holds (true) or timeout_ms passed or the output ended
  // without it holding (false); then waits for the output to be idle.
  bool wait_until(const std::function<bool(const PtyTerminal&)>& condition,
                  int timeout_ms = kPtyTimeoutMs);
  // As wait_until, but returns as soon as the condition holds, without waiting for the
  // output to go quiet: for many keys in a row, each checked as soon as it shows.
  bool wait_just_until(const std::function<bool(const PtyTerminal&)>& condition,
                       int timeout_ms = kPtyTimeoutMs);
  // wait_until some row of the screen contains `utf8_text`.
  bool wait_for_text(std::string_view utf8_text, int timeout_ms = kPtyTimeoutMs);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  TermCell cell(int row, int column) const;
  // The characters of a row from `column`, `length` cells (to the end of the row when -1),
  // in UTF-8, blanks included.
  std::string text(int row, int column = 0, int length = -1) const;
  // Row `row` in full.
  std::string row_text(int row) const { return text(row); }
  // True when some row contains the text.
  bool screen_contains(std::string_view utf8_text) const;
  // Where the text first stands, reading the cells row by row from `from` on (row * 1000 +
  // column; -1 finds nothing), as row * 1000 + column, or -1. A search from a fixed text on
  // the screen (a prompt, a question's label) finds what follows it, not the same letters
  // in a path shown above it.
  int find_text(std::string_view utf8_text, int from = 0) const;
  int cursor_row() const;
  int cursor_column() const;
  bool cursor_visible() const { return events_.cursor_visible; }
  // True while the program has the emulator's alternate (full-screen) buffer switched on.
  bool alternate_screen() const { return events_.alternate_screen; }
  // Times the program rang the bell.
  int bells() const { return events_.bells; }
  // Every byte the program wrote, in order.
  const std::string& output() const { return output_; }

  pid_t pid() const { return pid_; }
  bool send_signal(int signal_number);
  // The process group in the terminal's foreground (the program's own under job_control),
  // or -1.
  pid_t foreground_group() const;
  // Sends the signal to the foreground process group, as the shell's kill %1 and fg do.
  bool send_signal_to_foreground(int signal_number);
  // True while the foreground process group's leader is stopped.
  bool foreground_stopped() const;
  // True when the terminal's cursor keys or keypad are in the application mode that a
  // full-screen program switches on (found by asking the emulator what it would send).
  bool keys_in_application_mode();
  // True while the program has bracketed paste switched on (its last word on the mode).
  bool bracketed_paste() const;
  // Reads the rest of the output and reaps the program; false when it is still running
  // after timeout_ms.
  bool wait_exit(int timeout_ms = kPtyTimeoutMs);
  bool exited() const { return reaped_; }
  // The exit status after a normal end, else -1.
  int exit_code() const;
  // The signal that killed the program, else 0.
  int term_signal() const;
  // True when the terminal's line modes (ECHO and ICANON) are set, as a shell expects.
  bool modes_restored() const;

 private:
  // Reads what is there within timeout_ms; returns the number of bytes (0 none, -1 at the
  // end of the output).
  int read_output(int timeout_ms);
  void flush_keyboard();
  void write_all(std::string_view bytes);

  VTerm* vt_ = nullptr;
  int master_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
  bool output_ended_ = false;
  int rows_ = 0;
  int columns_ = 0;
  PtyScreenEvents events_;
  std::string output_;
};

struct DetachedRun {
  int exit_code = -1;  // -1 when the program did not end normally
  std::string standard_output;
  std::string standard_error;
};

// Runs the program of `options` (argv, working directory, environment; TERM as given) with
// no terminal and waits for it to end. False when it cannot be started or is still running
// after timeout_ms (it is then killed).
bool run_without_terminal(const PtyOptions& options, DetachedRun* result,
                          int timeout_ms = kPtyTimeoutMs);

#endif  // KRONDAL_PLATFORM_TESTING_PTY_HARNESS_H_
