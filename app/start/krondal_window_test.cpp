// The built krondal program in terminal windows of other sizes than 80x25, and under
// NO_COLOR: the screens centred in larger windows, the size notice in smaller ones with the
// keys typed meanwhile held, and no colour at all when the user refuses it.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "app/testing/krondal_pty_fixture.h"
#include "platform/testing/pty_harness.h"
#include "platform/testing/screen_picture.h"

namespace {

using KrondalWindowTest = KrondalPtyFixture;

constexpr char kNeeded[] = "KRONDAL needs a window of at least 80x25.";

bool shown_as_bar(const TermCell& cell) { return cell.reverse || cell.background == 7; }

// Resizes the window below 80x25 and checks that it shows the notice and nothing else.
void expect_notice_alone(PtyTerminal& terminal, int rows, int columns) {
  terminal.resize(rows, columns);
  const std::string window =
      "This window is " + std::to_string(columns) + "x" + std::to_string(rows) + ".";
  ASSERT_TRUE(terminal.wait_for_text(window));
  const int top = (rows - 2) / 2;
  for (int row = 0; row < rows; ++row) {
    if (row == top) {
      EXPECT_EQ(terminal.row_text(row).find(kNeeded), static_cast<size_t>((columns - 41) / 2));
    } else if (row == top + 1) {
      EXPECT_EQ(terminal.row_text(row).find(window), static_cast<size_t>((columns - 21) / 2));
    } else {
      EXPECT_TRUE(blank_row(terminal, row)) << row << ": " << terminal.row_text(row);
    }
  }
}

// The screens at every stage in windows of other sizes: each stands centred in a larger
// window and comes back exactly as it was after the notice; keys typed while the notice
// stands act only once the screen shows again.
TEST_F(KrondalWindowTest, TheSummaryTheQuestionTheMenuAndAnEntryInWindowsOfOtherSizes) {
  PtyTerminal terminal;
  ASSERT_TRUE(terminal.start(program_options()));
  ASSERT_TRUE(terminal.wait_for_text("User's Name/Company: "));
  terminal.type("Ann Smith");
  terminal.press(TermKey::kEnter);
  ASSERT_TRUE(terminal.wait_for_text("Press any Key to Continue"));
  const std::vector<std::string> summary = screen_picture(terminal);
  ASSERT_EQ(terminal.cell(0, 0).character, U'╔');
  terminal.resize(30, 100);
  ASSERT_TRUE(
      terminal.wait_until([](const PtyTerminal& t) { return t.cell(2, 10).character == U'╔'; }));
  EXPECT_EQ(screen_picture(terminal, 2, 10), summary);
  for (int row : {0, 1, 27, 28, 29}) EXPECT_TRUE(blank_row(terminal, row)) << row;
  EXPECT_EQ(terminal.text(12, 0, 10), std::string(10, ' '));
  EXPECT_EQ(terminal.text(12, 90, 10), std::string(10, ' '));
  terminal.resize(25, 80);
  ASSERT_TRUE(
      terminal.wait_until([](const PtyTerminal& t) { return t.cell(0, 0).character == U'╔'; }));
  EXPECT_EQ(screen_picture(terminal), summary);

  // The question, after the notice of each smaller size: byte for byte as it was.
  terminal.press(TermKey::kEnter);
  ASSERT_TRUE(terminal.wait_for_text("Current Settings OK:"));
  const std::vector<std::string> question = screen_picture(terminal);
  const int yes_row = terminal.cursor_row();
  const int yes_column = terminal.cursor_column();
  const struct {
    int rows;
    int columns;
  } kSmall[] = {{20, 60}, {25, 79}, {24, 80}};
  for (const auto& size : kSmall) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    expect_notice_alone(terminal, size.rows, size.columns);
    terminal.resize(25, 80);
    EXPECT_TRUE(
        terminal.wait_until([&](const PtyTerminal& t) { return screen_picture(t) == question; }));
    EXPECT_EQ(terminal.cursor_row(), yes_row);
    EXPECT_EQ(terminal.cursor_column(), yes_column);
    EXPECT_FALSE(terminal.cursor_visible());
  }
  // NO typed under the notice waits, then opens the menu.
  expect_notice_alone(terminal, 20, 60);
  terminal.type("n");
  ASSERT_TRUE(terminal.wait_idle());
  EXPECT_FALSE(terminal.screen_contains("Path for TIRVEKHP"));
  terminal.resize(25, 80);
  ASSERT_TRUE(terminal.wait_for_text(" 5. Path for TIRVEKHP"));

