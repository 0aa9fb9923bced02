// The terminal backend in a real terminal emulator: terminal_check runs in a pseudo-terminal
// and the tests read the emulator's cells.
#include "platform/terminal/terminal_backend.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/testing/pty_harness.h"
#include "platform/testing/screen_picture.h"

namespace {

constexpr int kGlyphRow = 1;
constexpr int kGlyphColumn = 4;
constexpr int kSampleRow = 18;
constexpr int kSampleStride = 6;  // four cells and a gap of two
constexpr int kLastKeyRow = 20;
constexpr int kKeyHistoryRow = 21;
constexpr int kCursorRow = 22;
constexpr int kCursorColumn = 10;

PtyOptions check_options(const std::string& term = "xterm-256color", int rows = 25,
                         int columns = 80) {
  PtyOptions options;
  options.argv = {TERMINAL_CHECK_PATH};
  options.term = term;
  options.rows = rows;
  options.columns = columns;
  return options;
}

// Starts terminal_check and waits for its first screen.
void start_check(PtyTerminal& terminal, const PtyOptions& options) {
  ASSERT_TRUE(terminal.start(options));
  ASSERT_TRUE(terminal.wait_for_text("F10 ends")) << terminal.output();
}

std::string last_key_text(int count, const std::string& pair) {
  return "key " + std::to_string(count) + ": " + pair;
}

bool row_starts_with(const PtyTerminal& terminal, int row, const std::string& text) {
  return terminal.row_text(row).compare(0, text.size(), text) == 0;
}

bool console_mouse_daemon() {
  struct stat status = {};
  return stat("/dev/gpmctl", &status) == 0;
}

TEST(TerminalBackendTest, EveryByteShowsAsItsGlyph) {
  PtyTerminal terminal;
  start_check(terminal, check_options());
  for (int byte = 0; byte < 256; ++byte) {
    const TermCell cell = terminal.cell(kGlyphRow + byte / 16, kGlyphColumn + byte % 16);
    EXPECT_EQ(cell.character, cp437_glyph(static_cast<uint8_t>(byte))) << byte;
  }
  // The picture as a person sees it, for the lines of the box characters.
  EXPECT_EQ(terminal.text(kGlyphRow + 0xC, kGlyphColumn, 16), "└┴┬├─┼╞╟╚╔╩╦╠═╬╧");
  EXPECT_EQ(terminal.text(kGlyphRow + 0x0, kGlyphColumn, 16), " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼");
  EXPECT_EQ(terminal.cell(24, 79).character, U'╝');  // the last cell too
  // Nothing but the glyphs went out: no byte of a cell was sent as a control character.
  for (char c : terminal.output()) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte >= 0x20 || byte == 0x1B || byte == '\r' || byte == '\n' || byte == '\b' ||
                byte == 0x07 || byte == 0x0F || byte == 0x0E)
        << "control byte " << +byte;
  }
}

TEST(TerminalBackendTest, WithoutAUtf8LocaleGlyphsBecomeAsciiStandIns) {
  PtyOptions options = check_options();
  options.environment = {"LANG=C"};
  PtyTerminal terminal;
  start_check(terminal, options);
  EXPECT_EQ(terminal.text(kGlyphRow + 0xC, kGlyphColumn, 16), "++++-++++++++-++");
  EXPECT_EQ(terminal.text(kGlyphRow + 0x4, kGlyphColumn, 16), "@ABCDEFGHIJKLMNO");
  EXPECT_EQ(terminal.text(kGlyphRow + 0x8, kGlyphColumn, 16), "????????????????");
}

TEST(TerminalBackendTest, AUtf8LocaleTheSystemLacksStillGetsTheGlyphs) {
  // C.UTF-8 stands in for a UTF-8 locale that is named but not installed; a locale
  // installed here draws the same glyphs.
  const std::vector<std::string> kEnvironments[] = {
      {"LANG=en_US.UTF-8"}, {"LANG=C", "LC_CTYPE=de_DE.utf8"}, {"LC_ALL=xx_XX.UTF-8"}};
  for (const auto& environment : kEnvironments) {
    SCOPED_TRACE(environment.back());
    PtyOptions options = check_options();
    options.environment = environment;
    PtyTerminal terminal;
    start_check(terminal, options);
    EXPECT_EQ(terminal.text(kGlyphRow + 0xC, kGlyphColumn, 16), "└┴┬├─┼╞╟╚╔╩╦╠═╬╧");
    EXPECT_EQ(terminal.text(kGlyphRow + 0x0, kGlyphColumn, 16), " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼");
  }
}

