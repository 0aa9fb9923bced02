/*
 * Runs a program on a pseudo-terminal whose master side feeds a libvterm emulator, and lets a test
 * drive and inspect it. start forks the child and builds the emulator. After that read_output
 * takes in the program's bytes: it appends them to output_, feeds them to the emulator and sends
 * back the emulator's replies, so cells, cursor, events and mode checks show only what has already
 * been read. Keys and clicks go the other way, through the emulator's output buffer,
 * flush_keyboard and write_all. The keyboard and screen methods need a successful start first.
 */
#include "platform/testing/pty_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kReadChunk = 4096;
// The status a shell gives for a command it cannot find; here it also stands for a failed chdir or
// a failed second fork.
constexpr int kExecFailedStatus = 127;
constexpr int kReapPollMs = 10;
// Bracketed paste: the mode's switches, and the brackets a terminal puts round a paste.
constexpr const char kBracketedPasteOn[] = "\033[?2004h";
constexpr const char kBracketedPasteOff[] = "\033[?2004l";
constexpr const char kPasteStart[] = "\033[200~";
constexpr const char kPasteEnd[] = "\033[201~";
// Mouse reporting of button presses (xterm's mode 1000) on and off.
constexpr const char kMouseReportingOn[] = "\033[?1000h";
constexpr const char kMouseReportingOff[] = "\033[?1000l";
constexpr int kFirstWheelButton = 4;

// The monotonic clock keeps deadlines steady when the system time is changed. 12 s and 345678901
// ns give 12345.
int64_t now_ms() {
  struct timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Stops at 0 because poll takes a negative timeout as "wait for ever".
int remaining_ms(int64_t deadline) {
  const int64_t left = deadline - now_ms();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Writes one code point in one to four bytes, the lead byte carrying the top bits. U+2551 (║)
// takes the three-byte branch: 0xE0 | 2, 0x80 | 0x15, 0x80 | 0x11, so E2 95 91.
void append_utf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Decodes UTF-8 text into code points; a malformed byte stands for itself.
std::vector<char32_t> decode_utf8(std::string_view text) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = 1;
    char32_t c = lead;
    // The lead byte gives the length and keeps only its payload bits. For C3 A9 that is length 2
    // and c = 3, and the loop below makes (3 << 6) | 0x29 = 0xE9.
    if (lead >= 0xF0) {
      length = 4;
      c = lead & 0x07;
    } else if (lead >= 0xE0) {
      length = 3;
      c = lead & 0x0F;
    } else if (lead >= 0xC0) {
      length = 2;
      c = lead & 0x1F;
    }
    // A sequence cut off by the end of the text is taken one byte at a time, which keeps the loop
    // below from reading past the end.
    if (i + length > text.size()) length = 1;
    for (int k = 1; k < length; ++k)
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    // Puts back the full byte, since the branches above may have masked off its high bits.
    if (length == 1) c = lead;
    out.push_back(c);
    i += length;
  }
  return out;
}

VTermModifier vterm_modifiers(int modifiers) {
  int out = VTERM_MOD_NONE;
  if (modifiers & kShift) out |= VTERM_MOD_SHIFT;
  if (modifiers & kAlt) out |= VTERM_MOD_ALT;
  if (modifiers & kCtrl) out |= VTERM_MOD_CTRL;
  return static_cast<VTermModifier>(out);
}

