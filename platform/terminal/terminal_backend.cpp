#include "platform/terminal/terminal_backend.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#define NCURSES_NOMACROS
#include <curses.h>

#include "platform/bios.h"
#include "platform/control_glyphs.h"
#include "platform/cp437.h"
#include "platform/terminal/bios_clock.h"
#include "platform/terminal/colours.h"
#include "platform/terminal/signals.h"
#include "platform/terminal/size_notice.h"
#include "platform/terminal/terminal_locale.h"

namespace {

constexpr int kSignalStatusBase = 128;
constexpr int kMinimumRows = kNeededRows;
constexpr int kMinimumColumns = kNeededColumns;
constexpr uint8_t kNarrowColumns = 40;
constexpr int64_t kNanosecondsPerSecond = 1000000000;
constexpr int kMillisecondsPerSecond = 1000;
constexpr long kNanosecondsPerMillisecond = 1000000;
constexpr wchar_t kFirstPrintableAscii = 0x20;
constexpr wchar_t kLastPrintableAscii = 0x7E;
// Rows of cells are compared as bytes: a cell is its character and attribute, no padding.
static_assert(sizeof(Cell) == 2 * sizeof(uint8_t));

// Cursor shape: bit 5 or 6 of the start line hides it (kCursorHiddenMask; the kit ORs in
// 0x30 to hide); so does a start line below the end line, as on a VGA. A cursor of four
// lines or more is a block.
constexpr uint8_t kCursorLineMask = 0x1F;
constexpr int kBlockCursorLines = 4;
constexpr int kCursorInvisible = 0;
constexpr int kCursorNormal = 1;
constexpr int kCursorBlock = 2;

// Waits until standard input is readable, a noted signal comes or timeout_ms pass (-1: no
// limit), with the noted signals blocked but during the wait itself; as poll.
int wait_for_input(struct pollfd* input, int timeout_ms) {
  const sigset_t noted = noted_signals();
  sigset_t before;
  sigprocmask(SIG_BLOCK, &noted, &before);
  int ready = 0;
  if (!signal_noted()) {
    struct timespec limit = {timeout_ms / kMillisecondsPerSecond,
                             (timeout_ms % kMillisecondsPerSecond) * kNanosecondsPerMillisecond};
    ready = ppoll(input, 1, timeout_ms < 0 ? nullptr : &limit, &before);
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return ready;
}

int cursor_visibility(uint8_t start, uint8_t end) {
  if ((start & kCursorHiddenMask) != 0) return kCursorInvisible;
  const int first = start & kCursorLineMask;
  const int last = end & kCursorLineMask;
  if (first > last) return kCursorInvisible;
  return last - first + 1 >= kBlockCursorLines ? kCursorBlock : kCursorNormal;
}

void init_colour_pairs(int depth, int first_pair) {
  // Pair 0 is the terminal's own colours; declare them light grey on black, as the cells
  // that use it (only when no pair is spare) have them.
  if (first_pair == 0) assume_default_colors(kTerminalWhite, kTerminalBlack);
  // In rising pair order: this curses leaks a little of its pair index otherwise.
  for (int index = 0; index < colour_pairs_used(depth); ++index) {
    const int pair = first_pair + index;
    if (pair == 0) continue;
    const int foreground = (index % depth) ^ kTerminalWhite;
    const int background = index / depth;
    init_pair(static_cast<short>(pair), static_cast<short>(foreground),
              static_cast<short>(background));
  }
}

}  // namespace

ScreenPlace TerminalBackend::screen_place() const {
  // Where the screen was last drawn; nothing of it stands while the size notice does.
  ScreenPlace place;
  place.row = layout_.row_offset;
  place.column = layout_.column_offset;
  place.shown = state_ == State::kActive && layout_.fits;
  return place;
}

TerminalBackend::~TerminalBackend() {
  release();
  if (screen_ != nullptr) {
    delscreen(screen_);
    screen_ = nullptr;
  }
}

void TerminalBackend::probe(PcMachine& pc) {
  facts_ = read_terminal_facts();
  const TerminalFacts& facts = facts_;
  const bool usable =
      facts.input_is_terminal && facts.output_is_terminal && facts.type_known && facts.addressable;
  pc.equipment = static_cast<uint16_t>((pc.equipment & ~kEquipmentVideoMask) | kEquipmentColour80);
  if (!usable) {
    pc.video_mode = kModeNoTerminal;
    pc.columns = kNarrowColumns;
  } else if (facts.height < kMinimumRows || facts.width < kMinimumColumns) {
    pc.video_mode = kModeNarrowText;
    pc.columns = kNarrowColumns;
  } else if (facts.colours < kEightColours) {
    pc.video_mode = kModeMonochromeText;
    pc.columns = kScreenColumns;
    pc.equipment =
        static_cast<uint16_t>((pc.equipment & ~kEquipmentVideoMask) | kEquipmentMonochrome);
  } else {
    pc.video_mode = kModeColourText;
    pc.columns = kScreenColumns;
  }
  if ((usable && facts.mouse_key) || console_mouse_daemon_running()) {
    pc.mouse_vector_segment = kMouseDriverSegment;
    pc.mouse_vector_offset = kMouseDriverOffset;
    pc.mouse_vector_target = kMouseDriverEntryByte;
  } else {
    pc.mouse_vector_segment = 0;
    pc.mouse_vector_offset = 0;
    pc.mouse_vector_target = kIretOpcode;
  }
  pc.ticks = ticks_now();
}

void TerminalBackend::explain_refusal() const {
  const std::string reason = refusal_reason(facts_);
  if (reason.empty()) return;
  // The lines of text need none of what the full screens need of a terminal. The reason
  // may name TERM's value: its control bytes are shown, not sent.
  std::fprintf(stderr, "%s; krondal --text asks the same as lines of text\n",
               without_control_bytes(reason).c_str());
  std::fflush(stderr);
}

bool TerminalBackend::start() {
  if (state_ == State::kActive) return true;
  if (state_ == State::kFailed) return false;
  if (state_ == State::kReleased) {
    // Back from release: curses takes the screen again at the next refresh.
    reset_prog_mode();
    keyboard_.resume();
    set_crash_reset(STDOUT_FILENO, exit_bytes_.data(), exit_bytes_.size(), STDIN_FILENO,
                    shell_modes_);
    install_signal_handlers();
    state_ = State::kActive;
    clearok(stdscr, TRUE);
    handed_valid_ = false;
    refresh_due_ = true;
    // Resized meanwhile: what curses holds stands where the screen no longer does.
    if (take_window_size() && shown_ != nullptr) {
      werase(stdscr);
      draw_window(*shown_);
    }
    return true;
  }
  // Only the character classes: numbers are formatted with a "." whatever the locale.
  utf8_ = use_terminal_ctype();
  tcgetattr(STDIN_FILENO, &shell_modes_);
  set_escdelay(kEscapeDelayMs);
  // The size is the window's, whatever LINES and COLUMNS say.
  use_env(FALSE);
  use_tioctl(TRUE);
  // The handlers go in first: curses then installs none of its own (its interrupt handler
  // would end the program with status 1), and leaves the stop signal alone instead of
  // ignoring it for the length of every refresh.
  install_signal_handlers();
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    restore_signal_handlers();
    state_ = State::kFailed;
    return false;
  }
  set_term(screen_);
  watch_resizes();               // curses' own handler is in place now
  set_escdelay(kEscapeDelayMs);  // this screen's own delay, whatever ESCDELAY says
  // A refresh goes out whole: keys that are waiting are read after it, not looked for in
  // the middle of it.
  typeahead(-1);
  raw();
  noecho();
  nonl();
  // No meta(): curses takes eight-bit input as the line modes give it, and switching the
  // terminal's meta mode on would make Alt send eight-bit characters instead of Esc and the
  // key, and stay on after the end (curses never switches it off).
  intrflush(stdscr, FALSE);
  nodelay(stdscr, TRUE);
  keyboard_.set_screen_cells(&report_cells_);
  keyboard_.start(utf8_);
  colour_depth_ = kNoColours;
  // Without start_color curses sends no colour at all, not even the terminal's own pair.
  if (!no_colour_requested(std::getenv(kNoColourVariable)) && has_colors() && start_color() == OK) {
    colour_depth_ = colour_depth(COLORS, COLOR_PAIRS);
    first_pair_ = first_colour_pair(colour_depth_, COLOR_PAIRS);
    if (colour_depth_ != kNoColours) init_colour_pairs(colour_depth_, first_pair_);
  }
  take_keyboard_signals();
  exit_bytes_ = full_screen_exit_bytes();
  exit_bytes_ += keyboard_.exit_bytes();
  set_crash_reset(STDOUT_FILENO, exit_bytes_.data(), exit_bytes_.size(), STDIN_FILENO,
                  shell_modes_);
  // Until curses has once taken the terminal back from the shell it writes each refresh out
  // in pieces, one write at every cursor movement; after that, in one. Leaving full-screen
  // mode and taking it again at once, before anything is drawn, gets the one write from the
  // first refresh on.
  endwin();
  doupdate();
  keyboard_.resume();  // the end switched the keypad out of application mode
  state_ = State::kActive;
  handed_valid_ = false;
  take_window_size();
  return true;
}

