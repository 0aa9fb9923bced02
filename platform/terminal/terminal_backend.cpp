#include "platform/terminal/terminal_backend.h"

#include <langinfo.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cwchar>

#define NCURSES_NOMACROS
#include <curses.h>

#include "platform/bios.h"
#include "platform/terminal/bios_clock.h"
#include "platform/terminal/colours.h"
#include "platform/terminal/cp437.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/signals.h"
#include "platform/terminal/terminal_facts.h"

namespace {

constexpr int kEscapeDelayMs = 25;       // how long an Esc waits for the rest of a key
constexpr int kKeyPollIntervalMs = 100;  // a key wait looks at signals this often
constexpr int kSignalStatusBase = 128;
constexpr int kMinimumRows = kScreenRows;
constexpr int kMinimumColumns = kScreenColumns;
constexpr uint8_t kNarrowColumns = 40;
constexpr uint8_t kEscCharacter = 27;
constexpr long kClockRestNs = 1000000;  // 1 ms

// Cursor shape: bit 5 or 6 of the start line hides it (kCursorHiddenMask; the kit ORs in
// 0x30 to hide); so does a start line below the end line, as on a VGA. A cursor of four
// lines or more is a block.
constexpr uint8_t kCursorLineMask = 0x1F;
constexpr int kBlockCursorLines = 4;
constexpr int kCursorInvisible = 0;
constexpr int kCursorNormal = 1;
constexpr int kCursorBlock = 2;

bool locale_is_utf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

int cursor_visibility(uint8_t start, uint8_t end) {
  if ((start & kCursorHiddenMask) != 0) return kCursorInvisible;
  const int first = start & kCursorLineMask;
  const int last = end & kCursorLineMask;
  if (first > last) return kCursorInvisible;
  return last - first + 1 >= kBlockCursorLines ? kCursorBlock : kCursorNormal;
}

// Binds the application-keypad sequences to codes of their own: terminal types name only
// some of them (the corners and the centre), or name the others with codes of their own
// making, so every one is bound afresh.
void bind_keypad_sequences() {
  for (int i = 0; kKeypadFinals[i] != '\0'; ++i) {
    const char sequence[] = {'\033', 'O', kKeypadFinals[i], '\0'};
    if (key_defined(sequence) != 0) define_key(sequence, 0);
    define_key(sequence, static_cast<int>(kKeypadCodeBase) + i);
  }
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

TerminalBackend::~TerminalBackend() {
  release();
  if (screen_ != nullptr) {
    delscreen(screen_);
    screen_ = nullptr;
  }
}

void TerminalBackend::probe(PcMachine& pc) {
  const TerminalFacts facts = read_terminal_facts();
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

bool TerminalBackend::start() {
  if (state_ == State::kActive) return true;
  if (state_ == State::kFailed) return false;
  if (state_ == State::kReleased) {
    // Back from release: curses takes the screen again at the next refresh.
    reset_prog_mode();
    install_end_signal_handlers();
    state_ = State::kActive;
    clearok(stdscr, TRUE);
    return true;
  }
  // Only the character classes: numbers are formatted with a "." whatever the locale.
  std::setlocale(LC_CTYPE, "");
  utf8_ = locale_is_utf8();
  set_escdelay(kEscapeDelayMs);
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    state_ = State::kFailed;
    return false;
  }
  set_term(screen_);
  set_escdelay(kEscapeDelayMs);  // this screen's own delay, whatever ESCDELAY says
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  // No meta(): curses takes eight-bit input as the line modes give it, and switching the
  // terminal's meta mode on would make Alt send eight-bit characters instead of Esc and the
  // key, and stay on after the end (curses never switches it off).
  intrflush(stdscr, FALSE);
  nodelay(stdscr, TRUE);
  bind_keypad_sequences();
  colour_depth_ = kNoColours;
  if (has_colors() && start_color() == OK) {
    colour_depth_ = colour_depth(COLORS, COLOR_PAIRS);
    first_pair_ = first_colour_pair(colour_depth_, COLOR_PAIRS);
    if (colour_depth_ != kNoColours) init_colour_pairs(colour_depth_, first_pair_);
  }
  install_end_signal_handlers();
  state_ = State::kActive;
  return true;
}

void TerminalBackend::draw(const PcMachine& pc) {
  const int depth =
      (pc.equipment & kEquipmentVideoMask) == kEquipmentMonochrome ? kNoColours : colour_depth_;
  const int page = pc.active_page < kDisplayPages ? pc.active_page : 0;
  int rows = 0;
  int columns = 0;
  getmaxyx(stdscr, rows, columns);
  if (rows > kScreenRows) rows = kScreenRows;
  if (columns > kScreenColumns) columns = kScreenColumns;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const Cell& cell = pc.video[page][row][column];
      const CellStyle style = cell_style(cell.attribute, depth, first_pair_);
      attr_t attributes = A_NORMAL;
      if (style.bold) attributes |= A_BOLD;
      if (style.reverse) attributes |= A_REVERSE;
      if (style.underline) attributes |= A_UNDERLINE;
      wchar_t text[2] = {0, 0};
      text[0] = utf8_ ? static_cast<wchar_t>(cp437_glyph(cell.character))
                      : static_cast<wchar_t>(cp437_ascii_stand_in(cell.character));
      cchar_t glyph;
      setcchar(&glyph, text, attributes, static_cast<short>(style.pair), nullptr);
      // The lower right cell cannot move the cursor on; curses still stores the glyph.
      mvwadd_wch(stdscr, row, column, &glyph);
    }
  }
  place_cursor(pc);
}