// Named keys are mapped one by one; function and keypad digits are computed from their distance to
// kF1 and kKeypad0, so those runs of TermKey must stay consecutive. kF3 gives 1 + 2, function key
// 3. kKeypadEnter needs its own case, as the digit formula would place it one past keypad 9.
VTermKey vterm_key(TermKey key) {
  switch (key) {
    case TermKey::kEnter:
      return VTERM_KEY_ENTER;
    case TermKey::kEscape:
      return VTERM_KEY_ESCAPE;
    case TermKey::kTab:
      return VTERM_KEY_TAB;
    case TermKey::kBackspace:
      return VTERM_KEY_BACKSPACE;
    case TermKey::kUp:
      return VTERM_KEY_UP;
    case TermKey::kDown:
      return VTERM_KEY_DOWN;
    case TermKey::kLeft:
      return VTERM_KEY_LEFT;
    case TermKey::kRight:
      return VTERM_KEY_RIGHT;
    case TermKey::kInsert:
      return VTERM_KEY_INS;
    case TermKey::kDelete:
      return VTERM_KEY_DEL;
    case TermKey::kHome:
      return VTERM_KEY_HOME;
    case TermKey::kEnd:
      return VTERM_KEY_END;
    case TermKey::kPageUp:
      return VTERM_KEY_PAGEUP;
    case TermKey::kPageDown:
      return VTERM_KEY_PAGEDOWN;
    case TermKey::kKeypadEnter:
      return VTERM_KEY_KP_ENTER;
    default:
      break;
  }
  if (key >= TermKey::kF1 && key <= TermKey::kF12) {
    return static_cast<VTermKey>(
        VTERM_KEY_FUNCTION(1 + static_cast<int>(key) - static_cast<int>(TermKey::kF1)));
  }
  return static_cast<VTermKey>(VTERM_KEY_KP_0 + static_cast<int>(key) -
                               static_cast<int>(TermKey::kKeypad0));
}

int on_settermprop(VTermProp prop, VTermValue* value, void* user) {
  auto* events = static_cast<PtyScreenEvents*>(user);
  if (prop == VTERM_PROP_CURSORVISIBLE) events->cursor_visible = value->boolean != 0;
  if (prop == VTERM_PROP_ALTSCREEN) events->alternate_screen = value->boolean != 0;
  return 1;
}

int on_bell(void* user) {
  ++static_cast<PtyScreenEvents*>(user)->bells;
  return 1;
}

// The entries are positional: libvterm expects the property callback fourth and the bell callback
// fifth. Both get the PtyScreenEvents that start registers as their user pointer.
const VTermScreenCallbacks kScreenCallbacks = {
    nullptr, nullptr, nullptr, on_settermprop, on_bell, nullptr, nullptr, nullptr,
};

// The child's environment: the test's, with the locale, TERM and the options' changes.
void prepare_environment(const PtyOptions& options) {
  unsetenv("LC_ALL");
  unsetenv("LC_CTYPE");
  unsetenv("COLUMNS");
  unsetenv("LINES");
  setenv("LANG", "C.UTF-8", 1);
  if (options.term.empty()) {
    unsetenv("TERM");
  } else {
    setenv("TERM", options.term.c_str(), 1);
  }
  // Applied last, so an entry can override LANG or TERM set above. The split is at the first '=',
  // so "A=b=c" sets A to "b=c" and "A=" sets it to the empty string.
  for (const std::string& entry : options.environment) {
    const size_t equals = entry.find('=');
    if (equals == std::string::npos) {
      unsetenv(entry.c_str());
    } else {
      setenv(entry.substr(0, equals).c_str(), entry.c_str() + equals + 1, 1);
    }
  }
}

