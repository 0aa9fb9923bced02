// The program as built and as installed by cmake --install, started the ways a user starts
// it: through PATH from another directory, through a symbolic link, by a relative path, and
// from a deep directory. Each first run goes through a real terminal (the pseudo-terminal
// harness); the table is then read back through the engine.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "app/settings_layout.h"
#include "platform/terminal/pty_harness.h"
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

// A first run typed through to YES: the name "Ann Smith", any key, YES.
void first_run(const PtyOptions& options) {
  PtyTerminal terminal;
  ASSERT_TRUE(terminal.start(options));
  ASSERT_TRUE(terminal.wait_for_text("User's Name/Company: ")) << terminal.output();
  terminal.type("Ann Smith");
  terminal.press(TermKey::kEnter);
  ASSERT_TRUE(terminal.wait_for_text("Press any Key to Continue"));
  terminal.press(TermKey::kEnter);
  ASSERT_TRUE(terminal.wait_for_text("Current Settings OK:"));
  terminal.press(TermKey::kEnter);
  ASSERT_TRUE(terminal.wait_exit());
  EXPECT_EQ(terminal.exit_code(), 0);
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