TEST(TerminalBackendTest, TheWindowsSizeCountsNotLinesAndColumns) {
  const std::vector<std::string> kEnvironments[] = {
      {"LINES=24", "COLUMNS=80"}, {"LINES=30", "COLUMNS=100"}, {"LINES=10", "COLUMNS=20"}};
  for (const auto& environment : kEnvironments) {
    SCOPED_TRACE(environment[0] + " " + environment[1]);
    PtyOptions options = check_options();
    options.environment = environment;
    PtyTerminal terminal;
    start_check(terminal, options);
    EXPECT_EQ(terminal.cell(24, 79).character, U'╝');  // the last row and column are drawn
    EXPECT_EQ(terminal.text(kGlyphRow + 0xC, kGlyphColumn, 16), "└┴┬├─┼╞╟╚╔╩╦╠═╬╧");
  }
}

TEST(TerminalBackendTest, AttributesComeOutInTheTerminalsColours) {
  const struct {
    const char* term;
    int sample;  // index into the program's samples 07 70 0F 1E 4F 01 8A
    int foreground;
    int background;
    bool bold;
    bool reverse;
    bool underline;
  } kCases[] = {
      {"xterm-256color", 0, 7, 0, false, false, false},   // light grey on black
      {"xterm-256color", 1, 0, 7, false, false, false},   // black on light grey
      {"xterm-256color", 2, 15, 0, false, false, false},  // white
      {"xterm-256color", 3, 11, 4, false, false, false},  // yellow on blue
      {"xterm-256color", 4, 15, 1, false, false, false},  // white on red
      {"xterm-256color", 6, 10, 0, false, false, false},  // blinking light green: steady
      {"xterm", 2, 7, 0, true, false, false},             // 8 colours: intensity is bold
      {"xterm", 3, 3, 4, true, false, false},
      {"vt100", 0, -1, -1, false, false, false},  // no colours: the monochrome reading
      {"vt100", 1, -1, -1, false, true, false},
      {"vt100", 2, -1, -1, true, false, false},
      {"vt100", 5, -1, -1, false, false, true},
  };
  std::string running;
  PtyTerminal* terminal = nullptr;
  // A blank of attribute 7 is black too, not the terminal's own background.
  constexpr int kBlankRow = 24;
  std::vector<std::unique_ptr<PtyTerminal>> terminals;
  for (const auto& c : kCases) {
    if (running != c.term) {
      terminals.push_back(std::make_unique<PtyTerminal>());
      terminal = terminals.back().get();
      start_check(*terminal, check_options(c.term));
      running = c.term;
    }
    const std::string what = std::string(c.term) + " sample " + std::to_string(c.sample);
    for (int i = 0; i < 4; ++i) {
      const TermCell cell = terminal->cell(kSampleRow, c.sample * kSampleStride + i);
      EXPECT_EQ(cell.character, U'X') << what;
      EXPECT_EQ(cell.foreground, c.foreground) << what;
      EXPECT_EQ(cell.background, c.background) << what;
      EXPECT_EQ(cell.bold, c.bold) << what;
      EXPECT_EQ(cell.reverse, c.reverse) << what;
      EXPECT_EQ(cell.underline, c.underline) << what;
      EXPECT_FALSE(cell.blink) << what;
    }
    if (c.sample == 0) {
      const TermCell blank = terminal->cell(kBlankRow, 40);
      EXPECT_EQ(blank.character, U' ');
      EXPECT_EQ(blank.background, c.background) << what;
    }
  }
}

