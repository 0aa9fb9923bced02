// The built krondal program in a real terminal, with the mouse: clicks on menu items and
// answers, the wheel, clicks where nothing stands, the older report forms, a paste into the
// name entry, and the mouse modes given back at every end.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "app/settings/settings_layout.h"
#include "app/testing/krondal_pty_fixture.h"
#include "platform/testing/pty_harness.h"
#include "table/table.h"

namespace {

// The summary's question: its label from column 49, YES and NO on row 4 at columns 70, 74.
constexpr int kQuestionRow = 4;
constexpr int kLabelColumn = 49;
constexpr int kYesColumn = 70;
constexpr int kNoColumn = 74;
// The "Change Settings" menu: item rows 0 to 12 on screen rows 4 to 16 from column 20,
// the border on rows 3 and 18.
constexpr int kMenuTop = 4;
constexpr int kMenuLeft = 20;
constexpr int kRamdiskRow = kMenuTop + 5;
constexpr int kEmptyItemRow = kMenuTop + 11;
constexpr int kEntryRow = 20;  // the path entry's first row
constexpr const char kMenuTitle[] = "Change Settings";
constexpr const char kQuestion[] = "Current Settings OK:";
constexpr const char kPressAnyKey[] = "Press any Key to Continue";
constexpr const char kRamdiskScreen[] = "If you wish to use a RAMdisk, answer YES";
constexpr const char kPathPrompt[] = "TIRVEKMN Drive and Path: ";

bool highlighted(const TermCell& cell) { return cell.reverse || cell.background == 7; }

// An SGR report of the left button at a screen cell (counted from 0), as a terminal sends it.
std::string sgr_press(int row, int column, char final_byte = 'M', int button = 0) {
  return "\033[<" + std::to_string(button) + ";" + std::to_string(column + 1) + ";" +
         std::to_string(row + 1) + final_byte;
}

class KrondalMouseTest : public KrondalPtyFixture {
 protected:
  // Output watched this long shows that nothing more happens.
  static constexpr int kNothingHappensMs = 400;