// Signals as a program started from a shell finds them, whatever the test runner set.
void reset_signals() {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGWINCH, SIGTSTP}) {
    signal(signal_number, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Under job control: forks the program into a process group of its own, gives it the
// terminal's foreground, and waits for it as a shell does, through its stops; then ends as
// it ended (the same exit status, or the same signal).
void run_below_a_shell() {
  // Only the new child returns from this function, to go on and exec the program. The calling
  // process stays behind as the waiting parent and leaves through _exit or a signal.
  const pid_t program = fork();
  if (program < 0) _exit(kExecFailedStatus);
  if (program == 0) {
    setpgid(0, 0);
    // A process group that is not yet in the foreground may not take it unless the signal
    // for that is held off.
    sigset_t background_output;
    sigemptyset(&background_output);
    sigaddset(&background_output, SIGTTOU);
    sigprocmask(SIG_BLOCK, &background_output, nullptr);
    tcsetpgrp(STDIN_FILENO, getpgrp());
    sigprocmask(SIG_UNBLOCK, &background_output, nullptr);
    return;
  }
  // Parent and child both make this call, so the group exists whichever of them runs first.
  setpgid(program, program);
  int status = 0;
  // Without WUNTRACED, waitpid does not return when the program is merely stopped, so the parent
  // waits on until it ends.
  while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
  const int signal_number = WTERMSIG(status);
  // Dying of the same signal lets term_signal report it through this parent. The _exit below is
  // reached only if the signal does not end the process.
  signal(signal_number, SIG_DFL);
  raise(signal_number);
  _exit(kExecFailedStatus);
}

[[noreturn]] void exec_child(const PtyOptions& options) {
  reset_signals();
  if (options.job_control) run_below_a_shell();
  prepare_environment(options);
  if (!options.working_directory.empty() && chdir(options.working_directory.c_str()) != 0) {
    // _exit skips the exit handlers and the buffered output that the fork copied from the test
    // process.
    _exit(kExecFailedStatus);
  }
  std::vector<char*> argv;
  for (const std::string& arg : options.argv) argv.push_back(const_cast<char*>(arg.c_str()));
  // execvp finds the end of the arguments by this null. The other pointers lead into options.argv,
  // which stays in place until the exec.
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(kExecFailedStatus);
}

}  // namespace

PtyTerminal::~PtyTerminal() {
  // A child already reaped is left alone, because its process number may belong to another process
  // by now.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  if (master_ >= 0) close(master_);
  if (vt_ != nullptr) vterm_free(vt_);
}

bool PtyTerminal::start(const PtyOptions& options) {
  // An existing emulator means that start has already succeeded, so one object runs one program.
  if (options.argv.empty() || vt_ != nullptr) return false;
  rows_ = options.rows;
  columns_ = options.columns;
  struct winsize size = {};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  const pid_t pid = forkpty(&master_, nullptr, nullptr, &size);
  if (pid < 0) return false;
  if (pid == 0) exec_child(options);
  pid_ = pid;
  // read_output reads until EAGAIN; with a blocking master its last read would hang while the
  // program is quiet.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

  vt_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vt_, 1);
  VTermScreen* screen = vterm_obtain_screen(vt_);
  // Without this libvterm keeps no second buffer and turns down the switch to it, so
  // alternate_screen would stay false.
  vterm_screen_enable_altscreen(screen, 1);
  // The emulator keeps the address of events_, which therefore must not move; the deleted copy
  // operations see to that.
  vterm_screen_set_callbacks(screen, &kScreenCallbacks, &events_);
  vterm_screen_reset(screen, 1);
  return true;
}

void PtyTerminal::write_all(std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      // The program is not reading: let its output through meanwhile.
      read_output(kReapPollMs);
    } else {
      return;  // the program has gone
    }
  }
}

void PtyTerminal::flush_keyboard() {
  char buffer[kReadChunk];
  size_t n = 0;
  // Repeats until the emulator's buffer is empty, since one read takes at most kReadChunk bytes.
  while ((n = vterm_output_read(vt_, buffer, sizeof(buffer))) > 0) {
    write_all(std::string_view(buffer, n));
  }
}

void PtyTerminal::press(TermKey key, int modifiers) {
  vterm_keyboard_key(vt_, vterm_key(key), vterm_modifiers(modifiers));
  flush_keyboard();
}

void PtyTerminal::type(std::string_view utf8_text, int modifiers) {
  for (char32_t c : decode_utf8(utf8_text)) {
    vterm_keyboard_unichar(vt_, c, vterm_modifiers(modifiers));
    flush_keyboard();
  }
}

void PtyTerminal::send_bytes(std::string_view bytes) { write_all(bytes); }

void PtyTerminal::click(int row, int column, TermButton button, int modifiers) {
  const VTermModifier mod = vterm_modifiers(modifiers);
  const int number = static_cast<int>(button);
  // A button event carries no position of its own; the emulator reports it where the last move
  // left the mouse.
  vterm_mouse_move(vt_, row, column, mod);
  vterm_mouse_button(vt_, number, true, mod);
  if (number < kFirstWheelButton) vterm_mouse_button(vt_, number, false, mod);
  flush_keyboard();
}

// The later of the two switches decides: on at offset 40 and off at 10 means on. Searching all of
// output_ also finds a sequence that arrived split over two reads.
bool PtyTerminal::mouse_reporting() const {
  const size_t on = output_.rfind(kMouseReportingOn);
  const size_t off = output_.rfind(kMouseReportingOff);
  return on != std::string::npos && (off == std::string::npos || off < on);
}