bool TerminalBackend::take_window_size() {
  // Curses keeps the size it started with: the window's own is asked for here.
  int rows = 0;
  int columns = 0;
  if (window_size(STDOUT_FILENO, &rows, &columns) && is_term_resized(rows, columns)) {
    resize_term(rows, columns);
  }
  getmaxyx(stdscr, rows, columns);
  const bool changed = rows != layout_.window_rows || columns != layout_.window_columns;
  layout_ = lay_out_screen(rows, columns);
  return changed;
}

void TerminalBackend::take_keyboard_signals() {
  struct termios modes = {};
  if (tcgetattr(STDIN_FILENO, &modes) != 0) return;
  modes.c_lflag |= ISIG;
  modes.c_cc[VINTR] = kInterruptCharacter;
  modes.c_cc[VSUSP] = kStopCharacter;
  modes.c_cc[VQUIT] = _POSIX_VDISABLE;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &modes);
  // Curses puts these modes back whenever it takes the terminal again.
  def_prog_mode();
}

void TerminalBackend::draw(const PcMachine& pc) {
  const int depth =
      (pc.equipment & kEquipmentVideoMask) == kEquipmentMonochrome ? kNoColours : colour_depth_;
  const int page = pc.active_page < kDisplayPages ? pc.active_page : 0;
  // A cleared window (a resize, a redraw) has lost every cell it was handed.
  if (is_cleared(stdscr) || depth != handed_depth_) handed_valid_ = false;
  for (int row = 0; row < kScreenRows; ++row) {
    // Most rows are as they were: one comparison of the whole row passes them by.
    if (handed_valid_ &&
        std::memcmp(handed_[row], pc.video[page][row], sizeof(handed_[row])) == 0) {
      continue;
    }
    draw_row(row, pc.video[page][row], depth);
  }
  wattr_set(stdscr, A_NORMAL, 0, nullptr);
  handed_valid_ = true;
  handed_depth_ = depth;
  place_cursor(pc);
}

