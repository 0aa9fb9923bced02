// The built program and its settings table beside other hands: the table tool run while
// the program has the table open, and first runs that end before YES.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/settings/settings_layout.h"
#include "app/testing/app_test_support.h"
#include "app/testing/krondal_pty_fixture.h"
#include "platform/testing/pty_harness.h"
#include "table/table.h"

namespace {

using KrondalTableTest = KrondalPtyFixture;

struct ToolEnd {
  int status;
  std::string output;  // standard output and standard error
};

ToolEnd run_tool(const std::string& arguments) {
  // The build directory may hold blanks: the tool's path goes to the shell quoted.
  const std::string command = "'" + std::string(KRONDAL_TBL_PATH) + "' " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ToolEnd end{-1, ""};
  if (pipe == nullptr) return end;
  char buffer[256];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) end.output.append(buffer, n);
  const int status = pclose(pipe);
  if (WIFEXITED(status)) end.status = WEXITSTATUS(status);
  return end;
}

std::string field_text(const std::string& table, int16_t field) {
  TableHandle* settings = tOpen(table.c_str());
  EXPECT_NE(settings, nullptr) << tErrno;
  if (settings == nullptr) return "";
  char text[256] = {};
  tGetField(settings, field, text);
  tClose(settings);
  return text;
}

TEST_F(KrondalTableTest, TheToolIsRefusedWhileTheProgramHasTheTableOpen) {
  make_accepted_table(program_options());
  if (HasFatalFailure()) return;
  const std::string table = dir_ + "/tirveksu";
  const std::string set_name =
      "set '" + table + "' 1 " + std::to_string(kFieldUserName) + " 'Eve Other'";

  PtyTerminal terminal;
  ASSERT_TRUE(terminal.start(program_options()));
  ASSERT_TRUE(terminal.wait_for_text("Press any Key to Continue"));
  terminal.press(TermKey::kEnter);
  ASSERT_TRUE(terminal.wait_for_text("Current Settings OK:"));
  terminal.type("n");
  ASSERT_TRUE(terminal.wait_for_text(" 5. Path for TIRVEKHP"));

  // The program waits at its menu with the table open: the tool changes nothing.
  const std::string before = file_contents(table + ".db");
  const ToolEnd refused = run_tool(set_name);
  EXPECT_EQ(refused.status, 1) << refused.output;
  EXPECT_NE(refused.output.find("in use by another program"), std::string::npos) << refused.output;
  EXPECT_TRUE(file_contents(table + ".db") == before);

  // The program's own change is saved at YES; the name is the one it had.
  terminal.type("h");
  ASSERT_TRUE(terminal.wait_for_text("HELP SYSTEM"));
  terminal.type("n");
  accept_from_summary(terminal);
  if (HasFatalFailure()) return;
  EXPECT_EQ(field_text(table, kFieldUserName), "Ann Smith");
  EXPECT_EQ(field_text(table, kFieldHelpSystem), "0");

  // Once the program has ended, the tool gets the table.
  const ToolEnd done = run_tool(set_name);
  EXPECT_EQ(done.status, 0) << done.output;
  EXPECT_EQ(field_text(table, kFieldUserName), "Eve Other");
}

TEST_F(KrondalTableTest, AFirstRunThatEndsBeforeYesLeavesTheDirectoryAsItFoundIt) {
  enum class Where { kNameEntry, kQuestion };
  const struct {
    const char* what;
    bool damaged_table;  // a file that is not a table stands at the table's name
    Where where;
    int signal_number;  // 0: Ctrl-C typed
  } kCases[] = {
      {"Ctrl-C at the question", false, Where::kQuestion, 0},
      {"SIGKILL at the question", false, Where::kQuestion, SIGKILL},
      {"SIGTERM at the name entry", false, Where::kNameEntry, SIGTERM},
      {"damaged, Ctrl-C at the question", true, Where::kQuestion, 0},
      {"damaged, SIGKILL at the question", true, Where::kQuestion, SIGKILL},
      {"damaged, SIGKILL at the name entry", true, Where::kNameEntry, SIGKILL},
  };
  struct Run {
    std::string directory;
    std::map<std::string, std::string> expected;
    std::unique_ptr<PtyTerminal> terminal;
  };
  // All at once: each waits out its own title screen.
  std::vector<Run> runs;
  for (size_t i = 0; i < std::size(kCases); ++i) {
    Run run;
    run.directory = dir_ + "/run" + std::to_string(i);
    std::filesystem::create_directory(run.directory);
    std::filesystem::copy_file(program_, run.directory + "/krondal");
    if (kCases[i].damaged_table) {
      std::ofstream(run.directory + "/tirveksu.db", std::ios::binary) << "not a table file";
    }
    // The directory as found, and the copy of a file that the new table was to replace.
    run.expected = directory_files(run.directory);
    if (kCases[i].damaged_table) run.expected["tirveksu.db-damaged"] = "not a table file";
    PtyOptions options = program_options();
    options.argv = {run.directory + "/krondal"};
    options.working_directory = run.directory;
    run.terminal = std::make_unique<PtyTerminal>();
    ASSERT_TRUE(run.terminal->start(options));
    runs.push_back(std::move(run));
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(kCases[i].what);
    PtyTerminal& terminal = *runs[i].terminal;
    ASSERT_TRUE(terminal.wait_for_text("User's Name/Company: "));
    if (kCases[i].where == Where::kQuestion) {
      terminal.type("Ann Smith");
      terminal.press(TermKey::kEnter);
      ASSERT_TRUE(terminal.wait_for_text("Press any Key to Continue"));
      terminal.press(TermKey::kEnter);
      ASSERT_TRUE(terminal.wait_for_text("Current Settings OK:"));
    }
    if (kCases[i].signal_number == 0) {
      terminal.type("c", kCtrl);
    } else {
      terminal.send_signal(kCases[i].signal_number);
    }
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(kCases[i].what);
    ASSERT_TRUE(runs[i].terminal->wait_exit());
    const std::map<std::string, std::string> after = directory_files(runs[i].directory);
    EXPECT_TRUE(after == runs[i].expected)
        << listing(runs[i].expected) << " expected, found " << listing(after);
  }
}

}  // namespace
