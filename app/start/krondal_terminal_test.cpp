// The built krondal program in a real terminal: a pseudo-terminal with a terminal emulator
// on its other side, typed at as a user types.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/settings/settings_layout.h"
#include "app/testing/app_test_support.h"
#include "app/testing/krondal_pty_fixture.h"
#include "platform/testing/pty_harness.h"
#include "table/table.h"

namespace {

constexpr const char* kDisplayError = "Display Error: Your display is not in text mode (2, 3 or 7)";
// What the reason line adds: the way that needs no such terminal.
constexpr const char* kTextModeHint = "; krondal --text asks the same as lines of text";

class KrondalTerminalTest : public KrondalPtyFixture {
 public:
  PtyOptions options(int rows = 25, int columns = 80) const {
    PtyOptions options = program_options();
    options.rows = rows;
    options.columns = columns;
    return options;
  }
  std::string table() const { return dir_ + "/tirveksu"; }

  // Runs the program once through its first run to YES, leaving an accepted table.
  void make_accepted_table() { KrondalPtyFixture::make_accepted_table(options()); }

  // A run in a directory of its own (copy_for_run) as a job of a shell with job control,
  // which can be stopped and continued.
  PtyOptions job_options(const std::string& run) const {
    PtyOptions job = options();
    job.argv = {run + "/krondal"};
    job.working_directory = run;
    job.job_control = true;
    return job;
  }

  // A directory of its own for one run: the program and a copy of the accepted table.
  std::string copy_for_run(const std::string& name) const {
    const std::string run = dir_ + "/" + name;
    std::filesystem::create_directory(run);
    std::filesystem::copy_file(program_, run + "/krondal");
    std::filesystem::copy_file(dir_ + "/tirveksu.db", run + "/tirveksu.db");
    return run;
  }
};

// Where in the program a signal or a key comes.
enum class Stage { kTitle, kMenu, kEntry };

// Brings the program from its first screen to the stage: keys typed while the title
// screen stands wait for the screens after it. A change made on the way (Error Checking to
// NO in the menu round) is in the record, not yet in the file.
bool reach(PtyTerminal& terminal, Stage stage) {
  if (stage == Stage::kTitle) return terminal.wait_for_text("TIRVEK SETUP PROGRAM");
  // A run that was not looked at for a while may be past its title screen already.
  if (!terminal.wait_until([](const PtyTerminal& t) {
        return t.screen_contains("TIRVEK SETUP PROGRAM") ||
               t.screen_contains("Press any Key to Continue");
      })) {
    return false;
  }
  terminal.press(TermKey::kEnter);  // the summary's key
  terminal.type("ne");              // NO, then the Error Checking screen
  terminal.type("n");               // its NO
  terminal.press(TermKey::kEnter);  // the summary again
  terminal.type("n");
  if (stage == Stage::kMenu) return terminal.wait_for_text(" 5. Path for TIRVEKHP");
  terminal.type("1");
  if (!terminal.wait_for_text("TIRVEKMN Drive and Path: ")) return false;
  terminal.type("QZ");
  return terminal.wait_for_text("TIRVEKMN Drive and Path: QZ");
}

// The terminal as the program left it: line modes, the normal screen, the cursor, the keys.
void expect_terminal_given_back(PtyTerminal& terminal) {
  EXPECT_TRUE(terminal.modes_restored());
  EXPECT_FALSE(terminal.alternate_screen());
  EXPECT_TRUE(terminal.cursor_visible());
  EXPECT_FALSE(terminal.keys_in_application_mode());
  EXPECT_FALSE(terminal.bracketed_paste());
  EXPECT_FALSE(terminal.mouse_reporting());
}

// Crash signals are the program's own here, not the sanitizer's (which would report them
// as errors of its own and exit with a status instead).
const std::vector<std::string> kPlainCrashes = {
    "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0"};

TEST_F(KrondalTerminalTest, AFirstRunTypedThroughToYesAndASecondRunThatChangesSettings) {
  {
    PtyTerminal terminal;
    ASSERT_TRUE(terminal.start(options()));
    ASSERT_TRUE(terminal.wait_for_text("TIRVEK SETUP PROGRAM"));
    ASSERT_TRUE(terminal.wait_for_text("User's Name/Company: "));
    EXPECT_EQ(terminal.text(0, 0, 1), "╔");
    EXPECT_EQ(terminal.text(1, 2, 19), "USER'S NAME/COMPANY");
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
  EXPECT_EQ(std::filesystem::file_size(dir_ + "/tirveksu.db"), 2569u);
  {
    PtyTerminal terminal;
    ASSERT_TRUE(terminal.start(options()));
    ASSERT_TRUE(terminal.wait_for_text("Press any Key to Continue"));
    EXPECT_FALSE(terminal.screen_contains("USER'S NAME/COMPANY"));
    terminal.press(TermKey::kEnter);
    ASSERT_TRUE(terminal.wait_for_text("Current Settings OK:"));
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
    terminal.type("X:\\LN");
    terminal.press(TermKey::kEnter);
    ASSERT_TRUE(terminal.wait_for_text("Press any Key to Continue"));
    terminal.press(TermKey::kF1);
    ASSERT_TRUE(terminal.wait_for_text("Current Settings OK:"));
    terminal.type("y");
    ASSERT_TRUE(terminal.wait_exit());
    EXPECT_EQ(terminal.exit_code(), 0);
    EXPECT_TRUE(terminal.modes_restored());
  }
  EXPECT_EQ(std::filesystem::file_size(dir_ + "/tirveksu.db"), 2569u);
  TableHandle* settings = tOpen(table().c_str());
  ASSERT_NE(settings, nullptr) << tErrno;
  char text[256] = {};
  tGetField(settings, kFieldUserName, text);
  EXPECT_STREQ(text, "Ann Smith");
  tGetField(settings, kFieldPathTirvekln, text);
  EXPECT_STREQ(text, "X:\\LN\\");
  tGetField(settings, kFieldPathTirvekmn, text);
  EXPECT_EQ(std::string(text), dir_ + "/\\");
  int16_t value = -1;
  tGetShort(settings, kFieldErrorChecking, &value);
  EXPECT_EQ(value, 0);
  tGetShort(settings, kFieldHelpSystem, &value);
  EXPECT_EQ(value, 1);
  tClose(settings);
}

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
      // A control byte of TERM's value is shown, not sent (← and • in the UTF-8 locale).
      {25,
       80,
       "x\x1b]0;T\x07",
       {},
       "The terminal type TERM=x\xE2\x86\x90]0;T\xE2\x80\xA2 is unknown; KRONDAL needs one that "
       "can place the cursor"},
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
    EXPECT_EQ(terminal.output(),
              std::string(kDisplayError) + "\r\n" + c.why + kTextModeHint + "\r\n");
    EXPECT_TRUE(terminal.modes_restored());
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/tirveksu.db"));
  }
}

