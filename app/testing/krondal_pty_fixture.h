// A fixture for tests of the built krondal program in a real terminal: a scratch directory
// holding a copy of the program (which keeps its table beside itself), the options that start
// that copy there, and a first run typed through to the summary's question.
#ifndef KRONDAL_APP_TESTING_KRONDAL_PTY_FIXTURE_H_
#define KRONDAL_APP_TESTING_KRONDAL_PTY_FIXTURE_H_

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/testing/pty_harness.h"

class KrondalPtyFixture : public ::testing::Test {
 public:
  void SetUp() override {
    char pattern[] = "/tmp/krondal_tty_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    program_ = dir_ + "/krondal";
    std::filesystem::copy_file(KRONDAL_PATH, program_);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // The copy of the program, started in its directory, in an 80x25 window.
  PtyOptions program_options() const {
    PtyOptions options;
    options.argv = {program_};
    options.working_directory = dir_;
    return options;
  }

  // A first run started with `options`, the user's name typed and the title passed, up to
  // "Current Settings OK:".
  static void first_run_to_question(PtyTerminal& terminal, const PtyOptions& options) {
    ASSERT_TRUE(terminal.start(options));
    ASSERT_TRUE(terminal.wait_for_text("User's Name/Company: "));
    terminal.type("Ann Smith");
    terminal.press(TermKey::kEnter);
    ASSERT_TRUE(terminal.wait_for_text("Press any Key to Continue"));
    terminal.press(TermKey::kEnter);
    ASSERT_TRUE(terminal.wait_for_text("Current Settings OK:"));
  }

  // Runs the program once through its first run to YES, leaving an accepted table.
  void make_accepted_table(const PtyOptions& options) {
    PtyTerminal terminal;
    first_run_to_question(terminal, options);
    if (HasFatalFailure()) return;
    terminal.type("y");
    ASSERT_TRUE(terminal.wait_exit());
    ASSERT_EQ(terminal.exit_code(), 0);
  }

  // From the summary's "Press any Key to Continue": a key, then YES; the run ends with 0.
  static void accept_from_summary(PtyTerminal& terminal) {
    ASSERT_TRUE(terminal.wait_for_text("Press any Key to Continue"));
    terminal.press(TermKey::kEnter);
    ASSERT_TRUE(terminal.wait_for_text("Current Settings OK:"));
    terminal.type("y");
    ASSERT_TRUE(terminal.wait_exit());
    EXPECT_EQ(terminal.exit_code(), 0);
  }

  std::string dir_;
  std::string program_;
};

#endif  // KRONDAL_APP_TESTING_KRONDAL_PTY_FIXTURE_H_