void TerminalBackend::draw_window(const PcMachine& pc) {
  if (layout_.fits) {
    draw(pc);
    return;
  }
  werase(stdscr);
  draw_size_notice();
}

void TerminalBackend::draw_size_notice() {
  handed_valid_ = false;  // the screen's cells are gone from the window
  wattr_set(stdscr, A_NORMAL, 0, nullptr);
  const std::vector<NoticeLine> notice = size_notice(layout_.window_rows, layout_.window_columns);
  for (const NoticeLine& line : notice) {
    mvwaddnstr(stdscr, line.row, line.column, line.text.c_str(),
               static_cast<int>(line.text.size()));
  }
  // Hidden, the cursor shows screen readers where the notice starts.
  if (!notice.empty()) wmove(stdscr, notice.front().row, notice.front().column);
  cursor_visibility_ = kCursorInvisible;
  if (!isendwin()) curs_set(kCursorInvisible);
}

bool TerminalBackend::handed_already(int row, int column, const Cell& cell) const {
  const Cell& handed = handed_[row][column];
  return handed_valid_ && handed.character == cell.character && handed.attribute == cell.attribute;
}

void TerminalBackend::draw_row(int row, const Cell* cells, int depth) {
  int column = 0;
  while (column < kScreenColumns) {
    if (handed_already(row, column, cells[column])) {
      ++column;
      continue;
    }
    column = draw_run(row, column, cells, depth);
  }
}