TEST_F(KrondalTerminalTest, WithoutATerminalTheDisplayErrorLineGoesToStandardOutput) {
  DetachedRun run;
  ASSERT_TRUE(run_without_terminal(options(), &run));
  EXPECT_EQ(run.exit_code, 13);
  EXPECT_EQ(run.standard_output, std::string(kDisplayError) + "\n");
  EXPECT_EQ(run.standard_error,
            "KRONDAL needs a terminal, but standard input and standard output are not a "
            "terminal" +
                std::string(kTextModeHint) + "\n");
}

// Every signal that ends the program, and Ctrl-C, at one stage: each run in a directory of
// its own, all at once.
void signal_matrix(KrondalTerminalTest& test, Stage stage);

TEST_F(KrondalTerminalTest, SignalsOnTheTitleScreenGiveTheTerminalBack) {
  signal_matrix(*this, Stage::kTitle);
}

TEST_F(KrondalTerminalTest, SignalsInTheMenuGiveTheTerminalBackAndLeaveTheTableAlone) {
  signal_matrix(*this, Stage::kMenu);
}

TEST_F(KrondalTerminalTest, SignalsInAnEntryGiveTheTerminalBackAndLeaveTheTableAlone) {
  signal_matrix(*this, Stage::kEntry);
}

TEST_F(KrondalTerminalTest, CtrlZStopsWithTheTerminalGivenBackAndContinuesWithTheScreen) {
  make_accepted_table();
  const std::string table_before = file_contents(dir_ + "/tirveksu.db");
  const Stage kStages[] = {Stage::kTitle, Stage::kMenu, Stage::kEntry};
  for (Stage stage : kStages) {
    SCOPED_TRACE(static_cast<int>(stage));
    const std::string run = copy_for_run("stop" + std::to_string(static_cast<int>(stage)));
    PtyTerminal terminal;
    ASSERT_TRUE(terminal.start(job_options(run)));
    ASSERT_TRUE(reach(terminal, stage));
    const std::string screen_before = terminal.row_text(stage == Stage::kTitle ? 4 : 20);
    terminal.type("z", kCtrl);
    ASSERT_TRUE(terminal.wait_until([](const PtyTerminal& t) { return t.foreground_stopped(); }));
    expect_terminal_given_back(terminal);
    terminal.send_signal_to_foreground(SIGCONT);  // fg
    ASSERT_TRUE(terminal.wait_until([](const PtyTerminal& t) { return t.alternate_screen(); }));
    EXPECT_FALSE(terminal.modes_restored());
    EXPECT_TRUE(terminal.keys_in_application_mode());
    EXPECT_TRUE(terminal.mouse_reporting());
    if (stage == Stage::kTitle) {
      // The title's ticks went on while stopped: whichever screen is due now stands.
      EXPECT_TRUE(terminal.wait_for_text("TIRVEK SETUP PROGRAM", 2000) ||
                  terminal.wait_for_text("Press any Key to Continue"));
    } else {
      EXPECT_EQ(terminal.row_text(20), screen_before);
      EXPECT_TRUE(terminal.screen_contains(stage == Stage::kMenu ? " 5. Path for TIRVEKHP" : "QZ"));
    }
    if (stage == Stage::kMenu) {
      // Keys still work as before: Down moves the bar from Help System to Error Checking.
      terminal.press(TermKey::kDown);
      EXPECT_TRUE(terminal.wait_until([](const PtyTerminal& t) {
        return t.cell(5, 21).reverse || t.cell(5, 21).background == 7;
      }));
    }
    terminal.type("c", kCtrl);
    ASSERT_TRUE(terminal.wait_exit());
    EXPECT_EQ(terminal.exit_code(), 128 + SIGINT);
    expect_terminal_given_back(terminal);
    EXPECT_EQ(file_contents(run + "/tirveksu.db"), table_before);
  }
}

