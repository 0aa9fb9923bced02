// The built program's krondal --text: through pipes and files as a script runs it, and in a
// terminal that cannot place the cursor.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/start/krondal.h"
#include "app/testing/app_test_support.h"
#include "platform/testing/pty_harness.h"
#include "table/file_format.h"
#include "table/table.h"

namespace {

// Runs the built program as a separate process and judges it by its exit status, its output and
// the files left in its working directory. Scripted tests go through run_program, which feeds
// standard input from a file and captures the other streams in files; terminal tests start
// PtyTerminal with text_options, then wait for each prompt before typing. Tests that expect
// nothing to be saved take directory_files before the run and compare it afterwards. The message
// below is compared whole, line feed included, except on a terminal.
constexpr const char* kEndOfInput =
    "krondal: end of input before the settings were accepted; nothing was saved\n";

struct ProgramRun {
  // It also stays -1 when the fork or the wait fails or a signal ends the program, so no expected
  // exit code matches by accident.
  int status = -1;  // -1 when it did not exit
  std::string out;
  std::string err;
};

// A table's bytes but for the change counter, which a new table takes from the time of day.
std::string without_change_counter(std::string bytes) {
  // Works on its own copy of the bytes; a string that ends before the counter comes back
  // unchanged.
  if (bytes.size() > kHdrChangeCounterB) bytes[kHdrChangeCounterA] = bytes[kHdrChangeCounterB] = 0;
  return bytes;
}

bool only_text_and_line_feeds(const std::string& bytes) {
  for (const char c : bytes) {
    // The cast matters where char is signed: the UTF-8 byte 0xC3 would be -61 there and count as a
    // control character. Escape, carriage return and tab all fail the check.
    if (c != '\n' && static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

class KrondalTextTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    std::filesystem::copy_file(KRONDAL_PATH, program_);
    // mkdtemp writes the name it chose over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/krondal_text_io_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    io_ = pattern;
  }
  void TearDown() override {
    // With an error code remove_all reports a failure instead of throwing, so the base class still
    // gets to clean up.
    std::error_code ignored;
    std::filesystem::remove_all(io_, ignored);
    AppTest::TearDown();
  }

  // Runs the copy of the program in its directory with `input` on standard input, in the
  // C.UTF-8 locale and without KRONDAL_FRONTEND unless `environment` sets it; standard
  // output goes to `output` when given.
  ProgramRun run_program(const std::vector<std::string>& arguments, const std::string& input,
                         const std::vector<std::string>& environment = {},
                         const std::string& output = "") {
    const std::string in = io_ + "/in";
    const std::string out = output.empty() ? io_ + "/out" : output;
    const std::string err = io_ + "/err";
    // The temporary stream is closed at the end of this statement, so the input is complete on
    // disk before the child opens it.
    std::ofstream(in, std::ios::binary | std::ios::trunc) << input;
    const pid_t child = fork();
    // The child must never return into the test runner: it leaves through execv or _exit, and
    // _exit skips the exit handlers and buffered output inherited from the parent.
    if (child == 0) {
      unsetenv("KRONDAL_FRONTEND");
      setenv("LC_ALL", "C.UTF-8", 1);
      // putenv keeps the pointer it is given, hence the strdup. These settings come after the two
      // defaults above so that they can override them.
      for (const std::string& setting : environment) putenv(strdup(setting.c_str()));
      if (chdir(dir_.c_str()) != 0) _exit(126);
      dup2(open(in.c_str(), O_RDONLY), 0);
      dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
      dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
      std::vector<char*> argv = {program_.data()};
      // execv wants writable strings, so the arguments are copied; argv points into the copies,
      // which must stay unchanged until the call.
      std::vector<std::string> words = arguments;
      for (std::string& word : words) argv.push_back(word.data());
      argv.push_back(nullptr);
      execv(program_.c_str(), argv.data());
      _exit(127);
    }
    ProgramRun run;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
      run.status = WEXITSTATUS(status);
    }
    // A caller's own output is not read back: /dev/full, for one, would supply zero bytes without
    // end.
    run.out = output.empty() ? file_contents(out) : "";
    run.err = file_contents(err);
    return run;
  }

  // Each run overwrites the files in here, so results of an earlier run survive only in its
  // ProgramRun.
  std::string io_;
};

TEST_F(KrondalTextTest, AScriptTurnsHelpOffWithPlainLinesOnly) {
  make_settings_table(SettingsValues{});
  // The answers in order: n refuses the settings, h picks Help System, n turns it off, y accepts
  // and saves.
  const ProgramRun run = run_program({"--text"}, "n\nh\nn\ny\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(only_text_and_line_feeds(run.out)) << run.out;
  // Input from a file is not echoed, so the line feed after the prompt has to come from the
  // program itself.
  EXPECT_NE(run.out.find("Use Help System: YES/NO [YES] \n"), std::string::npos) << run.out;
  const ProgramRun shown = run_program({"--show", "--json"}, "");
  EXPECT_NE(shown.out.find("\"help_system\":false"), std::string::npos) << shown.out;
}

TEST_F(KrondalTextTest, AFirstRunMakesTheTableThatSetWithANameMakes) {
  const ProgramRun set = run_program({"--set", "--name", "Ann Lee"}, "");
  ASSERT_EQ(set.status, 0) << set.err;
  const std::string made_by_set = file_contents(db_file());
  // The second input gives Al first; the tables match only if that name is refused and asked for
  // again.
  for (const char* input : {"Ann Lee\ny\n", "Al\nAnn Lee\ny\n"}) {
    SCOPED_TRACE(input);
    std::filesystem::remove(db_file());
    const ProgramRun run = run_program({"--text"}, input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(without_change_counter(file_contents(db_file())) ==
                without_change_counter(made_by_set));
  }
}

TEST_F(KrondalTextTest, EndOfInputAtAnyPromptSavesNothingAndEndsWithOne) {
  // Each input stops before the settings are accepted. The last two differ only in the final line
  // feed and must end alike.
  const struct {
    const char* at;
    const char* input;
  } kCases[] = {
      {"no input at all", ""},
      {"the menu", "n\n"},
      {"a yes/no screen", "n\nh\n"},
      {"a sensitivity", "n\nm\ny\n"},
      {"a path", "n\n1\n"},
      {"the next round", "n\nh\nn\n"},
      {"a last line without its end", "n\nh\nn"},
  };
  SettingsValues values;
  // Help starts off, while the default is YES, so a table rewritten from defaults would show up in
  // the comparison.
  values.help = 0;
  make_settings_table(values);
  const auto before = directory_files(dir_);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.at);
    const ProgramRun run = run_program({"--text"}, c.input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, kEndOfInput);
    EXPECT_TRUE(directory_files(dir_) == before) << listing(directory_files(dir_));
  }
  // A first run leaves the directory as it found it.
  std::filesystem::remove(db_file());
  for (const char* input : {"", "Ann Lee\n"}) {
    SCOPED_TRACE(input);
    const ProgramRun run = run_program({"--text"}, input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, kEndOfInput);
    EXPECT_TRUE(directory_files(dir_).empty()) << listing(directory_files(dir_));
  }
}

TEST_F(KrondalTextTest, TheEnvironmentChoosesTheTextAndAnOptionWins) {
  make_settings_table(SettingsValues{});
  EXPECT_EQ(run_program({}, "y\n", {"KRONDAL_FRONTEND=text"}).status, 0);
  // Without it (or with another value) the full screens need a terminal.
  EXPECT_EQ(run_program({}, "y\n", {"KRONDAL_FRONTEND=newt"}).status, 13);
  EXPECT_EQ(run_program({"--text"}, "y\n", {"KRONDAL_FRONTEND=newt"}).status, 0);
  const ProgramRun shown = run_program({"--show"}, "", {"KRONDAL_FRONTEND=text"});
  EXPECT_EQ(shown.status, 0);
  // rfind from position 0 can match only at the very start, which makes this a prefix test.
  EXPECT_EQ(shown.out.rfind(" H. Help System", 0), 0u) << shown.out;
}

TEST_F(KrondalTextTest, AnOutputThatCannotBeWrittenEndsTheRunWithNothingSaved) {
  make_settings_table(SettingsValues{});
  const auto before = directory_files(dir_);
  // Writing to /dev/full fails with "no space left". The answers run through to acceptance, so
  // only the failed output can keep the change from being saved.
  const ProgramRun run = run_program({"--text"}, "n\nh\nn\ny\n", {}, "/dev/full");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "krondal: cannot write standard output: No space left on device\n");
  EXPECT_TRUE(directory_files(dir_) == before);
}

