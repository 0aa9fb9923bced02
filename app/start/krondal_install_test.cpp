// The program as built and as installed by cmake --install, started the ways a user starts
// it: through PATH from another directory, through a symbolic link, by a relative path, and
// from a deep directory. Each first run goes through a real terminal (the pseudo-terminal
// harness); the table is then read back through the engine.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "app/settings/settings_layout.h"
#include "app/testing/app_test_support.h"
#include "platform/testing/pty_harness.h"
#include "table/table.h"

namespace {

namespace fs = std::filesystem;

// Where the program comes from.
enum class Source { kBuilt, kInstalled };
// How it is started.
enum class Start { kThroughPath, kThroughSymlink, kByRelativePath, kFromDeepDirectory };

constexpr std::size_t kDeepDirectoryLength = 120;  // more than a table name takes

struct StartCase {
  const char* name;
  Source source;
  Start start;
};

constexpr StartCase kStartCases[] = {
    {"BuiltThroughPath", Source::kBuilt, Start::kThroughPath},
    {"BuiltThroughSymlink", Source::kBuilt, Start::kThroughSymlink},
    {"BuiltByRelativePath", Source::kBuilt, Start::kByRelativePath},
    {"BuiltFromDeepDirectory", Source::kBuilt, Start::kFromDeepDirectory},
    {"InstalledThroughPath", Source::kInstalled, Start::kThroughPath},
    {"InstalledThroughSymlink", Source::kInstalled, Start::kThroughSymlink},
    {"InstalledByRelativePath", Source::kInstalled, Start::kByRelativePath},
    {"InstalledFromDeepDirectory", Source::kInstalled, Start::kFromDeepDirectory},
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

// The settings record's text fields, read through the engine from inside `directory` (so
// that a directory of any depth can be read).
struct StoredTexts {
  bool opened = false;
  std::string field[kSettingsFieldCount + 1];
};

StoredTexts read_texts(const std::string& directory) {
  StoredTexts texts;
  const fs::path cwd = fs::current_path();
  fs::current_path(directory);
  TableHandle* table = tOpen(kSettingsTableBaseName);
  fs::current_path(cwd);
  if (table == nullptr) return texts;
  texts.opened = true;
  for (int16_t field = 1; field <= kSettingsFieldCount; ++field) {
    if (kSettingsFieldTypes[field - 1][0] != 'A') continue;
    char buffer[256] = {};
    tGetField(table, field, buffer);
    texts.field[field] = buffer;
  }
  tClose(table);
  return texts;
}

class KrondalInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/krondal_install_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    scratch_ = fs::canonical(pattern).string();
    elsewhere_ = scratch_ + "/elsewhere";
    fs::create_directory(elsewhere_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(scratch_, ignored);
  }

  // A path below the scratch directory of exactly `length` characters.
  std::string path_of_length(std::size_t length, char fill) const {
    return scratch_ + "/" + std::string(length - scratch_.size() - 1, fill);
  }

  // Installs the build into `prefix` with cmake --install; the installed program's path.
  std::string install(const std::string& prefix) {
    PtyOptions options;
    options.argv = {CMAKE_COMMAND_PATH, "--install", KRONDAL_BUILD_DIR, "--prefix", prefix};
    DetachedRun run;
    EXPECT_TRUE(run_without_terminal(options, &run));
    EXPECT_EQ(run.exit_code, 0) << run.standard_output << run.standard_error;
    return prefix + "/" KRONDAL_INSTALL_BINDIR "/krondal";
  }

  // The built program copied into `directory` (so that its table does not land in the
  // build tree); the copy's path.
  static std::string copy_built(const std::string& directory) {
    fs::create_directories(directory);
    const std::string program = directory + "/krondal";
    fs::copy_file(KRONDAL_PATH, program);
    return program;
  }

  std::string scratch_;
  std::string elsewhere_;
};

// From the summary's wait: any key, then YES; the run ends with status 0.
void accept_at_summary(PtyTerminal& terminal) {
  ASSERT_TRUE(terminal.wait_for_text("Press any Key to Continue"));
  terminal.press(TermKey::kEnter);
  ASSERT_TRUE(terminal.wait_for_text("Current Settings OK:"));
  terminal.press(TermKey::kEnter);
  ASSERT_TRUE(terminal.wait_exit());
  EXPECT_EQ(terminal.exit_code(), 0);
}

// A first run typed through to YES: the name "Ann Smith", any key, YES.
void first_run(const PtyOptions& options) {
  PtyTerminal terminal;
  ASSERT_TRUE(terminal.start(options));
  ASSERT_TRUE(terminal.wait_for_text("User's Name/Company: ")) << terminal.output();
  terminal.type("Ann Smith");
  terminal.press(TermKey::kEnter);
  accept_at_summary(terminal);
}

class KrondalStartTest : public KrondalInstallTest,
                         public ::testing::WithParamInterface<StartCase> {};

TEST_P(KrondalStartTest, TheTableLiesBesideTheProgramAndTheDefaultPathsNameItsDirectory) {
  const StartCase& c = GetParam();
  const bool deep = c.start == Start::kFromDeepDirectory;
  std::string program;
  if (c.source == Source::kInstalled) {
    // prefix/bin is the program's directory: 120 characters for the deep case.
    const std::string prefix =
        deep ? path_of_length(kDeepDirectoryLength - 1 - std::strlen(KRONDAL_INSTALL_BINDIR), 'p')
             : scratch_ + "/prefix";
    program = install(prefix);
  } else {
    program = copy_built(deep ? path_of_length(kDeepDirectoryLength, 'b') : scratch_ + "/bin");
  }
  ASSERT_TRUE(fs::exists(program));
  const std::string directory = fs::path(program).parent_path().string();
  if (deep) {
    ASSERT_EQ(directory.size(), kDeepDirectoryLength);
  }

  PtyOptions options;
  options.working_directory = elsewhere_;
  switch (c.start) {
    case Start::kThroughPath:
      options.argv = {"krondal"};
      options.environment = {"PATH=" + directory + ":" + getenv("PATH")};
      break;
    case Start::kThroughSymlink:
      fs::create_symlink(program, elsewhere_ + "/krondal");
      options.argv = {"./krondal"};
      break;
    case Start::kByRelativePath:
      options.argv = {fs::relative(program, elsewhere_).string()};
      ASSERT_EQ(options.argv[0].rfind("../", 0), 0u);
      break;
    case Start::kFromDeepDirectory:
      options.argv = {program};
      break;
  }
  first_run(options);

  EXPECT_TRUE(fs::exists(directory + "/tirveksu.db"));
  EXPECT_FALSE(fs::exists(elsewhere_ + "/tirveksu.db"));
  const StoredTexts texts = read_texts(directory);
  ASSERT_TRUE(texts.opened);
  EXPECT_EQ(texts.field[kFieldUserName], "Ann Smith");
  EXPECT_EQ(texts.field[kFieldRamdiskPath], "D:\\");
  for (int16_t field = kFieldPathTirvekmn; field <= kFieldPathTirvekhp; ++field) {
    EXPECT_EQ(texts.field[field], directory + "/\\") << field;
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, KrondalStartTest, ::testing::ValuesIn(kStartCases),
                         [](const ::testing::TestParamInfo<StartCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(KrondalInstallTest, HelpAndVersionPrintWithoutTouchingTheTerminalOrTheTable) {
  const std::string programs[] = {copy_built(scratch_ + "/bin"), install(scratch_ + "/prefix")};
  for (const std::string& program : programs) {
    SCOPED_TRACE(program);
    const std::string directory = fs::path(program).parent_path().string();
    {
      PtyTerminal terminal;
      PtyOptions options;
      options.argv = {program, "--version"};
      options.working_directory = elsewhere_;
      ASSERT_TRUE(terminal.start(options));
      ASSERT_TRUE(terminal.wait_exit());
      EXPECT_EQ(terminal.exit_code(), 0);
      // Only the line: no escape sequence, no full-screen mode, the modes as they were.
      EXPECT_EQ(terminal.output(), "krondal " KRONDAL_VERSION "\r\n");
      EXPECT_TRUE(terminal.modes_restored());
    }
    PtyOptions options;
    options.argv = {program, "--help"};
    options.working_directory = elsewhere_;
    DetachedRun run;
    ASSERT_TRUE(run_without_terminal(options, &run));
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.standard_output.rfind("Usage: krondal [--] [directory]\n", 0), 0u);
    EXPECT_EQ(run.standard_error, "");
    EXPECT_FALSE(fs::exists(directory + "/tirveksu.db"));
    EXPECT_FALSE(fs::exists(elsewhere_ + "/tirveksu.db"));
  }
}

// The program's command lines that need no terminal, tried as a user tries them: with no
// terminal at all, from another directory, before any table exists. "%D" stands for the
// program's directory in the expected texts.
struct CommandCase {
  std::vector<std::string> arguments;
  int status;
  const char* out;  // the start of standard output
  const char* err;  // all of standard error
};

const CommandCase kCommandCases[] = {
    {{"--version"}, 0, "krondal " KRONDAL_VERSION "\n", ""},
    {{"-V"}, 0, "krondal " KRONDAL_VERSION "\n", ""},
    {{"--help"}, 0, "Usage: krondal [--] [directory]\n", ""},
    {{"-h"}, 0, "Usage: krondal [--] [directory]\n", ""},
    {{"--help", "x"}, 2, "", "krondal: '--help' takes no further argument; see 'krondal --help'\n"},
    {{"-hx"}, 2, "", "krondal: unknown option '-hx'; see 'krondal --help'\n"},
    {{"--bogus"}, 2, "", "krondal: unknown option '--bogus'; see 'krondal --help'\n"},
    {{"-v"}, 2, "", "krondal: unknown option '-v'; see 'krondal --help'\n"},
    {{"E:\\MENUS", "--bogus"}, 2, "", "krondal: unknown option '--bogus'; see 'krondal --help'\n"},
    {{"--show", "--set"},
     2,
     "",
     "krondal: '--show' and '--set' cannot be combined; see 'krondal --help'\n"},
    {{"--show"},
     1,
     "",
     "krondal: no settings table %D/tirveksu.db (the first run of krondal creates it)\n"},
    {{"--show", "--json"},
     1,
     "",
     "krondal: no settings table %D/tirveksu.db (the first run of krondal creates it)\n"},
    {{"--check"},
     1,
     "%D/tirveksu.db: no settings table (the first run of krondal creates it)\n",
     ""},
    {{"--set", "help_system=no"},
     1,
     "",
     "krondal: no settings in %D/tirveksu.db: the first run needs the user's name; give it with "
     "--name TEXT\n"},
    {{"--set", "help_system=perhaps", "--name", "Ann"},
     1,
     "",
     "krondal: help_system: 'perhaps' is refused: the screen takes yes or no\n"},
    {{"--", "-h"}, 13, "Display Error: Your display is not in text mode (2, 3 or 7)\n", nullptr},
};

std::string with_directory(std::string text, const std::string& directory) {
  for (std::size_t at; (at = text.find("%D")) != std::string::npos;) {
    text.replace(at, 2, directory);
  }
  return text;
}

TEST_F(KrondalInstallTest, OptionsAndBadCommandLinesAnswerWithoutTheTerminalOrTheTable) {
  const std::string programs[] = {copy_built(scratch_ + "/bin"), install(scratch_ + "/prefix")};
  for (const std::string& program : programs) {
    const std::string directory = fs::path(program).parent_path().string();
    for (const CommandCase& c : kCommandCases) {
      SCOPED_TRACE(program + " " + testing::PrintToString(c.arguments));
      PtyOptions options;
      options.argv = {program};
      options.argv.insert(options.argv.end(), c.arguments.begin(), c.arguments.end());
      options.working_directory = elsewhere_;
      DetachedRun run;
      ASSERT_TRUE(run_without_terminal(options, &run));
      EXPECT_EQ(run.exit_code, c.status);
      const std::string out = with_directory(c.out, directory);
      EXPECT_EQ(run.standard_output.substr(0, out.size()), out);
      if (c.err != nullptr) {
        EXPECT_EQ(run.standard_error, with_directory(c.err, directory));
      }
      EXPECT_FALSE(fs::exists(directory + "/tirveksu.db"));
      EXPECT_FALSE(fs::exists(elsewhere_ + "/tirveksu.db"));
    }
  }
}

// `program` with `arguments` and its standard output sent to /dev/full.
DetachedRun run_into_full_disk(const std::string& program, const std::string& arguments) {
  PtyOptions options;
  options.argv = {"/bin/sh", "-c", "\"$0\" " + arguments + " >/dev/full", program};
  DetachedRun run;
  EXPECT_TRUE(run_without_terminal(options, &run));
  return run;
}

// The installed program: a first run in a terminal, then one change made on the screens
// and the same change made by --set give the same table; --show, --check and a full
// standard output on that table.
TEST_F(KrondalInstallTest, SetWritesWhatTheScreensWriteAndShowReadsItBackOnlyReading) {
  const std::string program = install(scratch_ + "/prefix");
  const std::string directory = fs::path(program).parent_path().string();
  const std::string table = directory + "/tirveksu.db";
  PtyOptions options;
  options.argv = {program};
  options.working_directory = elsewhere_;
  first_run(options);
  const std::string first = file_contents(table);
  {
    // Each screen waited for and the key typed there (none: Enter): NO at the summary,
    // the Help System screen with NO, then YES at the summary.
    const struct {
      const char* screen;
      const char* key;
    } kSteps[] = {{"Press any Key to Continue", ""},
                  {"Current Settings OK:", "n"},
                  {"Change Settings", "h"},
                  {"Use Help System:", "n"}};
    PtyTerminal terminal;
    ASSERT_TRUE(terminal.start(options));
    for (const auto& step : kSteps) {
      ASSERT_TRUE(terminal.wait_for_text(step.screen));
      if (*step.key == '\0') {
        terminal.press(TermKey::kEnter);
      } else {
        terminal.type(step.key);
      }
    }
    accept_at_summary(terminal);
  }
  const std::string by_screens = file_contents(table);
  ASSERT_NE(by_screens, first);

  // A run of the installed program without a terminal, from the other directory.
  const auto detached = [&](const std::vector<std::string>& arguments) {
    PtyOptions command = options;
    command.argv.insert(command.argv.end(), arguments.begin(), arguments.end());
    DetachedRun run;
    EXPECT_TRUE(run_without_terminal(command, &run));
    return run;
  };
  std::ofstream(table, std::ios::binary | std::ios::trunc) << first;
  const DetachedRun set = detached({"--set", "help_system=no", "--name", "Ann Smith"});
  EXPECT_EQ(set.exit_code, 0) << set.standard_error;
  EXPECT_EQ(file_contents(table), by_screens);

  // Looked at by a user who may only read it.
  fs::permissions(table, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(directory, fs::perms::owner_read | fs::perms::owner_exec);
  const DetachedRun show = detached({"--show"});
  EXPECT_EQ(show.exit_code, 0) << show.standard_error;
  EXPECT_EQ(show.standard_output.substr(0, 39), " H. Help System has not been selected.\n");
  const DetachedRun json = detached({"--show", "--json"});
  EXPECT_EQ(json.exit_code, 0) << json.standard_error;
  EXPECT_EQ(json.standard_output.substr(0, 48),
            "{\"program_type\":\"Single User\",\"name\":\"Ann Smith\"");
  const DetachedRun check = detached({"--check"});
  EXPECT_EQ(check.exit_code, 0);
  EXPECT_EQ(check.standard_output, table + ": settings OK\n");
  for (const char* arguments : {"--help", "--version", "--show", "--show --json", "--check"}) {
    SCOPED_TRACE(arguments);
    const DetachedRun full = run_into_full_disk(program, arguments);
    EXPECT_EQ(full.exit_code, 1);
    EXPECT_EQ(full.standard_error,
              "krondal: cannot write standard output: No space left on device\n");
  }
  // The Display Error line too (no terminal here), its status kept.
  const DetachedRun display_error = run_into_full_disk(program, "</dev/null");
  EXPECT_EQ(display_error.exit_code, 13);
  EXPECT_EQ(display_error.standard_error.rfind(
                "krondal: cannot write standard output: No space left on device\n", 0),
            0u);
  EXPECT_EQ(file_contents(table), by_screens);
  EXPECT_EQ(std::distance(fs::directory_iterator(directory), fs::directory_iterator()), 3);
  fs::permissions(directory, fs::perms::owner_all);
}

// A program pointed at TIRVEK's directory with --table, as one installed system-wide is:
// every mode finds, makes and names the table there, and nothing lands beside the program.
TEST_F(KrondalInstallTest, TableChoosesTheSettingsTableForEveryMode) {
  const std::string program = copy_built(scratch_ + "/bin");
  const std::string bin = fs::path(program).parent_path().string();
  const std::string tirvek = scratch_ + "/tirvek";
  const std::string table = tirvek + "/tirveksu.db";
  fs::create_directory(tirvek);
  PtyOptions options;
  options.argv = {program, "--table", tirvek};
  options.working_directory = elsewhere_;
  first_run(options);
  const StoredTexts texts = read_texts(tirvek);
  ASSERT_TRUE(texts.opened);
  EXPECT_EQ(texts.field[kFieldUserName], "Ann Smith");
  EXPECT_EQ(texts.field[kFieldPathTirvekmn], tirvek + "/\\");  // the table's directory

  const auto detached = [&](const std::vector<std::string>& arguments) {
    PtyOptions command = options;
    command.argv = {program};
    command.argv.insert(command.argv.end(), arguments.begin(), arguments.end());
    DetachedRun run;
    EXPECT_TRUE(run_without_terminal(command, &run));
    return run;
  };
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string out;
    std::string err;
  } kSteps[] = {
      {{"--table", tirvek, "--set", "help_system=no"}, 0, "help_system: yes -> no\n", ""},
      {{"--set", "--dry-run", "help_system=yes", "--table=" + table},
       0,
       "help_system: no -> yes\n",
       ""},
      {{"--table", tirvek, "--set", "help_system=no"}, 0, "nothing changed\n", ""},
      {{"--table", table, "--show"}, 0, table + ":\n H. Help System has not been selected.\n", ""},
      {{"--table", tirvek, "--check"}, 0, table + ": settings OK\n", ""},
      {{"--table", tirvek + "/other.db", "--show"},
       1,
       "",
       "krondal: --table '" + tirvek +
           "/other.db' is neither a directory nor a file named tirveksu.db\n"},
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(testing::PrintToString(step.arguments));
    const std::string before = file_contents(table);
    struct stat status_before = {};
    ASSERT_EQ(stat(table.c_str(), &status_before), 0);
    const DetachedRun run = detached(step.arguments);
    EXPECT_EQ(run.exit_code, step.status);
    EXPECT_EQ(run.standard_output.substr(0, step.out.size()), step.out);
    EXPECT_EQ(run.standard_error, step.err);
    if (step.out.find(" -> ") == std::string::npos || step.arguments[2] == "--dry-run") {
      struct stat status_after = {};
      ASSERT_EQ(stat(table.c_str(), &status_after), 0);
      EXPECT_EQ(file_contents(table), before);
      EXPECT_EQ(status_after.st_mtim.tv_nsec, status_before.st_mtim.tv_nsec);
    }
  }
  EXPECT_FALSE(fs::exists(bin + "/tirveksu.db"));
  EXPECT_FALSE(fs::exists(elsewhere_ + "/tirveksu.db"));
  EXPECT_EQ(std::distance(fs::directory_iterator(tirvek), fs::directory_iterator()), 1);
}

// Stored bytes that would clear the screen and retitle the terminal reach --show and
// --check as glyphs (in a UTF-8 locale) or as \xHH (in the C locale), never as they are.
TEST_F(KrondalInstallTest, ShowAndCheckWriteNoControlByteOfAStoredText) {
  const std::string program = copy_built(scratch_ + "/bin");
  const std::string directory = fs::path(program).parent_path().string();
  PtyOptions options;
  options.argv = {program};
  options.working_directory = elsewhere_;
  first_run(options);
  {
    const fs::path cwd = fs::current_path();
    fs::current_path(directory);
    TableHandle* table = tOpen(kSettingsTableBaseName);
    fs::current_path(cwd);
    ASSERT_NE(table, nullptr);
    tPutField(table, kFieldPathTirvekmn, "C:\\X\x1b[2J\\");
    tPutField(table, kFieldPathTirvekln, "\x1b]0;X\x07");
    ASSERT_EQ(tClose(table), 0);
  }
  const struct {
    const char* locale;
    const char* shown;  // TIRVEKMN's path
  } kLocales[] = {{"LANG=C.UTF-8", "C:\\X\xE2\x86\x90[2J\\"}, {"LANG=C", "C:\\X\\x1b[2J\\"}};
  for (const auto& locale : kLocales) {
    SCOPED_TRACE(locale.locale);
    for (const char* mode : {"--show", "--check"}) {
      PtyOptions command = options;
      command.argv = {program, mode};
      command.environment = {locale.locale};
      DetachedRun run;
      ASSERT_TRUE(run_without_terminal(command, &run));
      EXPECT_EQ(run.standard_output.find('\x1b'), std::string::npos) << run.standard_output;
      EXPECT_EQ(run.standard_output.find('\x07'), std::string::npos) << run.standard_output;
      if (std::string(mode) == "--show") {
        EXPECT_NE(run.standard_output.find(locale.shown), std::string::npos) << run.standard_output;
      }
    }
  }
}

// Every file below `directory` (symbolic links included), relative to it, sorted.
std::vector<std::string> files_below(const std::string& directory) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    if (!entry.is_directory()) files.push_back(fs::relative(entry.path(), directory).string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> lines_of_file(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// Each install keeps its record in its own prefix; the uninstall of one prefix removes
// exactly the files its install put there: the settings table beside the program and the
// user's own files stay, and another prefix's install is not touched.
TEST_F(KrondalInstallTest, UninstallRemovesWhatItsInstallPutThereAndKeepsTheTable) {
  const std::string first = scratch_ + "/first";
  const std::string second = scratch_ + "/second";
  const std::string program = install(first);
  install(second);
  const std::string record = "share/krondal/install_manifest.txt";
  const std::vector<std::string> installed = files_below(first);
  EXPECT_EQ(lines_of_file(first + "/" + record), installed);
  for (const std::string& file :
       {std::string(KRONDAL_INSTALL_BINDIR "/krondal-tbl"),
        std::string("share/bash-completion/completions/krondal"),
        std::string("share/bash-completion/completions/krondal-tbl"),
        std::string(KRONDAL_INSTALL_MANDIR "/man1/krondal.1"), record}) {
    EXPECT_TRUE(std::binary_search(installed.begin(), installed.end(), file)) << file;
  }
  EXPECT_EQ(files_below(second), installed);
  {
    // A relative --prefix, taken from the working directory, gives the same record.
    PtyOptions relative;
    relative.argv = {CMAKE_COMMAND_PATH, "--install", KRONDAL_BUILD_DIR, "--prefix", "third"};
    relative.working_directory = scratch_;
    DetachedRun run;
    ASSERT_TRUE(run_without_terminal(relative, &run));
    ASSERT_EQ(run.exit_code, 0) << run.standard_error;
    EXPECT_EQ(lines_of_file(scratch_ + "/third/" + record), installed);
  }

  PtyOptions set;
  set.argv = {program, "--set", "help_system=no", "--name", "Ann Smith"};
  DetachedRun made;
  ASSERT_TRUE(run_without_terminal(set, &made));
  ASSERT_EQ(made.exit_code, 0) << made.standard_error;
  const std::string table = KRONDAL_INSTALL_BINDIR "/tirveksu.db";
  const std::string own_page = KRONDAL_INSTALL_MANDIR "/man1/own.1";
  std::ofstream(first + "/" + own_page) << ".TH OWN 1\n";

  const auto uninstall = [](const std::vector<std::string>& arguments) {
    PtyOptions options;
    options.argv = {CMAKE_COMMAND_PATH};
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    DetachedRun run;
    EXPECT_TRUE(run_without_terminal(options, &run));
    return run;
  };
  // The script the install put beside its record knows its prefix.
  const DetachedRun removed = uninstall({"-P", first + "/share/krondal/uninstall.cmake"});
  EXPECT_EQ(removed.exit_code, 0) << removed.standard_error;
  std::vector<std::string> kept = {table, own_page};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(files_below(first), kept);
  EXPECT_EQ(files_below(second), installed);

  // The build's own script, pointed at a prefix; a prefix without a record is refused.
  const std::string build_script = KRONDAL_BUILD_DIR "/krondal_uninstall.cmake";
  EXPECT_EQ(uninstall({"-D", "PREFIX=" + second, "-P", build_script}).exit_code, 0);
  EXPECT_EQ(files_below(second), std::vector<std::string>{});
  const DetachedRun again = uninstall({"-D", "PREFIX=" + first, "-P", build_script});
  EXPECT_NE(again.exit_code, 0);
  EXPECT_NE(again.standard_error.find("no install recorded in " + first), std::string::npos)
      << again.standard_error;
  EXPECT_EQ(files_below(first), kept);
}

// The directory of PATH that holds an executable `name`, or "".
std::string found_in_path(const std::string& name) {
  const char* path = getenv("PATH");
  std::string rest = path == nullptr ? "" : path;
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string directory = rest.substr(0, colon);
    rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    if (!directory.empty() && access((directory + "/" + name).c_str(), X_OK) == 0) {
      return directory;
    }
  }
  return "";
}

TEST_F(KrondalInstallTest, ManStillWorksWithTheInstalledProgramsFirstInPath) {
  if (found_in_path("man").empty()) GTEST_SKIP() << "man is not installed";
  const std::string prefix = scratch_ + "/prefix";
  const std::string bin = fs::path(install(prefix)).parent_path().string();
  const std::string man_directory = prefix + "/" KRONDAL_INSTALL_MANDIR;
  // Nothing installed may stand in for a program that man runs, groff's tbl above all.
  for (const char* formatter : {"tbl", "eqn", "pic", "refer", "nroff", "groff", "preconv"}) {
    EXPECT_FALSE(fs::exists(bin + "/" + formatter)) << formatter;
  }

  // A page with a table: man runs tbl for it.
  const std::string table_page = scratch_ + "/table.1";
  std::ofstream(table_page) << "'\\\" t\n.TH TABLE 1\n.SH NAME\ntable \\- check\n"
                               ".SH DESCRIPTION\n.TS\nl l.\nalpha\tbeta\n.TE\n";
  const struct {
    std::vector<std::string> arguments;
    const char* shows;
  } kPages[] = {
      {{"-l", table_page}, "alpha   beta"},
      {{"krondal"}, "KRONDAL(1)"},
      {{"krondal-tbl"}, "KRONDAL-TBL(1)"},
  };
  for (const auto& page : kPages) {
    SCOPED_TRACE(page.arguments.back());
    PtyOptions options;
    options.argv = {"man", "--warnings"};
    options.argv.insert(options.argv.end(), page.arguments.begin(), page.arguments.end());
    options.environment = {"PATH=" + bin + ":" + getenv("PATH"), "MANPATH=" + man_directory,
                           "MANPAGER=cat", "MANWIDTH=80", "MANROFFSEQ"};
    DetachedRun run;
    ASSERT_TRUE(run_without_terminal(options, &run));
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_NE(run.standard_output.find(page.shows), std::string::npos) << run.standard_output;
    EXPECT_EQ(run.standard_error, "");
  }
}

}  // namespace