// Ctrl-Z spelt as a sequence (xterm's modifyOtherKeys 2, CSI u) stops the program as the
// driver's stop does, and it goes on with its screen; Ctrl-C spelt so ends it.
TEST_F(KrondalTerminalTest, CtrlZAndCtrlCSpeltAsSequencesStopAndEndAsTheDriversKeysDo) {
  make_accepted_table();
  const std::string table_before = file_contents(dir_ + "/tirveksu.db");
  const std::string run = copy_for_run("spelt");
  PtyTerminal terminal;
  ASSERT_TRUE(terminal.start(job_options(run)));
  ASSERT_TRUE(reach(terminal, Stage::kMenu));
  const std::string screen_before = terminal.row_text(20);
  for (const char* ctrl_z : {"\033[27;5;122~", "\033[122;5u"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(ctrl_z)));
    terminal.send_bytes(ctrl_z);
    ASSERT_TRUE(terminal.wait_until([](const PtyTerminal& t) { return t.foreground_stopped(); }));
    expect_terminal_given_back(terminal);
    terminal.send_signal_to_foreground(SIGCONT);  // fg
    ASSERT_TRUE(terminal.wait_until([](const PtyTerminal& t) { return t.alternate_screen(); }));
    EXPECT_TRUE(terminal.wait_for_text(" 5. Path for TIRVEKHP"));
    EXPECT_EQ(terminal.row_text(20), screen_before);
    EXPECT_TRUE(terminal.bracketed_paste());
  }
  terminal.send_bytes("\033[27;5;99~");
  ASSERT_TRUE(terminal.wait_exit());
  EXPECT_EQ(terminal.exit_code(), 128 + SIGINT);
  expect_terminal_given_back(terminal);
  EXPECT_EQ(file_contents(run + "/tirveksu.db"), table_before);
}

bool shown_as_bar(const TermCell& cell) { return cell.reverse || cell.background == 7; }