TEST(TerminalBackendTest, StartUpFindsTheModeWithoutTouchingTheTerminal) {
  const struct {
    const char* term;
    int rows;
    int columns;
    const char* found;  // the title's words, or the line of a program that cannot start
  } kCases[] = {
      {"xterm-256color", 25, 80, "mode 3"},
      {"xterm-256color", 30, 100, "mode 3"},
      {"vt100", 25, 80, "mode 7"},
      {"xterm-256color", 25, 60, "not a text mode: 1\r\n"},
      {"xterm-256color", 24, 80, "not a text mode: 1\r\n"},
      {"no-such-terminal", 25, 80, "not a text mode: 4\r\n"},
      {"", 25, 80, "not a text mode: 4\r\n"},
  };
  for (const auto& c : kCases) {
    const std::string what =
        std::string(c.term) + " " + std::to_string(c.columns) + "x" + std::to_string(c.rows);
    PtyTerminal terminal;
    ASSERT_TRUE(terminal.start(check_options(c.term, c.rows, c.columns)));
    const std::string found = c.found;
    if (found.rfind("not a text mode", 0) == 0) {
      ASSERT_TRUE(terminal.wait_exit()) << what;
      EXPECT_EQ(terminal.exit_code(), 13) << what;
      // Only the program's own line reached the terminal: no mode switch, no clearing.
      EXPECT_EQ(terminal.output(), found) << what;
      EXPECT_TRUE(terminal.modes_restored()) << what;
    } else {
      EXPECT_TRUE(terminal.wait_for_text(found)) << what << terminal.row_text(0);
    }
  }
}

TEST(TerminalBackendTest, WithoutATerminalTheModeIsNotText) {
  DetachedRun run;
  ASSERT_TRUE(run_without_terminal(check_options(), &run));
  EXPECT_EQ(run.exit_code, 13);
  EXPECT_EQ(run.standard_output, "not a text mode: 4\n");
  EXPECT_EQ(run.standard_error, "");
}

TEST(TerminalBackendTest, MouseDriverFollowsTheTerminalsMouseKey) {
  PtyTerminal with_mouse;
  start_check(with_mouse, check_options("xterm-256color"));
  EXPECT_TRUE(with_mouse.screen_contains("mouse yes"));
  if (console_mouse_daemon()) GTEST_SKIP() << "the console mouse daemon runs here";
  PtyTerminal without_mouse;
  start_check(without_mouse, check_options("vt100"));
  EXPECT_TRUE(without_mouse.screen_contains("mouse no"));
}

TEST(TerminalBackendTest, KeysArriveAsBiosPairs) {
  struct KeyCase {
    const char* name;
    std::function<void(PtyTerminal&)> type;
    const char* pair;
  };
  auto key = [](TermKey k, int modifiers = kNoModifier) {
    return [k, modifiers](PtyTerminal& t) { t.press(k, modifiers); };
  };
  auto text = [](const char* s, int modifiers = kNoModifier) {
    return [s, modifiers](PtyTerminal& t) { t.type(s, modifiers); };
  };
  const KeyCase kCases[] = {
      {"a", text("a"), "097/030"},
      {"A", text("A"), "065/030"},
      {"1", text("1"), "049/002"},
      {"space", text(" "), "032/057"},
      {"Enter", key(TermKey::kEnter), "013/028"},
      {"Tab", key(TermKey::kTab), "009/015"},
      {"Shift-Tab", key(TermKey::kTab, kShift), "000/015"},
      {"Backspace", key(TermKey::kBackspace), "008/014"},
      {"Up", key(TermKey::kUp), "000/072"},
      {"Down", key(TermKey::kDown), "000/080"},
      {"Left", key(TermKey::kLeft), "000/075"},
      {"Right", key(TermKey::kRight), "000/077"},
      {"Home", key(TermKey::kHome), "000/071"},
      {"End", key(TermKey::kEnd), "000/079"},
      {"PgUp", key(TermKey::kPageUp), "000/073"},
      {"PgDn", key(TermKey::kPageDown), "000/081"},
      {"Ins", key(TermKey::kInsert), "000/082"},
      {"Del", key(TermKey::kDelete), "000/083"},
      {"F1", key(TermKey::kF1), "000/059"},
      {"F6", key(TermKey::kF6), "000/064"},
      {"Shift-F2", key(TermKey::kF2, kShift), "000/085"},
      // libvterm's keypad sends its application codes, as a keypad without Num Lock does.
      {"keypad 7", key(TermKey::kKeypad7), "000/071"},
      {"keypad 8", key(TermKey::kKeypad8), "000/072"},
      {"digit 8", text("8"), "056/009"},
      {"Ctrl-A", text("a", kCtrl), "001/030"},
      // Flow control and the quit key are off: these are keys like any other.
      {"Ctrl-S", text("s", kCtrl), "019/031"},
      {"Ctrl-Q", text("q", kCtrl), "017/016"},
      {"Ctrl-backslash", text("\\", kCtrl), "028/043"},
      {"e acute", text("é"), "130/000"},
      {"Esc", key(TermKey::kEscape), "027/001"},
      {"Alt-x", text("x", kAlt), "000/045"},
      {"Alt-h", text("h", kAlt), "000/035"},
      {"Esc again", key(TermKey::kEscape), "027/001"},
  };
  PtyTerminal terminal;
  start_check(terminal, check_options());
  int count = 0;
  for (const KeyCase& c : kCases) {
    c.type(terminal);
    const std::string expected = last_key_text(++count, c.pair);
    EXPECT_TRUE(terminal.wait_until([&](const PtyTerminal& t) {
      return row_starts_with(t, kLastKeyRow, expected);
    })) << c.name
        << ": " << terminal.row_text(kLastKeyRow);
    if (!row_starts_with(terminal, kLastKeyRow, expected)) return;  // the count is off now
  }
}