  // The menu centred in 200x60, the bar and the hidden cursor with it.
  const std::vector<std::string> menu = screen_picture(terminal);
  terminal.resize(60, 200);
  ASSERT_TRUE(
      terminal.wait_until([&](const PtyTerminal& t) { return screen_picture(t, 17, 60) == menu; }));
  EXPECT_TRUE(shown_as_bar(terminal.cell(17 + 4, 60 + 20)));
  EXPECT_EQ(terminal.cursor_row(), 17 + 4);
  EXPECT_EQ(terminal.cursor_column(), 60 + 20);
  // Down typed under the notice moves the bar once the menu shows, at 100x30.
  expect_notice_alone(terminal, 24, 80);
  terminal.press(TermKey::kDown);
  ASSERT_TRUE(terminal.wait_idle());
  EXPECT_FALSE(terminal.screen_contains("Path for TIRVEKHP"));
  terminal.resize(30, 100);
  EXPECT_TRUE(terminal.wait_until([](const PtyTerminal& t) {
    return shown_as_bar(t.cell(2 + 5, 10 + 20)) && !shown_as_bar(t.cell(2 + 4, 10 + 20)) &&
           t.cursor_row() == 2 + 5 && t.cursor_column() == 10 + 20;
  })) << terminal.cursor_row()
      << "," << terminal.cursor_column();

  // An entry: a character typed under the notice goes into it once it shows again.
  terminal.resize(25, 80);
  constexpr char kPrompt[] = "TIRVEKMN Drive and Path: ";
  terminal.type("1");
  ASSERT_TRUE(terminal.wait_for_text(kPrompt));
  // Right after the prompt: the current setting above it shows the table's directory,
  // whose name may hold the same letters.
  const int typed = terminal.find_text(kPrompt) + static_cast<int>(sizeof(kPrompt)) - 1;
  terminal.type("QZ");
  ASSERT_TRUE(terminal.wait_until(
      [&](const PtyTerminal& t) { return t.text(typed / 1000, typed % 1000, 2) == "QZ"; }));
  const std::vector<std::string> entry = screen_picture(terminal);
  expect_notice_alone(terminal, 20, 60);
  terminal.type("W");
  ASSERT_TRUE(terminal.wait_idle());
  EXPECT_FALSE(terminal.screen_contains("QZ"));
  terminal.resize(25, 80);
  EXPECT_TRUE(terminal.wait_until([&](const PtyTerminal& t) {
    return t.text(typed / 1000, typed % 1000, 3) == "QZW" && t.cursor_row() == typed / 1000 &&
           t.cursor_column() == typed % 1000 + 3;
  })) << terminal.row_text(typed / 1000);
  const std::vector<std::string> after = screen_picture(terminal);
  for (int row = 0; row < 25; ++row) {
    if (row != typed / 1000) {
      EXPECT_EQ(after[row], entry[row]) << row;
    }
  }
  terminal.type("c", kCtrl);
  ASSERT_TRUE(terminal.wait_exit());
  EXPECT_EQ(terminal.exit_code(), 128 + SIGINT);
}

// Started in a larger window the screen stands centred from the first; a window resized
// while the program was stopped gets the screen moved when it goes on, nothing left where
// it stood.
TEST_F(KrondalWindowTest, AWindowResizedWhileStoppedGetsTheScreenMovedOnContinuing) {
  PtyOptions options = program_options();
  options.rows = 30;
  options.columns = 100;
  options.job_control = true;
  PtyTerminal terminal;
  ASSERT_TRUE(terminal.start(options));
  ASSERT_TRUE(terminal.wait_for_text("User's Name/Company: "));
  terminal.type("Ann Smith");
  terminal.press(TermKey::kEnter);
  ASSERT_TRUE(terminal.wait_for_text("Press any Key to Continue"));
  ASSERT_EQ(terminal.cell(2, 10).character, U'╔');
  const std::vector<std::string> summary = screen_picture(terminal, 2, 10);
  terminal.type("z", kCtrl);
  ASSERT_TRUE(terminal.wait_until([](const PtyTerminal& t) { return t.foreground_stopped(); }));
  terminal.resize(40, 120);
  terminal.send_signal_to_foreground(SIGCONT);  // fg
  EXPECT_TRUE(terminal.wait_until(
      [&](const PtyTerminal& t) { return screen_picture(t, 7, 20) == summary; }));
  for (int row = 0; row < 7; ++row) EXPECT_TRUE(blank_row(terminal, row)) << row;
  for (int row = 32; row < 40; ++row) EXPECT_TRUE(blank_row(terminal, row)) << row;
  terminal.type("c", kCtrl);
  ASSERT_TRUE(terminal.wait_exit());
  EXPECT_EQ(terminal.exit_code(), 128 + SIGINT);
}

// NO_COLOR: a whole first run without one colour code, the bar in reverse video.
TEST_F(KrondalWindowTest, NoColourRunsTheProgramWithoutAColourCode) {
  PtyOptions options = program_options();
  options.environment = {"NO_COLOR=1"};
  PtyTerminal terminal;
  first_run_to_question(terminal, options);
  if (HasFatalFailure()) return;
  const int yes = terminal.find_text("YES", terminal.find_text("Current Settings OK:"));
  ASSERT_GE(yes, 0);
  const TermCell bar = terminal.cell(yes / 1000, yes % 1000);

  EXPECT_TRUE(bar.reverse);
  EXPECT_EQ(bar.foreground, -1);
  EXPECT_EQ(bar.background, -1);
  terminal.type("y");
  ASSERT_TRUE(terminal.wait_exit());
  EXPECT_EQ(terminal.exit_code(), 0);
  EXPECT_EQ(colour_codes(terminal.output()), std::vector<std::string>{});
}

}  // namespace