  // Mouse reports that mean nothing where they come: the screen stays, no bell rings.
  static void expect_nothing_happens(PtyTerminal& terminal, const char* stays) {
    const int bells = terminal.bells();
    terminal.wait_idle(kNothingHappensMs);
    EXPECT_TRUE(terminal.screen_contains(stays));
    EXPECT_EQ(terminal.bells(), bells);
    EXPECT_FALSE(terminal.exited());
  }
  static void expect_mouse_given_back(PtyTerminal& terminal) {
    EXPECT_FALSE(terminal.mouse_reporting());
    EXPECT_TRUE(terminal.modes_restored());
    EXPECT_FALSE(terminal.alternate_screen());
  }
};

// A click continues the summary's wait, chooses NO at the question and " R. RAMdisk" in the
// menu; the wheel, clicks on labels, empty rows and the border, other buttons, releases and
// reports beside the screen do nothing and ring no bell.
TEST_F(KrondalMouseTest, ClicksChooseAnswersAndItemsAndNothingElse) {
  PtyTerminal terminal;
  ASSERT_TRUE(terminal.start(program_options()));
  ASSERT_TRUE(terminal.wait_for_text("User's Name/Company: "));
  EXPECT_TRUE(terminal.mouse_reporting());
  terminal.type("Ann Smith");
  terminal.press(TermKey::kEnter);
  ASSERT_TRUE(terminal.wait_for_text(kPressAnyKey));
  terminal.click(10, 10, TermButton::kWheelDown);
  terminal.click(10, 10, TermButton::kRight);
  expect_nothing_happens(terminal, kPressAnyKey);
  terminal.click(0, 0);
  ASSERT_TRUE(terminal.wait_for_text(kQuestion));

  terminal.click(kQuestionRow, kLabelColumn);
  terminal.click(kQuestionRow, kNoColumn, TermButton::kWheelDown);
  terminal.click(kQuestionRow, kNoColumn, TermButton::kWheelUp);
  terminal.click(kQuestionRow, kNoColumn, TermButton::kMiddle);
  terminal.send_bytes(sgr_press(kQuestionRow, kNoColumn, 'm'));  // a release alone
  terminal.send_bytes(sgr_press(kQuestionRow, 80));              // beside the screen
  terminal.send_bytes(sgr_press(25, kNoColumn));                 // below it
  expect_nothing_happens(terminal, kQuestion);
  EXPECT_TRUE(highlighted(terminal.cell(kQuestionRow, kYesColumn)));
  terminal.click(kQuestionRow, kNoColumn + 1);
  ASSERT_TRUE(terminal.wait_for_text(kMenuTitle));

  // The wheel moves the bar one item a notch, as Up and Down do.
  terminal.click(kMenuTop, kMenuLeft, TermButton::kWheelDown);
  terminal.click(kMenuTop, kMenuLeft, TermButton::kWheelDown);
  EXPECT_TRUE(terminal.wait_until(
      [](const PtyTerminal& t) { return highlighted(t.cell(kMenuTop + 2, kMenuLeft + 1)); }));
  for (int i = 0; i < 3; ++i) terminal.click(kMenuTop, kMenuLeft, TermButton::kWheelUp);
  EXPECT_TRUE(terminal.wait_until(
      [](const PtyTerminal& t) { return highlighted(t.cell(kMenuTop + 12, kMenuLeft + 1)); }));
  terminal.click(kEmptyItemRow, kMenuLeft + 5);
  terminal.click(kMenuTop - 1, kMenuLeft + 5);  // the border
  terminal.click(kRamdiskRow, kMenuLeft + 11);  // beside the item's text
  terminal.click(kRamdiskRow, kMenuLeft + 30);  // beside the menu
  expect_nothing_happens(terminal, kMenuTitle);
  EXPECT_TRUE(highlighted(terminal.cell(kMenuTop + 12, kMenuLeft + 1)));
  terminal.click(kRamdiskRow, kMenuLeft + 5);
  ASSERT_TRUE(terminal.wait_for_text(kRamdiskScreen));
  EXPECT_FALSE(terminal.screen_contains(kMenuTitle));

  EXPECT_TRUE(terminal.send_signal(SIGTERM));
  ASSERT_TRUE(terminal.wait_exit());
  EXPECT_EQ(terminal.exit_code(), 128 + SIGTERM);
  expect_mouse_given_back(terminal);
}

// In a path entry the wheel, clicks and reports in every form leave the entry open with its
// text as it was; the X10 and urxvt forms choose as the SGR form does.
TEST_F(KrondalMouseTest, AnEntryStaysAsItWasAndTheOlderFormsChoose) {
  PtyTerminal terminal;
  first_run_to_question(terminal, program_options());
  if (HasFatalFailure()) return;
  terminal.type("n");
  ASSERT_TRUE(terminal.wait_for_text(kMenuTitle));
  terminal.type("1");
  ASSERT_TRUE(terminal.wait_for_text(kPathPrompt));
  terminal.type("ab");
  ASSERT_TRUE(terminal.wait_for_text(std::string(kPathPrompt) + "ab"));
  const std::string entry = terminal.row_text(kEntryRow);
  const int cursor_column = terminal.cursor_column();
  for (int i = 0; i < 5; ++i) terminal.click(kEntryRow, 40, TermButton::kWheelDown);
  for (int i = 0; i < 5; ++i) terminal.click(kEntryRow, 40, TermButton::kWheelUp);
  terminal.click(kEntryRow, 30);
  terminal.send_bytes("\033[M +%");       // X10: a press at column 10, row 4
  terminal.send_bytes("\033[M#+%");       // and its release
  terminal.send_bytes("\033[32;10;5M");   // urxvt
  terminal.send_bytes("\033[<65;10;5M");  // SGR wheel
  expect_nothing_happens(terminal, kPathPrompt);
  EXPECT_EQ(terminal.row_text(kEntryRow), entry);
  EXPECT_EQ(terminal.cursor_column(), cursor_column);
  terminal.type("c");  // still reading, at the same place
  ASSERT_TRUE(terminal.wait_for_text(std::string(kPathPrompt) + "abc"));
  terminal.press(TermKey::kEnter);

  ASSERT_TRUE(terminal.wait_for_text(kPressAnyKey));
  // X10: 32 + the button, then 32 + column and row counted from 1.
  terminal.send_bytes(std::string("\033[M ") + static_cast<char>(32 + 40) +
                      static_cast<char>(32 + 12));
  ASSERT_TRUE(terminal.wait_for_text(kQuestion));
  terminal.send_bytes("\033[32;" + std::to_string(kNoColumn + 1) + ";" +
                      std::to_string(kQuestionRow + 1) + "M");  // urxvt: NO
  ASSERT_TRUE(terminal.wait_for_text(kMenuTitle));
  terminal.send_bytes(std::string("\033[M ") + static_cast<char>(32 + kMenuLeft + 2) +
                      static_cast<char>(32 + kRamdiskRow + 1));  // X10: " R. RAMdisk"
  ASSERT_TRUE(terminal.wait_for_text(kRamdiskScreen));

  EXPECT_TRUE(terminal.send_signal(SIGHUP));
  ASSERT_TRUE(terminal.wait_exit());
  EXPECT_EQ(terminal.exit_code(), 128 + SIGHUP);
  expect_mouse_given_back(terminal);
}

// A paste of two lines into the name entry stores its first line; the normal end gives the
// mouse back.
TEST_F(KrondalMouseTest, APastedNameKeepsItsFirstLine) {
  PtyTerminal terminal;
  ASSERT_TRUE(terminal.start(program_options()));
  ASSERT_TRUE(terminal.wait_for_text("User's Name/Company: "));
  terminal.wait_idle();
  const int bells = terminal.bells();
  terminal.paste("Pat Lee\nJunk");
  ASSERT_TRUE(terminal.wait_until([&](const PtyTerminal& t) { return t.bells() > bells; }));
  terminal.wait_idle();
  EXPECT_EQ(terminal.bells(), bells + 1);
  EXPECT_TRUE(terminal.screen_contains("User's Name/Company: Pat Lee"));
  EXPECT_FALSE(terminal.screen_contains("Junk"));
  terminal.press(TermKey::kEnter);
  accept_from_summary(terminal);
  if (HasFatalFailure()) return;
  expect_mouse_given_back(terminal);
  TableHandle* settings = tOpen((dir_ + "/tirveksu").c_str());
  ASSERT_NE(settings, nullptr) << tErrno;
  char name[64] = {};
  tGetField(settings, kFieldUserName, name);
  EXPECT_EQ(std::string(name), "Pat Lee");
  tClose(settings);
}

// KRONDAL_MOUSE=0 asks for no mouse reports at all: the terminal's own selection works. A
// report that comes all the same (libvterm sends X10 reports unasked) does nothing.
TEST_F(KrondalMouseTest, KrondalMouseZeroLeavesTheMouseOff) {
  PtyOptions options = program_options();
  options.environment = {"KRONDAL_MOUSE=0"};
  PtyTerminal terminal;
  first_run_to_question(terminal, options);
  if (HasFatalFailure()) return;
  terminal.click(kQuestionRow, kNoColumn);
  terminal.send_bytes(sgr_press(kQuestionRow, kNoColumn));
  expect_nothing_happens(terminal, kQuestion);
  EXPECT_EQ(terminal.output().find("\033[?1000h"), std::string::npos);
  EXPECT_EQ(terminal.output().find("\033[?1006h"), std::string::npos);
  terminal.type("y");
  ASSERT_TRUE(terminal.wait_exit());
  EXPECT_EQ(terminal.exit_code(), 0);
}

// A report that ends the program (here the File Error of a table that cannot be opened)
// gives the mouse back too.
TEST_F(KrondalMouseTest, AReportEndGivesTheMouseBack) {
  std::filesystem::create_directory(dir_ + "/tirveksu.db");
  PtyTerminal terminal;
  ASSERT_TRUE(terminal.start(program_options()));
  ASSERT_TRUE(terminal.wait_exit());
  EXPECT_EQ(terminal.exit_code(), 10);
  EXPECT_NE(terminal.output().find("\033[?1000h"), std::string::npos);
  expect_mouse_given_back(terminal);
}

// In a larger window a report counts from where the centred screen stands; while the window
// is too small for the screen, a report does nothing.
TEST_F(KrondalMouseTest, ReportsAreTakenWhereTheCentredScreenStands) {
  PtyTerminal terminal;
  first_run_to_question(terminal, program_options());
  if (HasFatalFailure()) return;
  terminal.resize(30, 100);  // the screen from window row 2, column 10
  ASSERT_TRUE(terminal.wait_until(
      [](const PtyTerminal& t) { return t.text(2 + kQuestionRow, 10 + kLabelColumn, 20) == kQuestion; }));
  terminal.click(kQuestionRow, kNoColumn);  // the screen's own cell: the label there now
  expect_nothing_happens(terminal, kQuestion);
  terminal.resize(20, 60);
  ASSERT_TRUE(terminal.wait_for_text("This window is 60x20."));
  terminal.click(kQuestionRow, kNoColumn - 20);
  terminal.click(0, 0);
  terminal.resize(30, 100);
  ASSERT_TRUE(terminal.wait_for_text(kQuestion));
  expect_nothing_happens(terminal, kQuestion);
  terminal.click(2 + kQuestionRow, 10 + kNoColumn);
  ASSERT_TRUE(terminal.wait_for_text(kMenuTitle));
  terminal.click(2 + kRamdiskRow, 10 + kMenuLeft + 5);
  ASSERT_TRUE(terminal.wait_for_text(kRamdiskScreen));
  EXPECT_TRUE(terminal.send_signal(SIGTERM));
  ASSERT_TRUE(terminal.wait_exit());
  expect_mouse_given_back(terminal);
}

}  // namespace