TEST(TerminalBackendTest, KeysTypedWhileBusyStayBuffered) {
  PtyTerminal terminal;
  start_check(terminal, check_options());
  terminal.type("w");
  ASSERT_TRUE(terminal.wait_for_text("waiting"));
  terminal.type("b");
  terminal.press(TermKey::kUp);
  terminal.type("c");
  ASSERT_TRUE(terminal.wait_until([](const PtyTerminal& t) {
    return row_starts_with(t, kLastKeyRow, "key 4: 099/046");
  })) << terminal.row_text(kLastKeyRow);
  EXPECT_TRUE(row_starts_with(terminal, kKeyHistoryRow, "119/017 098/048 000/072 099/046"))
      << terminal.row_text(kKeyHistoryRow);
}

// An Esc typed during a busy wait, and a letter typed a moment later, are two keys: they
// are taken in as they arrive, not only once the wait is over, when they would look like
// the Esc and letter that a terminal sends together for Alt with the letter.
TEST(TerminalBackendTest, EscAndALetterTypedWhileBusyStayTwoKeys) {
  PtyTerminal terminal;
  start_check(terminal, check_options());
  terminal.type("w");
  ASSERT_TRUE(terminal.wait_for_text("waiting"));
  terminal.press(TermKey::kEscape);
  terminal.wait_idle(300);  // the program is still waiting and sends nothing meanwhile
  terminal.type("c");
  ASSERT_TRUE(terminal.wait_until([](const PtyTerminal& t) {
    return row_starts_with(t, kLastKeyRow, "key 3: 099/046");
  })) << terminal.row_text(kLastKeyRow);
  EXPECT_TRUE(row_starts_with(terminal, kKeyHistoryRow, "119/017 027/001 099/046"))
      << terminal.row_text(kKeyHistoryRow);
}

TEST(TerminalBackendTest, CursorFollowsTheModelAndItsShape) {
  PtyTerminal terminal;
  start_check(terminal, check_options());
  EXPECT_EQ(terminal.cursor_row(), kCursorRow);
  EXPECT_EQ(terminal.cursor_column(), kCursorColumn);
  EXPECT_TRUE(terminal.cursor_visible());
  terminal.press(TermKey::kF8);  // start line 0x30: hidden
  ASSERT_TRUE(terminal.wait_until([](const PtyTerminal& t) { return !t.cursor_visible(); }));
  terminal.press(TermKey::kF8);
  ASSERT_TRUE(terminal.wait_until([](const PtyTerminal& t) { return t.cursor_visible(); }));
  EXPECT_EQ(terminal.cursor_row(), kCursorRow);
  EXPECT_EQ(terminal.cursor_column(), kCursorColumn);
}

TEST(TerminalBackendTest, BeepRingsTheBell) {
  PtyTerminal terminal;
  start_check(terminal, check_options());
  EXPECT_EQ(terminal.bells(), 0);
  terminal.press(TermKey::kF9);
  EXPECT_TRUE(terminal.wait_until([](const PtyTerminal& t) { return t.bells() == 1; }));
}