int TerminalBackend::draw_run(int row, int start, const Cell* cells, int depth) {
  const uint8_t attribute = cells[start].attribute;
  wchar_t glyphs[kScreenColumns];
  char printable[kScreenColumns];  // the same run, while it is printable ASCII only
  bool all_printable = true;
  int length = 0;
  int column = start;
  while (column < kScreenColumns && cells[column].attribute == attribute &&
         !handed_already(row, column, cells[column])) {
    const uint8_t character = cells[column].character;
    const wchar_t glyph = utf8_ ? static_cast<wchar_t>(cp437_glyph(character))
                                : static_cast<wchar_t>(cp437_ascii_stand_in(character));
    all_printable = all_printable && glyph >= kFirstPrintableAscii && glyph <= kLastPrintableAscii;
    printable[length] = static_cast<char>(glyph);
    glyphs[length++] = glyph;
    handed_[row][column] = cells[column];
    ++column;
  }
  const CellStyle style = cell_style(attribute, depth, first_pair_);
  attr_t attributes = A_NORMAL;
  if (style.bold) attributes |= A_BOLD;
  if (style.reverse) attributes |= A_REVERSE;
  if (style.underline) attributes |= A_UNDERLINE;
  wattr_set(stdscr, attributes, static_cast<short>(style.pair), nullptr);
  // The lower right cell cannot move the cursor on; curses still stores the glyph.
  // Curses stores the same cells either way; the narrow call skips its wide-character
  // checks, and most runs (the text of menus and forms) are plain ASCII.
  const int window_row = row + layout_.row_offset;
  const int window_column = start + layout_.column_offset;
  if (all_printable) {
    mvwaddnstr(stdscr, window_row, window_column, printable, length);
  } else {
    mvwaddnwstr(stdscr, window_row, window_column, glyphs, length);
  }
  return column;
}

void TerminalBackend::place_cursor(const PcMachine& pc) {
  const int page = pc.active_page < kDisplayPages ? pc.active_page : 0;
  const CursorPosition& at = pc.cursor[page];
  int visibility = cursor_visibility(pc.cursor_start, pc.cursor_end);
  int row = at.row;
  int column = at.column;
  if (visibility == kCursorInvisible) {
    // Hidden, it still shows screen readers where the bar or the entry is.
    const CursorTarget& target = pc.cursor_target;
    if (target.set && target.page == page) {
      row = target.row;
      column = target.column;
    }
  }
  if (row >= kScreenRows || column >= kScreenColumns) {
    visibility = kCursorInvisible;
  } else {
    wmove(stdscr, row + layout_.row_offset, column + layout_.column_offset);
  }
  // Taken back from the shell, the terminal enters full-screen mode only at the next
  // refresh, and the normal screen keeps the cursor it had then: the shape waits for it.
  cursor_visibility_ = visibility;
  if (!isendwin()) curs_set(visibility);
}

void TerminalBackend::present(PcMachine& pc) {
  shown_ = &pc;
  end_on_signal();
  if (!start()) return;
  // Until a resize has settled the window stays as it is: the redraw then shows this too.
  if (resize_.pending()) return;
  draw_window(pc);
  wrefresh(stdscr);
  refresh_due_ = false;
  curs_set(cursor_visibility_);
}

void TerminalBackend::redraw_all() {
  if (state_ != State::kActive || shown_ == nullptr) return;
  take_window_size();  // the window may have been resized while the shell had it
  // Cleared whole: the screen may stand elsewhere in the window now.
  wclear(stdscr);
  handed_valid_ = false;
  draw_window(*shown_);
  wrefresh(stdscr);
  refresh_due_ = false;
  curs_set(cursor_visibility_);
}

void TerminalBackend::suspend() {
  keyboard_.stop();
  curs_set(kCursorNormal);
  endwin();
  std::fflush(stdout);
  stop_process();
  reset_prog_mode();
  keyboard_.resume();
  redraw_all();
}

void TerminalBackend::drain_input(PcMachine& pc, bool bytes_waiting) {
  report_cells_.place_screen(screen_place());  // where the reports read now fall
  if (keyboard_.take_input(pc, bytes_waiting)) resize_.note(keyboard_sources_.now_ms());
  if (resize_.pending()) settle_resize(pc, keyboard_sources_.now_ms());
}

void TerminalBackend::settle_resize(const PcMachine& pc, int64_t now_ms) {
  if (!resize_.take_settled(now_ms)) return;
  take_window_size();
  // One clear and every cell once: the terminal may have moved, cut or wrapped what it
  // showed.
  wclear(stdscr);
  handed_valid_ = false;
  draw_window(pc);
  wrefresh(stdscr);
  refresh_due_ = false;
  curs_set(cursor_visibility_);
}