TEST_F(KrondalTextTest, ATableInUseGetsTheReportTheFullScreensGive) {
  make_settings_table(SettingsValues{});
  const auto before = directory_files(dir_);
  // This process holds the table open; both runs are processes of their own.
  TableHandle* holder = tOpen(table_name().c_str());
  ASSERT_NE(holder, nullptr) << tErrno;
  // The result of run() in a child is the yardstick: the text run below must give the same status
  // and the same error text. The holder stays open until both have ended.
  const ChildEnd screens = run_in_child([&] { return run(); });
  const ProgramRun text = run_program({"--text"}, "y\n");
  EXPECT_EQ(tClose(holder), 0);
  EXPECT_EQ(screens.status, kErrInUse);
  EXPECT_EQ(text.status, screens.status);
  EXPECT_EQ(text.err, screens.errors);
  EXPECT_NE(text.err.find("is in use by another program"), std::string::npos) << text.err;
  EXPECT_TRUE(directory_files(dir_) == before);
}

// Runs the copy of the program with --text in a terminal of type `term`.
PtyOptions text_options(const std::string& program, const std::string& directory,
                        const char* term) {
  PtyOptions options;
  options.argv = {program, "--text"};
  options.working_directory = directory;
  options.term = term;
  options.environment = {"LC_ALL=C.UTF-8", "KRONDAL_FRONTEND"};
  return options;
}

int occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  // Moves on by one character, so overlapping matches count too: "aa" occurs twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST_F(KrondalTextTest, ASessionTypedOnADumbTerminalWritesNoEscapeSequence) {
  PtyTerminal terminal;
  ASSERT_TRUE(terminal.start(text_options(program_, dir_, "dumb")));
  const auto answer = [&](const char* prompt, int times, const char* typed) {
    // Counts in all output so far, so a prompt shown again is told apart from its first showing. A
    // failed assertion leaves only this lambda, not the test.
    ASSERT_TRUE(terminal.wait_until([&](const PtyTerminal& t) {
      return occurrences(t.output(), prompt) == times;
    })) << prompt;
    terminal.type(typed);
    terminal.press(TermKey::kEnter);
  };
  answer("User's Name/Company: ", 1, "Ann Lee");
  answer("Current Settings OK: YES/NO [YES] ", 1, "n");
  answer("Choose an item [H]: ", 1, "e");
  answer("Use Error Checking: YES/NO [YES] ", 1, "no");
  // The settings question returns after the change, hence the count of 2.
  answer("Current Settings OK: YES/NO [YES] ", 2, "yes");
  ASSERT_TRUE(terminal.wait_exit());
  EXPECT_EQ(terminal.exit_code(), 0);
  EXPECT_EQ(terminal.output().find('\x1b'), std::string::npos);
  EXPECT_EQ(terminal.output().find('\a'), std::string::npos);
  EXPECT_EQ(read_record().number[kFieldErrorChecking], 0);
  EXPECT_EQ(read_record().text[kFieldUserName], "Ann Lee");
}

TEST_F(KrondalTextTest, CtrlCEndsWithOneHundredThirtyAndSavesNothing) {
  make_settings_table(SettingsValues{});
  const auto before = directory_files(dir_);
  PtyTerminal terminal;
  ASSERT_TRUE(terminal.start(text_options(program_, dir_, "xterm-256color")));
  ASSERT_TRUE(terminal.wait_for_text("Current Settings OK: YES/NO [YES]"));
  terminal.type("n");
  terminal.press(TermKey::kEnter);
  ASSERT_TRUE(terminal.wait_for_text("Choose an item [H]:"));
  terminal.type("c", kCtrl);
  ASSERT_TRUE(terminal.wait_exit());
  // 128 plus 2, the number of SIGINT.
  EXPECT_EQ(terminal.exit_code(), 130);
  EXPECT_TRUE(directory_files(dir_) == before);
}

TEST_F(KrondalTextTest, CtrlDOnATerminalIsTheEndOfInput) {
  make_settings_table(SettingsValues{});
  const auto before = directory_files(dir_);
  PtyTerminal terminal;
  ASSERT_TRUE(terminal.start(text_options(program_, dir_, "dumb")));
  ASSERT_TRUE(terminal.wait_for_text("Current Settings OK: YES/NO [YES]"));
  // Ctrl-D means end of input only on an empty line, so nothing may be typed before it.
  terminal.type("d", kCtrl);
  ASSERT_TRUE(terminal.wait_exit());
  EXPECT_EQ(terminal.exit_code(), 1);
  // The terminal ends the line with a carriage return of its own.
  const std::string message(kEndOfInput, std::strlen(kEndOfInput) - 1);
  EXPECT_NE(terminal.output().find(message + "\r\n"), std::string::npos) << terminal.output();
  EXPECT_TRUE(directory_files(dir_) == before);
}

}  // namespace