TEST(TerminalBackendTest, EveryEndGivesTheTerminalBack) {
  const struct {
    const char* name;
    bool busy;   // the signal comes during a long busy wait
    int signal;  // 0: the program ends by a key
    TermKey key;
    int status;
  } kCases[] = {
      {"F10, the normal end", false, 0, TermKey::kF10, 0},
      {"F7, a report after release", false, 0, TermKey::kF7, 3},
      {"SIGTERM", false, SIGTERM, TermKey::kF1, 128 + SIGTERM},
      {"SIGINT", false, SIGINT, TermKey::kF1, 128 + SIGINT},
      {"SIGHUP", false, SIGHUP, TermKey::kF1, 128 + SIGHUP},
      {"SIGTERM in a busy wait", true, SIGTERM, TermKey::kF1, 128 + SIGTERM},
  };
  for (const auto& c : kCases) {
    PtyTerminal terminal;
    start_check(terminal, check_options());
    if (c.busy) {
      terminal.type("W");
      ASSERT_TRUE(terminal.wait_for_text("waiting")) << c.name;
    }
    if (c.signal != 0) {
      ASSERT_TRUE(terminal.send_signal(c.signal)) << c.name;
    } else {
      terminal.press(c.key);
    }
    ASSERT_TRUE(terminal.wait_exit()) << c.name;
    EXPECT_EQ(terminal.exit_code(), c.status) << c.name;
    EXPECT_TRUE(terminal.modes_restored()) << c.name;
    EXPECT_FALSE(terminal.alternate_screen()) << c.name;
    EXPECT_TRUE(terminal.cursor_visible()) << c.name;
  }
}

// The private modes that the program switched on (ESC [ ? n h) and did not switch off again
// by the end. Autowrap (7) and the visible cursor (25) are on in a terminal anyway.
std::vector<int> modes_left_on(const std::string& output) {
  std::vector<int> on;
  const std::string lead = "\033[?";
  for (size_t at = output.find(lead); at != std::string::npos; at = output.find(lead, at + 1)) {
    size_t end = at + lead.size();
    std::vector<int> modes;
    int number = 0;
    while (end < output.size() &&
           (std::isdigit(static_cast<unsigned char>(output[end])) != 0 || output[end] == ';')) {
      if (output[end] == ';') {
        modes.push_back(number);
        number = 0;
      } else {
        number = number * 10 + (output[end] - '0');
      }
      ++end;
    }
    modes.push_back(number);
    if (end >= output.size() || (output[end] != 'h' && output[end] != 'l')) continue;
    for (int mode : modes) {
      std::erase(on, mode);
      if (output[end] == 'h' && mode != 7 && mode != 25) on.push_back(mode);
    }
  }
  return on;
}

// Switching the terminal's meta mode on (1034, which curses never switches off) would leave
// it changed after the end, and makes Alt send eight-bit characters instead of Esc and the
// key.
TEST(TerminalBackendTest, EveryModeSwitchedOnIsSwitchedOffAtTheEnd) {
  PtyTerminal terminal;
  start_check(terminal, check_options("xterm-256color"));
  terminal.press(TermKey::kF10);
  ASSERT_TRUE(terminal.wait_exit());
  EXPECT_EQ(modes_left_on(terminal.output()), std::vector<int>{});
}

TEST(TerminalBackendTest, AReportAfterReleaseStaysReadable) {
  PtyTerminal terminal;
  start_check(terminal, check_options());
  terminal.press(TermKey::kF7);
  ASSERT_TRUE(terminal.wait_exit());
  EXPECT_EQ(terminal.exit_code(), 3);
  EXPECT_TRUE(terminal.screen_contains("released"));
  EXPECT_FALSE(terminal.screen_contains("F10 ends"));  // the full-screen page has gone
}

