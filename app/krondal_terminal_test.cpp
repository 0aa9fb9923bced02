// The built krondal program in a real terminal: a pseudo-terminal with a terminal emulator
// on its other side, typed at as a user types.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/settings_layout.h"
#include "platform/terminal/pty_harness.h"
#include "table/table.h"

namespace {

// Kept without a line end, because the tests expect "\r\n" after it on a terminal and "\n" on a
// redirected stream.
constexpr const char* kDisplayError = "Display Error: Your display is not in text mode (2, 3 or 7)";

// Gives each test a fresh directory with its own copy of the program, so every test starts without
// a settings table and the tests cannot see each other's.
class KrondalTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/krondal_tty_XXXXXX";
    // mkdtemp replaces the six X characters in place, so pattern holds the real name afterwards;
    // that is why it is an array and not a pointer to a literal.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // The program keeps its table beside itself, so a copy of it runs from the directory.
    program_ = dir_ + "/krondal";
    std::filesystem::copy_file(KRONDAL_PATH, program_);
  }
  void TearDown() override {
    // With an error_code, remove_all reports a failure there instead of throwing out of the
    // teardown.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // The default of 25 rows and 80 columns is the smallest window the program accepts; the refusal
  // cases below go one row or one column under it.
  PtyOptions options(int rows = 25, int columns = 80) const {
    PtyOptions options;
    options.argv = {program_};
    options.working_directory = dir_;
    options.rows = rows;
    options.columns = columns;
    return options;
  }
  // The name in the form tOpen is given, without the ".db" that the file on disk carries.
  std::string table() const { return dir_ + "/tirveksu"; }

  std::string dir_;
  std::string program_;
};

// The first run creates the table and the second must find it, so the two blocks depend on their
// order. Each block has its own terminal, which is gone before the next run starts or the table is
// read back.
TEST_F(KrondalTerminalTest, AFirstRunTypedThroughToYesAndASecondRunThatChangesSettings) {
  {
    PtyTerminal terminal;
    ASSERT_TRUE(terminal.start(options()));
    ASSERT_TRUE(terminal.wait_for_text("TIRVEK SETUP PROGRAM"));
    ASSERT_TRUE(terminal.wait_for_text("User's Name/Company: "));
    EXPECT_EQ(terminal.text(0, 0, 1), "╔");
    EXPECT_EQ(terminal.text(1, 2, 19), "USER'S NAME/COMPANY");
    // A highlighted cell may be drawn in reverse video or with background 7, so either one passes.
    EXPECT_TRUE(terminal.cell(20, 23).reverse || terminal.cell(20, 23).background == 7);
    terminal.type("Ann Smith");
    terminal.press(TermKey::kEnter);
    ASSERT_TRUE(terminal.wait_for_text("Press any Key to Continue"));
    EXPECT_EQ(terminal.text(2, 2, 34), " H. Help System has been selected.");
    terminal.press(TermKey::kEnter);
    ASSERT_TRUE(terminal.wait_for_text("Current Settings OK:"));
    terminal.press(TermKey::kEnter);
    ASSERT_TRUE(terminal.wait_exit());
    EXPECT_EQ(terminal.exit_code(), 0);
    EXPECT_TRUE(terminal.modes_restored());
  }
  // The same size is expected after the second run: changed settings must not make the file grow.
  EXPECT_EQ(std::filesystem::file_size(dir_ + "/tirveksu.db"), 2569u);
  {
    PtyTerminal terminal;
    ASSERT_TRUE(terminal.start(options()));
    ASSERT_TRUE(terminal.wait_for_text("Press any Key to Continue"));
    // The name is already stored, so the second run goes straight to the summary without asking
    // for it.
    EXPECT_FALSE(terminal.screen_contains("USER'S NAME/COMPANY"));
    terminal.press(TermKey::kEnter);
    ASSERT_TRUE(terminal.wait_for_text("Current Settings OK:"));
    // The letter alone answers the question, without Enter; the menu items below are picked in the
    // same way.
    terminal.type("n");
    ASSERT_TRUE(terminal.wait_for_text("Change Settings"));
    terminal.type("e");  // Error Checking: NO
    ASSERT_TRUE(terminal.wait_for_text("ERROR CHECKING"));
    terminal.type("n");
    ASSERT_TRUE(terminal.wait_for_text("Press any Key to Continue"));
    ASSERT_TRUE(terminal.wait_for_text("Error Checking has not been selected."));
    terminal.press(TermKey::kEnter);
    ASSERT_TRUE(terminal.wait_for_text("Current Settings OK:"));
    terminal.type("n");
    ASSERT_TRUE(terminal.wait_for_text("Change Settings"));
    terminal.type("2");
    ASSERT_TRUE(terminal.wait_for_text("TIRVEKLN Drive and Path: "));
    // Typed without a closing backslash on purpose: X:\LN has to be stored as X:\LN\, which is
    // checked at the end.
    terminal.type("X:\\LN");
    terminal.press(TermKey::kEnter);
    ASSERT_TRUE(terminal.wait_for_text("Press any Key to Continue"));
    // A function key has to count as "any key" too, not only Enter as in the earlier steps.
    terminal.press(TermKey::kF1);
    ASSERT_TRUE(terminal.wait_for_text("Current Settings OK:"));
    terminal.type("y");
    ASSERT_TRUE(terminal.wait_exit());
    EXPECT_EQ(terminal.exit_code(), 0);
    EXPECT_TRUE(terminal.modes_restored());
  }
  EXPECT_EQ(std::filesystem::file_size(dir_ + "/tirveksu.db"), 2569u);
  // Read through the engine after both runs have ended, so these checks see what was saved and not
  // what a screen showed.
  TableHandle* settings = tOpen(table().c_str());
  ASSERT_NE(settings, nullptr) << tErrno;
  char text[256] = {};
  tGetField(settings, kFieldUserName, text);
  EXPECT_STREQ(text, "Ann Smith");
  tGetField(settings, kFieldPathTirvekln, text);
  EXPECT_STREQ(text, "X:\\LN\\");
  tGetField(settings, kFieldPathTirvekmn, text);
  // This path was never typed in, so it holds the default: the program's directory, then a slash
  // and a backslash. For /tmp/krondal_tty_ab12cd that is /tmp/krondal_tty_ab12cd/\.
  EXPECT_EQ(std::string(text), dir_ + "/\\");
  // Starts at -1 so that a read that stores nothing cannot pass for the expected 0; the next read
  // expects 1 and starts from that 0.
  int16_t value = -1;
  tGetShort(settings, kFieldErrorChecking, &value);
  EXPECT_EQ(value, 0);
  tGetShort(settings, kFieldHelpSystem, &value);
  // The help setting was left alone in the second run, so changing one flag must not disturb
  // another.
  EXPECT_EQ(value, 1);
  tClose(settings);
}