void PtyTerminal::resize(int rows, int columns) {
  // rows_ and columns_ bound what cell and find_text look at, so they have to change together with
  // the emulator's size.
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vt_, rows, columns);
  struct winsize size = {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);  // the kernel sends SIGWINCH to the program
}

// The timeout covers only the wait for the first bytes; after that everything at hand is drained.
// If the output ends after some bytes were read, this call returns their number and the next one
// returns -1.
int PtyTerminal::read_output(int timeout_ms) {
  if (output_ended_) return -1;
  struct pollfd input = {master_, POLLIN, 0};
  const int ready = poll(&input, 1, timeout_ms);
  if (ready <= 0) return 0;
  int total = 0;
  char buffer[kReadChunk];
  for (;;) {
    const ssize_t n = read(master_, buffer, sizeof(buffer));
    if (n > 0) {
      output_.append(buffer, static_cast<size_t>(n));
      vterm_input_write(vt_, buffer, static_cast<size_t>(n));
      flush_keyboard();  // answers to the program's questions about the terminal
      total += static_cast<int>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return total;
    // EIO (or 0): no process has the terminal open any more.
    output_ended_ = true;
    return total > 0 ? total : -1;
  }
}

bool PtyTerminal::wait_idle(int idle_ms, int timeout_ms) {
  const int64_t deadline = now_ms() + timeout_ms;
  for (;;) {
    const int left = remaining_ms(deadline);
    const int n = read_output(idle_ms < left ? idle_ms : left);
    if (n < 0) return true;
    // Near the deadline the read is shortened, and silence then proves too little. With idle_ms
    // 150 and 100 ms left, a quiet read returns false.
    if (n == 0) return left >= idle_ms;
    if (remaining_ms(deadline) == 0) return false;
  }
}

bool PtyTerminal::wait_until(const std::function<bool(const PtyTerminal&)>& condition,
                             int timeout_ms) {
  const int64_t deadline = now_ms() + timeout_ms;
  for (;;) {
    if (condition(*this)) {
      // The extra kPtyIdleMs leaves room for a quiet spell even when the condition came true right
      // at the deadline. The result is not used, since the condition has already held.
      wait_idle(kPtyIdleMs, remaining_ms(deadline) + kPtyIdleMs);
      return true;
    }
    const int left = remaining_ms(deadline);
    if (left == 0) return false;
    // The condition gets one last look when the output has ended, as no further bytes can change
    // the screen.
    if (read_output(left) < 0) return condition(*this);
  }
}

bool PtyTerminal::wait_just_until(const std::function<bool(const PtyTerminal&)>& condition,
                                  int timeout_ms) {
  const int64_t deadline = now_ms() + timeout_ms;
  for (;;) {
    if (condition(*this)) return true;
    const int left = remaining_ms(deadline);
    if (left == 0) return false;
    if (read_output(left) < 0) return condition(*this);
  }
}

bool PtyTerminal::wait_for_text(std::string_view utf8_text, int timeout_ms) {
  const std::string wanted(utf8_text);
  return wait_until([&wanted](const PtyTerminal& t) { return t.screen_contains(wanted); },
                    timeout_ms);
}

TermCell PtyTerminal::cell(int row, int column) const {
  TermCell out;
  // A place outside the screen reads as a default blank cell.
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return out;
  VTermScreenCell cell;
  std::memset(&cell, 0, sizeof(cell));
  vterm_screen_get_cell(vterm_obtain_screen(vt_), VTermPos{row, column}, &cell);
  // Only the cell's first code point is kept; combining marks after it are left out.
  out.character = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
  out.bold = cell.attrs.bold != 0;
  out.underline = cell.attrs.underline != 0;
  out.reverse = cell.attrs.reverse != 0;
  out.blink = cell.attrs.blink != 0;
  auto index = [](const VTermColor& colour, bool is_default) {
    // The default is tested first because libvterm marks it with a flag beside the colour's type,
    // so a default colour would also pass for an indexed or RGB one.
    if (is_default) return -1;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return static_cast<int>(colour.indexed.idx);
    return -2;
  };
  out.foreground = index(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg));
  out.background = index(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
  return out;
}

std::string PtyTerminal::text(int row, int column, int length) const {
  const int end = length < 0 ? columns_ : column + length;
  std::string out;
  // Stops at the screen's edge: column 70 with length 20 on 80 columns gives the 10 cells 70 to
  // 79.
  for (int c = column; c < end && c < columns_; ++c) append_utf8(cell(row, c).character, &out);
  return out;
}

bool PtyTerminal::screen_contains(std::string_view utf8_text) const {
  for (int row = 0; row < rows_; ++row) {
    // Each row is searched by itself, so a text that wraps onto the next row is not found.
    if (row_text(row).find(utf8_text) != std::string::npos) return true;
  }
  return false;
}

int PtyTerminal::find_text(std::string_view utf8_text, int from) const {
  if (from < 0) return -1;  // from a text that is not there: nothing after it either
  int length = 0;           // in cells: one a character, so the UTF-8 bytes that begin one
  // Bytes of the form 10xxxxxx continue a character and are not counted: C3 A9 31 has length 2.
  for (const char byte : utf8_text) length += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  for (int row = from / 1000; row < rows_; ++row) {
    // Only the first row starts at the given column: from = 3015 begins at row 3, column 15, and
    // row 4 begins at column 0. The packing needs columns below 1000.
    for (int column = row == from / 1000 ? from % 1000 : 0; column + length <= columns_; ++column) {
      if (text(row, column, length) == utf8_text) return row * 1000 + column;
    }
  }
  return -1;
}

int PtyTerminal::cursor_row() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row;
}