int TerminalBackend::wait_limit_ms() {
  const int keyboard = keyboard_.wait_limit_ms();
  if (!resize_.pending()) return keyboard;
  const int resize = resize_.wait_limit_ms(keyboard_sources_.now_ms());
  return keyboard < 0 || resize < keyboard ? resize : keyboard;
}

void TerminalBackend::poll_keys(PcMachine& pc, bool wait) {
  // Keys already in the buffer need no wait (unless they are being held): only what else is
  // there is taken.
  if (!pc.keys.empty() && !holding_keys()) wait = false;
  for (;;) {
    end_on_signal();
    if (!start()) {
      // No terminal to read from: no key can ever come.
      if (wait) end_program(kSignalStatusBase + SIGHUP);
      return;
    }
    if (!wait) {
      drain_input(pc, false);
      return;
    }
    if (refresh_due_) {
      // Taken back from the shell: the screen shows again before the wait.
      wrefresh(stdscr);
      refresh_due_ = false;
    }
    // Otherwise the screen and the cursor are as the last present() left them. The wait
    // finds keys that are already waiting at once; it ends early only for a lone Esc or a
    // bell that is due, and at a signal (a resize among them): idle, it makes no call.
    struct pollfd input = {STDIN_FILENO, POLLIN, 0};
    const int ready = wait_for_input(&input, wait_limit_ms());
    if (ready > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      // The terminal hung up: end as the hang-up signal would.
      end_program(kSignalStatusBase + SIGHUP);
    }
    // After a stop the shell has had the terminal: what the poll found may be gone.
    const bool given_away = end_on_signal();
    if (state_ != State::kActive) continue;
    drain_input(pc, ready > 0 && (input.revents & POLLIN) != 0 && !given_away);
    if (!pc.keys.empty() && !holding_keys()) return;
  }
}

void TerminalBackend::update_ticks(PcMachine& pc) {
  end_on_signal();
  // Keys typed during a busy wait go into the keyboard buffer as they arrive, as the
  // keyboard interrupt puts them there: an Esc and a key typed after it stay two keys
  // instead of meeting in the input queue, where they would read as Alt with the key.
  if (state_ == State::kActive) drain_input(pc, false);
  uint32_t now = ticks_now();
  if (now == pc.ticks) {
    // A busy wait reads the clock over and over for a count that changes every 55 ms:
    // sleep until the next tick begins, or a key or a signal comes, instead.
    const int64_t left = nanoseconds_to_next_tick();
    const struct timespec timeout = {static_cast<time_t>(left / kNanosecondsPerSecond),
                                     static_cast<long>(left % kNanosecondsPerSecond)};
    struct pollfd input = {STDIN_FILENO, POLLIN, 0};
    const nfds_t watched = state_ == State::kActive ? 1 : 0;
    const int ready = ppoll(&input, watched, &timeout, nullptr);
    if (ready > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      // The terminal hung up: end as the hang-up signal would.
      end_program(kSignalStatusBase + SIGHUP);
    }
    const bool given_away = end_on_signal();
    if (ready > 0 && state_ == State::kActive) {
      drain_input(pc, (input.revents & POLLIN) != 0 && !given_away);
    }
    now = ticks_now();
  }
  pc.ticks = now;
}

void TerminalBackend::beep() {
  if (state_ == State::kActive) keyboard_.beep();
}

void TerminalBackend::release() {
  if (state_ != State::kActive) return;
  keyboard_.stop();
  curs_set(kCursorNormal);
  endwin();
  std::fflush(stdout);
  clear_crash_reset();
  restore_signal_handlers();
  state_ = State::kReleased;
}

bool TerminalBackend::end_on_signal() {
  const int signal_number = pending_end_signal();
  if (signal_number != 0) end_program(kSignalStatusBase + signal_number);
  if (state_ != State::kActive) return false;
  if (take_stop_request()) {
    suspend();
    return true;
  }
  if (take_continue_notice()) {
    // Stopped and continued from outside: the shell has had the terminal meanwhile.
    reset_prog_mode();
    keyboard_.resume();
    redraw_all();
    return true;
  }
  return false;
}

void TerminalBackend::end_program(int status) {
  release();
  // Nothing else is flushed or closed: the program ends as it stands.
  _exit(status);
}