TEST_F(KrondalTerminalTest, TheHiddenCursorRestsOnTheBarAndOnTheEntrysNextCell) {
  make_accepted_table();
  PtyTerminal terminal;
  ASSERT_TRUE(terminal.start(options()));
  ASSERT_TRUE(terminal.wait_for_text("Press any Key to Continue"));
  terminal.press(TermKey::kEnter);
  ASSERT_TRUE(terminal.wait_for_text("Current Settings OK:"));
  const int question = terminal.find_text("Current Settings OK:");
  const int yes = terminal.find_text("YES", question);
  const int no = terminal.find_text("NO ", question);
  ASSERT_GE(yes, 0);
  ASSERT_GE(no, 0);
  // Each step: a key, then where the bar's first cell (and so the cursor) is.
  const struct {
    const char* what;
    std::function<void(PtyTerminal&)> key;
    int at;  // row * 1000 + column
  } kSteps[] = {
      {"question", [](PtyTerminal&) {}, yes},
      {"Right to NO", [](PtyTerminal& t) { t.press(TermKey::kRight); }, no},
      {"Left to YES", [](PtyTerminal& t) { t.press(TermKey::kLeft); }, yes},
      {"NO: the menu", [](PtyTerminal& t) { t.type("n"); }, 4 * 1000 + 20},
      {"Down", [](PtyTerminal& t) { t.press(TermKey::kDown); }, 5 * 1000 + 20},
      {"Up twice, wrapping", [](PtyTerminal& t) { t.press(TermKey::kUp), t.press(TermKey::kUp); },
       16 * 1000 + 20},
      {"End", [](PtyTerminal& t) { t.press(TermKey::kEnd); }, 16 * 1000 + 20},
      {"Home", [](PtyTerminal& t) { t.press(TermKey::kHome); }, 4 * 1000 + 20},
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.what);
    step.key(terminal);
    const int row = step.at / 1000;
    const int column = step.at % 1000;
    EXPECT_TRUE(terminal.wait_until([&](const PtyTerminal& t) {
      return shown_as_bar(t.cell(row, column)) && t.cursor_row() == row &&
             t.cursor_column() == column;
    })) << terminal.cursor_row()
        << "," << terminal.cursor_column();
    EXPECT_FALSE(terminal.cursor_visible());
  }
  // In an entry the cursor stands on the cell the next character goes to.
  constexpr char kPrompt[] = "TIRVEKMN Drive and Path: ";
  terminal.type("1");
  ASSERT_TRUE(terminal.wait_for_text(kPrompt));
  // The typed letters stand right after the prompt (the current setting above shows the
  // table's directory, whose name may hold the same letters).
  const int prompt = terminal.find_text(kPrompt);
  const int row = prompt / 1000;
  const int column = prompt % 1000 + static_cast<int>(sizeof(kPrompt)) - 1;
  terminal.type("QZ");
  // The echo and the cursor's move may reach the terminal in separate reads on a loaded
  // machine: wait for both.
  EXPECT_TRUE(terminal.wait_until([&](const PtyTerminal& t) {
    return t.text(row, column, 2) == "QZ" && t.cursor_row() == row &&
           t.cursor_column() == column + 2;
  })) << terminal.row_text(row)
      << " " << terminal.cursor_row() << "," << terminal.cursor_column();
  terminal.type("c", kCtrl);
  ASSERT_TRUE(terminal.wait_exit());
  EXPECT_EQ(terminal.exit_code(), 128 + SIGINT);
}