size_t occurrences(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

// Below 80x25 the window shows the notice alone; keys typed meanwhile wait, and act once the
// screen stands whole again, exactly as it was.
TEST(TerminalBackendTest, ASmallWindowShowsOnlyTheNoticeAndTheKeysWaitForTheScreen) {
  PtyTerminal terminal;
  start_check(terminal, check_options());
  const std::vector<std::string> before = screen_picture(terminal);
  const struct {
    int rows;
    int columns;
    const char* size;
  } kSizes[] = {{20, 60, "60x20"}, {25, 79, "79x25"}, {24, 80, "80x24"}};
  const size_t output_before = terminal.output().size();
  for (const auto& size : kSizes) {
    SCOPED_TRACE(size.size);
    terminal.resize(size.rows, size.columns);
    const std::string window = std::string("This window is ") + size.size + ".";
    ASSERT_TRUE(terminal.wait_for_text(window)) << terminal.row_text(size.rows / 2);
    terminal.type("a");
    ASSERT_TRUE(terminal.wait_idle());
    const int top = (size.rows - 2) / 2;
    const std::string needed = "KRONDAL needs a window of at least 80x25.";
    for (int row = 0; row < size.rows; ++row) {
      if (row == top) {
        EXPECT_EQ(terminal.text(row, (size.columns - 41) / 2, 41), needed);
      } else if (row == top + 1) {
        EXPECT_EQ(terminal.text(row, (size.columns - 21) / 2, 21), window);
      } else {
        EXPECT_TRUE(blank_row(terminal, row)) << row << ": " << terminal.row_text(row);
      }
    }
    EXPECT_FALSE(terminal.cursor_visible());
    EXPECT_EQ(terminal.cursor_row(), top);
    EXPECT_EQ(terminal.cursor_column(), (size.columns - 41) / 2);
  }
  terminal.press(TermKey::kF9);  // the bell, once it acts
  ASSERT_TRUE(terminal.wait_idle());
  // Nothing of the screen went out meanwhile, and no key acted.
  EXPECT_EQ(terminal.output().find("terminal check", output_before), std::string::npos);
  EXPECT_EQ(terminal.bells(), 0);
  terminal.resize(25, 80);
  ASSERT_TRUE(terminal.wait_until([](const PtyTerminal& t) {
    return row_starts_with(t, kLastKeyRow, "key 4: 000/067") && t.bells() == 1;
  })) << terminal.row_text(kLastKeyRow);
  const std::vector<std::string> after = screen_picture(terminal);
  for (int row = 0; row < kScreenRows; ++row) {
    if (row == kLastKeyRow || row == kKeyHistoryRow) continue;
    EXPECT_EQ(after[row], before[row]) << row;
  }
  EXPECT_TRUE(row_starts_with(terminal, kKeyHistoryRow, "097/030 097/030 097/030 000/067"));
  EXPECT_EQ(terminal.cursor_row(), kCursorRow);
  EXPECT_EQ(terminal.cursor_column(), kCursorColumn);
  EXPECT_TRUE(terminal.cursor_visible());
  terminal.press(TermKey::kF10);
  ASSERT_TRUE(terminal.wait_exit());
  EXPECT_EQ(terminal.exit_code(), 0);
}

// In a larger window the screen stands centred, the rest blank, and moves with each resize;
// a burst of resizes is drawn once, when it is over, each cell once.
TEST(TerminalBackendTest, ALargerWindowShowsTheScreenCentredDrawnOncePerBurst) {
  PtyTerminal terminal;
  start_check(terminal, check_options());
  const std::vector<std::string> before = screen_picture(terminal);
  const struct {
    int rows;
    int columns;
    int row_offset;
    int column_offset;
  } kSizes[] = {{30, 100, 2, 10}, {60, 200, 17, 60}, {26, 81, 0, 0}, {25, 80, 0, 0}};
  for (const auto& size : kSizes) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    const size_t output_before = terminal.output().size();
    // A drag through other sizes first, ending at this one.
    terminal.resize(size.rows + 3, size.columns + 7);
    terminal.resize(20, 60);
    terminal.resize(size.rows, size.columns);
    ASSERT_TRUE(terminal.wait_until([&](const PtyTerminal& t) {
      return t.text(size.row_offset, size.column_offset, 14) == "terminal check";
    }));
    const std::string drawn = terminal.output().substr(output_before);
    EXPECT_EQ(occurrences(drawn, "terminal check"), 1u);
    EXPECT_EQ(occurrences(drawn, "XXXX"), 7u);
    EXPECT_EQ(occurrences(drawn, "needs a window"), 0u);
    EXPECT_EQ(screen_picture(terminal, size.row_offset, size.column_offset), before);
    for (int row = 0; row < size.rows; ++row) {
      const bool on_screen = row >= size.row_offset && row < size.row_offset + 25;
      if (!on_screen) {
        EXPECT_TRUE(blank_row(terminal, row)) << row;
        continue;
      }
      EXPECT_EQ(terminal.text(row, 0, size.column_offset), std::string(size.column_offset, ' '));
      const int right = size.column_offset + 80;
      EXPECT_EQ(terminal.text(row, right, size.columns - right),
                std::string(size.columns - right, ' '));
    }
    EXPECT_EQ(terminal.cursor_row(), size.row_offset + kCursorRow);
    EXPECT_EQ(terminal.cursor_column(), size.column_offset + kCursorColumn);
  }
  terminal.resize(30, 100);
  ASSERT_TRUE(terminal.wait_until(
      [](const PtyTerminal& t) { return t.text(2, 10, 14) == "terminal check"; }));
  terminal.type("z");  // keys act at the offset too
  ASSERT_TRUE(terminal.wait_until([](const PtyTerminal& t) {
    return t.text(2 + kLastKeyRow, 10, 14) == "key 1: 122/044";
  })) << terminal.row_text(2 + kLastKeyRow);
  terminal.press(TermKey::kF10);
  ASSERT_TRUE(terminal.wait_exit());
  EXPECT_EQ(terminal.exit_code(), 0);
}