void TerminalBackend::place_cursor(const PcMachine& pc) {
  const int page = pc.active_page < kDisplayPages ? pc.active_page : 0;
  const CursorPosition& at = pc.cursor[page];
  int rows = 0;
  int columns = 0;
  getmaxyx(stdscr, rows, columns);
  int visibility = cursor_visibility(pc.cursor_start, pc.cursor_end);
  if (at.row >= rows || at.column >= columns || at.row >= kScreenRows ||
      at.column >= kScreenColumns) {
    visibility = kCursorInvisible;
  } else {
    wmove(stdscr, at.row, at.column);
  }
  curs_set(visibility);
}

void TerminalBackend::present(PcMachine& pc) {
  end_on_signal();
  if (!start()) return;
  draw(pc);
  wrefresh(stdscr);
}

void TerminalBackend::drain_input(PcMachine& pc) {
  for (;;) {
    wint_t code = 0;
    int result = wget_wch(stdscr, &code);
    if (result == ERR) return;
    if (result == KEY_CODE_YES && code == KEY_RESIZE) {
      wclear(stdscr);
      draw(pc);
      wrefresh(stdscr);
      continue;
    }
    TerminalKey key = {result == KEY_CODE_YES, static_cast<uint32_t>(code), false};
    if (!key.function_key && code == kEscCharacter) {
      // Alt sends Esc and the key together: a key that is there at once belongs to it.
      wint_t next = 0;
      const int next_result = wget_wch(stdscr, &next);
      if (next_result == OK) {
        Key pair;
        if (decode_terminal_key({false, static_cast<uint32_t>(next), true}, &pair)) {
          pc.keys.push_back(pair);
          continue;
        }
      }
      Key esc;
      if (decode_terminal_key(key, &esc)) pc.keys.push_back(esc);
      if (next_result == ERR) return;
      key = {next_result == KEY_CODE_YES, static_cast<uint32_t>(next), false};
      if (key.function_key && next == KEY_RESIZE) {
        wclear(stdscr);
        draw(pc);
        wrefresh(stdscr);
        continue;
      }
    }
    Key pair;
    if (decode_terminal_key(key, &pair)) pc.keys.push_back(pair);
  }
}

void TerminalBackend::poll_keys(PcMachine& pc, bool wait) {
  for (;;) {
    end_on_signal();
    if (!start()) {
      // No terminal to read from: no key can ever come.
      if (wait) end_program(kSignalStatusBase + SIGHUP);
      return;
    }
    drain_input(pc);
    if (!wait || !pc.keys.empty()) return;
    wrefresh(stdscr);  // the cursor stands where the model has it while waiting
    struct pollfd input = {STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&input, 1, kKeyPollIntervalMs);
    if (ready > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      // The terminal hung up: end as the hang-up signal would.
      end_program(kSignalStatusBase + SIGHUP);
    }
  }
}

void TerminalBackend::update_ticks(PcMachine& pc) {
  end_on_signal();
  // Keys typed during a busy wait go into the keyboard buffer as they arrive, as the
  // keyboard interrupt puts them there: an Esc and a key typed after it stay two keys
  // instead of meeting in the input queue, where they would read as Alt with the key.
  if (state_ == State::kActive) drain_input(pc);
  const uint32_t now = ticks_now();
  if (now == pc.ticks) {
    // A busy wait reads the clock over and over; a moment's rest between reads keeps it
    // from holding a processor at full load for nothing (a tick is 55 ms long).
    const struct timespec rest = {0, kClockRestNs};
    nanosleep(&rest, nullptr);
  }
  pc.ticks = now;
}

void TerminalBackend::beep() {
  if (state_ == State::kActive) {
    ::beep();
  }
}

void TerminalBackend::release() {
  if (state_ != State::kActive) return;
  curs_set(kCursorNormal);
  endwin();
  std::fflush(stdout);
  restore_end_signal_handlers();
  state_ = State::kReleased;
}

void TerminalBackend::end_on_signal() {
  const int signal_number = pending_end_signal();
  if (signal_number != 0) end_program(kSignalStatusBase + signal_number);
}

void TerminalBackend::end_program(int status) {
  release();
  // Nothing else is flushed or closed: the program ends as it stands.
  _exit(status);
}