int PtyTerminal::cursor_column() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col;
}

bool PtyTerminal::send_signal(int signal_number) {
  // Under job_control pid_ is the waiting parent, so the signal goes to that process;
  // send_signal_to_foreground reaches the program's group.
  return pid_ > 0 && !reaped_ && kill(pid_, signal_number) == 0;
}

bool PtyTerminal::wait_exit(int timeout_ms) {
  if (pid_ <= 0) return false;
  const int64_t deadline = now_ms() + timeout_ms;
  while (!reaped_) {
    // Reading goes on during the wait, because a program blocked on a full terminal buffer could
    // not reach its end.
    read_output(kReapPollMs);
    const pid_t done = waitpid(pid_, &status_, WNOHANG);
    if (done == pid_) {
      reaped_ = true;
      break;
    }
    if (remaining_ms(deadline) == 0) return false;
  }
  // What the program wrote last is still in the terminal.
  while (read_output(0) > 0) {
  }
  return true;
}

pid_t PtyTerminal::foreground_group() const {
  if (master_ < 0) return -1;
  const pid_t group = tcgetpgrp(master_);
  return group > 0 ? group : -1;
}

bool PtyTerminal::send_signal_to_foreground(int signal_number) {
  const pid_t group = foreground_group();
  // A negative number makes kill address the whole group, so the -1 of foreground_group has to be
  // ruled out first.
  return group > 0 && !reaped_ && kill(-group, signal_number) == 0;
}

bool PtyTerminal::foreground_stopped() const {
  const pid_t group = foreground_group();
  if (group <= 0) return false;
  // A process group bears the process number of its leader, so this is the leader's record. State
  // T is a stop by a signal, t a stop under a tracer.
  const std::string path = "/proc/" + std::to_string(group) + "/stat";
  FILE* stat = std::fopen(path.c_str(), "r");
  if (stat == nullptr) return false;
  char line[512] = {};
  const bool read = std::fgets(line, sizeof(line), stat) != nullptr;
  std::fclose(stat);
  if (!read) return false;
  // pid (name) state ...: the name may hold blanks and parentheses, so look past the last.
  const char* end_of_name = std::strrchr(line, ')');
  return end_of_name != nullptr && end_of_name[1] == ' ' &&
         (end_of_name[2] == 'T' || end_of_name[2] == 't');
}

bool PtyTerminal::bracketed_paste() const {
  const size_t on = output_.rfind(kBracketedPasteOn);
  const size_t off = output_.rfind(kBracketedPasteOff);
  return on != std::string::npos && (off == std::string::npos || off < on);
}

