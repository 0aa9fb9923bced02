// kit_demo in a terminal emulator: the window, its border and centred title, and the menu's
// bar at the cells the placements give, moving with the keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/pty_harness.h"

namespace {

constexpr int kWindowTop = 4;  // border rows 4 and 17, columns 19 and 60
constexpr int kWindowLeft = 19;
constexpr int kMenuFirstRow = 9;  // menu interior rows 9 to 13, columns 33 to 46
constexpr int kMenuColumn = 33;
constexpr int kMenuWidth = 14;
constexpr int kMenuItems = 5;

const char* const kPicture[] = {
    "╔════════════════Kit Demo════════════════╗", "║                                        ║",
    "║  Up and Down move the bar;             ║", "║  Enter or Esc ends the demo.           ║",
    "║            ╔═════Menu═════╗            ║", "║            ║ Alpha        ║            ║",
    "║            ║ Beta         ║            ║", "║            ║ Gamma        ║            ║",
    "║            ║ Delta        ║            ║", "║            ║ Epsilon      ║            ║",
    "║            ╚══════════════╝            ║", "║                                        ║",
    "║                                        ║", "╚════════════════════════════════════════╝",
};
constexpr int kPictureWidth = 42;

PtyOptions demo_options(const std::string& term = "xterm-256color") {
  PtyOptions options;
  options.argv = {KIT_DEMO_PATH};
  options.term = term;
  return options;
}

// The menu row whose cells all show the bar (black on light grey, or reverse video without
// colours), or -1 when none does; every other item row must be light grey on black.
int bar_row(const PtyTerminal& terminal) {
  int found = -1;
  for (int item = 0; item < kMenuItems; ++item) {
    int lit = 0;
    for (int i = 0; i < kMenuWidth; ++i) {
      const TermCell cell = terminal.cell(kMenuFirstRow + item, kMenuColumn + i);
      const bool bar = cell.reverse || (cell.foreground == 0 && cell.background == 7);
      lit += bar ? 1 : 0;
    }
    if (lit == kMenuWidth && found == -1) {
      found = kMenuFirstRow + item;
    } else if (lit != 0) {
      return -2;  // a partial bar, or two
    }
  }
  return found;
}

void start_demo(PtyTerminal& terminal, const std::string& term = "xterm-256color") {
  ASSERT_TRUE(terminal.start(demo_options(term)));
  ASSERT_TRUE(terminal.wait_until([](const PtyTerminal& t) { return bar_row(t) >= 0; }))
      << terminal.output();
}

TEST(KitDemoTest, WindowBorderTitleAndMenuStandAtTheirCells) {
  PtyTerminal terminal;
  start_demo(terminal);
  for (int i = 0; i < static_cast<int>(std::size(kPicture)); ++i) {
    EXPECT_EQ(terminal.text(kWindowTop + i, kWindowLeft, kPictureWidth), kPicture[i])
        << "row " << kWindowTop + i;
  }
  // Outside the window the screen is blank.
  EXPECT_EQ(terminal.text(kWindowTop - 1), std::string(80, ' '));
  EXPECT_EQ(terminal.text(kWindowTop + 5, 0, kWindowLeft), std::string(kWindowLeft, ' '));
  // The bar is on the first item; the border and the other items are light grey on black.
  EXPECT_EQ(bar_row(terminal), kMenuFirstRow);
  const TermCell border = terminal.cell(kWindowTop, kWindowLeft);
  EXPECT_EQ(border.foreground, 7);
  EXPECT_EQ(border.background, 0);
  // The menu hides the cursor.
  EXPECT_FALSE(terminal.cursor_visible());
}

TEST(KitDemoTest, TheBarMovesWithTheKeysAndTheChoiceEndsTheDemo) {
  struct Case {
    const char* name;
    std::vector<TermKey> keys;
    const char* typed;  // item keys typed after them
    int bar;            // the bar's row before the end
    TermKey end;
    const char* chosen;
  };
  const Case kCases[] = {
      {"Down", {TermKey::kDown}, "", 10, TermKey::kEnter, "chosen: Beta (Enter)"},
      {"Down Down Up",
       {TermKey::kDown, TermKey::kDown, TermKey::kUp},
       "",
       10,
       TermKey::kEnter,
       "chosen: Beta (Enter)"},
      {"Up wraps to the last", {TermKey::kUp}, "", 13, TermKey::kEnter, "chosen: Epsilon (Enter)"},
      {"End then Down wraps",
       {TermKey::kEnd, TermKey::kDown},
       "",
       9,
       TermKey::kEnter,
       "chosen: Alpha (Enter)"},
      {"Tab Tab", {TermKey::kTab, TermKey::kTab}, "", 11, TermKey::kEnter, "chosen: Gamma (Enter)"},
      {"Esc takes the item under the bar",
       {TermKey::kDown},
       "",
       10,
       TermKey::kEscape,
       "chosen: Beta (Esc)"},
      {"an item key chooses at once", {}, "d", -1, TermKey::kEnter, "chosen: Delta (Enter)"},
  };
  for (const Case& c : kCases) {
    PtyTerminal terminal;
    start_demo(terminal);
    for (TermKey key : c.keys) terminal.press(key);
    if (c.bar >= 0) {
      EXPECT_TRUE(terminal.wait_until([&](const PtyTerminal& t) { return bar_row(t) == c.bar; }))
          << c.name << ": bar on row " << bar_row(terminal);
      terminal.press(c.end);
    }
    terminal.type(c.typed);
    ASSERT_TRUE(terminal.wait_exit()) << c.name;
    EXPECT_EQ(terminal.exit_code(), 0) << c.name;
    EXPECT_TRUE(terminal.screen_contains(c.chosen)) << c.name << ": " << terminal.row_text(0);
    EXPECT_FALSE(terminal.alternate_screen()) << c.name;
    EXPECT_TRUE(terminal.modes_restored()) << c.name;
    EXPECT_TRUE(terminal.cursor_visible()) << c.name;
  }
}

TEST(KitDemoTest, WithoutColoursTheBarIsReverseVideo) {
  PtyTerminal terminal;
  start_demo(terminal, "vt100");
  EXPECT_TRUE(terminal.cell(kMenuFirstRow, kMenuColumn).reverse);
  EXPECT_FALSE(terminal.cell(kMenuFirstRow + 1, kMenuColumn).reverse);
  EXPECT_EQ(terminal.text(kWindowTop, kWindowLeft, kPictureWidth), kPicture[0]);
  terminal.press(TermKey::kDown);
  EXPECT_TRUE(
      terminal.wait_until([](const PtyTerminal& t) { return bar_row(t) == kMenuFirstRow + 1; }));
}

}  // namespace