// NO_COLOR set and not empty: no colour is sent from start to end, and the cells look as
// on a monochrome display.
TEST(TerminalBackendTest, NoColourSendsNoColourAndDrawsTheMonochromeReading) {
  for (const char* term : {"xterm-256color", "xterm"}) {
    SCOPED_TRACE(term);
    PtyOptions options = check_options(term);
    options.environment = {"NO_COLOR=1"};
    PtyTerminal terminal;
    start_check(terminal, options);
    const struct {
      int sample;
      bool bold;
      bool reverse;
      bool underline;
    } kSamples[] = {{0, false, false, false}, {1, false, true, false}, {2, true, false, false},
                    {3, true, true, false},   {4, true, true, false},  {5, false, false, true},
                    {6, true, false, false}};
    for (const auto& c : kSamples) {
      const TermCell cell = terminal.cell(kSampleRow, c.sample * kSampleStride);
      EXPECT_EQ(cell.character, U'X') << c.sample;
      EXPECT_EQ(cell.foreground, -1) << c.sample;
      EXPECT_EQ(cell.background, -1) << c.sample;
      EXPECT_EQ(cell.bold, c.bold) << c.sample;
      EXPECT_EQ(cell.reverse, c.reverse) << c.sample;
      EXPECT_EQ(cell.underline, c.underline) << c.sample;
    }
    EXPECT_TRUE(terminal.text(0, 0, 30).find("mode 3") != std::string::npos);  // still colour
    terminal.resize(30, 100);  // the notice and the redraws too
    terminal.resize(20, 60);
    ASSERT_TRUE(terminal.wait_for_text("This window is 60x20."));
    terminal.resize(25, 80);
    ASSERT_TRUE(terminal.wait_for_text("terminal check"));
    terminal.press(TermKey::kF10);
    ASSERT_TRUE(terminal.wait_exit());
    EXPECT_EQ(colour_codes(terminal.output()), std::vector<std::string>{});
  }
  // An empty NO_COLOR asks for nothing.
  PtyOptions options = check_options();
  options.environment = {"NO_COLOR="};
  PtyTerminal terminal;
  start_check(terminal, options);
  EXPECT_EQ(terminal.cell(kSampleRow, kSampleStride).background, 7);
  EXPECT_NE(colour_codes(terminal.output()), std::vector<std::string>{});
}

// A mouse report counts from 1 at the window's corner; the screen cell under it is counted
// from the screen's own corner, wherever the screen stands, and there is none beside the
// screen or while it is not shown.
TEST(TerminalBackendTest, AMouseReportFallsOnTheScreenCellUnderIt) {
  const ScreenPlace corner = {0, 0, true};
  const ScreenPlace centred = {2, 10, true};
  const ScreenPlace hidden = {0, 0, false};
  const struct {
    const ScreenPlace* place;
    uint32_t x;
    uint32_t y;
    int row;  // -1: no cell
    int column;
  } kCases[] = {
      {&corner, 1, 1, 0, 0},
      {&corner, 80, 25, 24, 79},
      {&corner, 81, 1, -1, 0},
      {&corner, 1, 26, -1, 0},
      {&corner, 0, 1, -1, 0},
      {&corner, 1, 0, -1, 0},
      {&centred, 11, 3, 0, 0},
      {&centred, 10, 3, -1, 0},
      {&centred, 11, 2, -1, 0},
      {&centred, 90, 27, 24, 79},
      {&centred, 91, 27, -1, 0},
      {&centred, 90, 28, -1, 0},
      {&centred, 4000000000u, 3, -1, 0},
      {&hidden, 5, 5, -1, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    uint8_t row = 99;
    uint8_t column = 99;
    EXPECT_EQ(screen_cell_of_report(*c.place, c.x, c.y, &row, &column), c.row >= 0);
    if (c.row >= 0) {
      EXPECT_EQ(row, c.row);
      EXPECT_EQ(column, c.column);
    }
  }
}

}  // namespace