// Each case spoils one thing, the window's size or the terminal type, and expects the same first
// line and exit status with its own reason. The sizes in the messages are columns by rows, so 24
// rows and 80 columns read as 80x24.
TEST_F(KrondalTerminalTest, ATerminalThatCannotBeUsedGetsTheDisplayErrorLineAndWhy) {
  const struct {
    int rows;
    int columns;
    const char* term;
    std::vector<std::string> environment;
    const char* why;
  } kCases[] = {
      {24, 80, "xterm-256color", {}, "The terminal is 80x24; KRONDAL needs at least 80x25"},
      {25, 79, "xterm-256color", {}, "The terminal is 79x25; KRONDAL needs at least 80x25"},
      // The window's size counts, not what the environment says.
      {24,
       80,
       "xterm-256color",
       {"LINES=25", "COLUMNS=80"},
       "The terminal is 80x24; KRONDAL needs at least 80x25"},
      {25,
       80,
       "dumb",
       {},
       "The terminal type TERM=dumb cannot place the cursor; KRONDAL needs "
       "one that can"},
      {25,
       80,
       "no-such-terminal",
       {},
       "The terminal type TERM=no-such-terminal is unknown; KRONDAL needs one that can place "
       "the cursor"},
      {25, 80, "", {}, "TERM is not set; KRONDAL needs a terminal type that can place the cursor"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    PtyOptions run = options(c.rows, c.columns);
    run.term = c.term;
    run.environment = c.environment;
    PtyTerminal terminal;
    ASSERT_TRUE(terminal.start(run));
    ASSERT_TRUE(terminal.wait_exit());
    EXPECT_EQ(terminal.exit_code(), 13);
    // The Display Error line as ever, then the reason; nothing else reached the terminal.
    EXPECT_EQ(terminal.output(), std::string(kDisplayError) + "\r\n" + c.why + "\r\n");
    EXPECT_TRUE(terminal.modes_restored());
    // The refusal has to come before the table is created, or the next start would not be a first
    // run. It also keeps the cases independent, as they share one directory.
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/tirveksu.db"));
  }
}

// With no terminal the two lines part: the display error goes to standard output and the reason to
// standard error, where the test above sees both on one screen.
TEST_F(KrondalTerminalTest, WithoutATerminalTheDisplayErrorLineGoesToStandardOutput) {
  DetachedRun run;
  ASSERT_TRUE(run_without_terminal(options(), &run));
  EXPECT_EQ(run.exit_code, 13);
  EXPECT_EQ(run.standard_output, std::string(kDisplayError) + "\n");
  EXPECT_EQ(run.standard_error,
            "KRONDAL needs a terminal, but standard input and standard output are not a "
            "terminal\n");
}

TEST_F(KrondalTerminalTest, ATableThatCannotBeCreatedGivesTheFileErrorReportAfterTheScreen) {
  // Tests run as root, so no permission bit stops the program: a directory does.
  std::filesystem::create_directory(dir_ + "/tirveksu.db");
  PtyTerminal terminal;
  ASSERT_TRUE(terminal.start(options()));
  ASSERT_TRUE(terminal.wait_exit(20000));
  // The status is the engine's tErrno, the same number that the report shows after "File Error:".
  EXPECT_EQ(terminal.exit_code(), 10);
  // file_error_exit releases the terminal before it writes, so both the modes and the normal
  // screen must be back.
  EXPECT_TRUE(terminal.modes_restored());
  EXPECT_FALSE(terminal.alternate_screen());
  // The report is the last thing written, after the full screen was given back.
  const std::string& output = terminal.output();
  const std::string tail = "Please reinstall TIRVEK from original disk.";
  // Checked first because the subtraction below is unsigned: with a shorter output it would wrap
  // to a huge offset and substr would throw.
  ASSERT_GE(output.size(), tail.size());
  EXPECT_EQ(output.substr(output.size() - tail.size()), tail);
  // The text stops before the line number, so moving code within the program does not break the
  // test.
  EXPECT_TRUE(terminal.screen_contains("File Error: 10 in KRONDAL line "));
}

}  // namespace