void PtyTerminal::paste(std::string_view bytes) {
  if (!bracketed_paste()) {
    send_bytes(bytes);
    return;
  }
  std::string bracketed = kPasteStart;
  bracketed.append(bytes);
  bracketed += kPasteEnd;
  send_bytes(bracketed);
}

// Reads the emulator's answer straight from its buffer instead of calling flush_keyboard. This
// depends on the buffer being empty beforehand, which the other methods ensure by flushing after
// each key, click and input.
bool PtyTerminal::keys_in_application_mode() {
  if (vt_ == nullptr) return false;
  char buffer[kReadChunk];
  auto sent_for = [&](VTermKey key) {
    vterm_keyboard_key(vt_, key, VTERM_MOD_NONE);
    const size_t n = vterm_output_read(vt_, buffer, sizeof(buffer));
    return std::string(buffer, n);
  };
  // Up is ESC [ A in the normal mode, ESC O A in the application mode; keypad 1 is "1" or
  // ESC O q. Nothing of this reaches the program.
  const std::string up = sent_for(VTERM_KEY_UP);
  const std::string keypad = sent_for(VTERM_KEY_KP_1);
  return up == "\033OA" || keypad == "\033Oq";
}

int PtyTerminal::exit_code() const {
  // Before the program is reaped status_ is still 0, which would read as a normal end with code 0;
  // hence the test of reaped_.
  return reaped_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

int PtyTerminal::term_signal() const {
  return reaped_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0;
}

bool PtyTerminal::modes_restored() const {
  struct termios modes = {};
  // Asked through the master side, which this object holds open, so the answer can still be had
  // after the program has ended.
  if (tcgetattr(master_, &modes) != 0) return false;
  return (modes.c_lflag & ECHO) != 0 && (modes.c_lflag & ICANON) != 0;
}

bool run_without_terminal(const PtyOptions& options, DetachedRun* result, int timeout_ms) {
  if (options.argv.empty()) return false;
  int out_pipe[2];
  int err_pipe[2];
  if (pipe(out_pipe) != 0) return false;
  if (pipe(err_pipe) != 0) {
    close(out_pipe[0]);
    close(out_pipe[1]);
    return false;
  }
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    // In a new session the child has no controlling terminal, so it cannot reach the test's own
    // through /dev/tty.
    setsid();
    const int null_input = open("/dev/null", O_RDONLY);
    dup2(null_input, STDIN_FILENO);
    dup2(out_pipe[1], STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    close(out_pipe[0]);
    close(err_pipe[0]);
    exec_child(options);
  }
  // While the parent held these write ends open, the reads below would never see the end of the
  // output.
  close(out_pipe[1]);
  close(err_pipe[1]);
  const int64_t deadline = now_ms() + timeout_ms;
  struct pollfd pipes[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result->standard_output, &result->standard_error};
  int open_pipes = 2;
  while (open_pipes > 0 && remaining_ms(deadline) > 0) {
    // Both pipes are watched at once, so a program that fills one while the other is quiet does
    // not stall. A timeout or an interrupted poll goes back to the deadline test.
    if (poll(pipes, 2, remaining_ms(deadline)) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (pipes[i].fd < 0 || pipes[i].revents == 0) continue;
      char buffer[kReadChunk];
      const ssize_t n = read(pipes[i].fd, buffer, sizeof(buffer));
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else if (!(n < 0 && errno == EINTR)) {
        close(pipes[i].fd);
        // poll skips an entry with a negative descriptor, and the loops test for it too.
        pipes[i].fd = -1;
        --open_pipes;
      }
    }
  }
  for (auto& p : pipes) {
    if (p.fd >= 0) close(p.fd);
  }
  int status = 0;
  bool ended = false;
  while (!ended) {
    // Closed pipes do not prove that the program has ended, so it is polled for until the same
    // deadline. Looking before the deadline test still counts a program that ended just in time.
    if (waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
    } else if (remaining_ms(deadline) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return false;
    } else {
      usleep(kReapPollMs * 1000);
    }
  }
  result->exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return true;
}