void signal_matrix(KrondalTerminalTest& test, Stage stage) {
  // Ctrl-C from the terminal driver, and spelt as xterm's modifyOtherKeys and CSI u spell it.
  enum class How { kSignal, kCtrlC, kCtrlCOtherKeys, kCtrlCCsiU, kCrash };
  const struct {
    int signal_number;
    How how;
  } kCases[] = {
      {SIGINT, How::kCtrlC},   {SIGINT, How::kCtrlCOtherKeys}, {SIGINT, How::kCtrlCCsiU},
      {SIGINT, How::kSignal},  {SIGTERM, How::kSignal},        {SIGHUP, How::kSignal},
      {SIGQUIT, How::kSignal}, {SIGPIPE, How::kSignal},        {SIGXFSZ, How::kSignal},
      {SIGXCPU, How::kSignal}, {SIGALRM, How::kSignal},        {SIGUSR1, How::kSignal},
      {SIGUSR2, How::kSignal}, {SIGVTALRM, How::kSignal},      {SIGPROF, How::kSignal},
      {SIGSEGV, How::kCrash},  {SIGBUS, How::kCrash},          {SIGFPE, How::kCrash},
      {SIGILL, How::kCrash},   {SIGABRT, How::kCrash},
  };
  test.make_accepted_table();
  const std::string table_before = file_contents(test.dir_ + "/tirveksu.db");
  struct Run {
    std::string directory;
    std::unique_ptr<PtyTerminal> terminal;
  };
  std::vector<Run> runs;
  auto start = [&](size_t i) {
    Run run;
    run.directory = test.copy_for_run("run" + std::to_string(i));
    PtyOptions options = test.options();
    options.argv = {run.directory + "/krondal"};
    options.working_directory = run.directory;
    options.environment = kPlainCrashes;
    run.terminal = std::make_unique<PtyTerminal>();
    EXPECT_TRUE(run.terminal->start(options));
    runs.push_back(std::move(run));
  };
  auto deliver = [&](size_t i) {
    PtyTerminal& terminal = *runs[i].terminal;
    if (kCases[i].how == How::kCtrlC) {
      terminal.type("c", kCtrl);
    } else if (kCases[i].how == How::kCtrlCOtherKeys) {
      terminal.send_bytes("\033[27;5;99~");
    } else if (kCases[i].how == How::kCtrlCCsiU) {
      terminal.send_bytes("\033[99;5u");
    } else {
      terminal.send_signal(kCases[i].signal_number);
    }
  };
  const size_t count = std::size(kCases);
  if (stage == Stage::kTitle) {
    // One after the other, each while its own title screen stands.
    for (size_t i = 0; i < count; ++i) {
      start(i);
      ASSERT_TRUE(reach(*runs[i].terminal, stage)) << i;
      deliver(i);
    }
  } else {
    for (size_t i = 0; i < count; ++i) start(i);
    for (size_t i = 0; i < count; ++i) ASSERT_TRUE(reach(*runs[i].terminal, stage)) << i;
    for (size_t i = 0; i < count; ++i) deliver(i);
  }
  for (size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(std::string(strsignal(kCases[i].signal_number)) + " by way " +
                 std::to_string(static_cast<int>(kCases[i].how)));
    PtyTerminal& terminal = *runs[i].terminal;
    ASSERT_TRUE(terminal.wait_exit());
    if (kCases[i].how == How::kCrash) {
      EXPECT_EQ(terminal.term_signal(), kCases[i].signal_number);
    } else {
      EXPECT_EQ(terminal.exit_code(), 128 + kCases[i].signal_number);
    }
    expect_terminal_given_back(terminal);
    EXPECT_EQ(file_contents(runs[i].directory + "/tirveksu.db"), table_before);
  }
}

TEST_F(KrondalTerminalTest, ATableThatCannotBeOpenedGivesTheFileErrorReportAfterTheScreen) {
  // Tests run as root, so no permission bit stops the program: a directory does.
  std::filesystem::create_directory(dir_ + "/tirveksu.db");
  PtyTerminal terminal;
  ASSERT_TRUE(terminal.start(options()));
  ASSERT_TRUE(terminal.wait_exit(20000));
  EXPECT_EQ(terminal.exit_code(), 10);
  EXPECT_TRUE(terminal.modes_restored());
  EXPECT_FALSE(terminal.alternate_screen());
  // The report and the line that says why are the last things written, after the full
  // screen was given back.
  const std::string& output = terminal.output();
  const std::string tail =
      "Please reinstall TIRVEK from original disk.\r\nKRONDAL: " + dir_ + "/tirveksu.db: ";
  const size_t at = output.rfind(tail);
  ASSERT_NE(at, std::string::npos) << output;
  EXPECT_EQ(output.find('\x1b', at), std::string::npos);
  EXPECT_EQ(output.substr(output.size() - 2), "\r\n");
  EXPECT_TRUE(terminal.screen_contains("File Error: 10 in KRONDAL line "));
}

}  // namespace
