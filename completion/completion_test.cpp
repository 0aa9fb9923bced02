// The bash completion files as bash runs them: each is sourced into a shell without any
// start-up file (and without the bash-completion package), its function is found through
// `complete -p` and called as readline would call it, with COMP_WORDS and COMP_CWORD set.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/settings/setting_names.h"
#include "platform/testing/pty_harness.h"

namespace {

namespace fs = std::filesystem;

// Sources the completion file $1, finds the function that `complete -p` names for the
// command $2, and calls it with COMP_WORDS set to the remaining words (the last one is the
// word being completed); prints `complete -p`'s line, then one offered word a line.
constexpr const char* kCompleteScript =
    "source \"$1\" || exit 9\n"
    "line=$(complete -p \"$2\") || exit 8\n"
    "printf '%s\\n' \"$line\"\n"
    "function=${line#*-F }; function=${function%% *}\n"
    "shift\n"
    "COMP_WORDS=(\"$@\"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
    "COMP_LINE=\"$*\"; COMP_POINT=${#COMP_LINE}\n"
    "\"$function\" \"$1\" \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD - 1]}\"\n"
    "printf '%s\\n' \"${COMPREPLY[@]}\"\n";

struct Completion {
  std::string registration;        // complete -p's line
  std::vector<std::string> words;  // COMPREPLY
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> sorted(std::vector<std::string> words) {
  std::sort(words.begin(), words.end());
  return words;
}

class CompletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/krondal_completion_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    scratch_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(scratch_, ignored);
  }

  // Completes the last of `words` (words[0] the command) in the scratch directory.
  Completion complete(const std::vector<std::string>& words) {
    PtyOptions options;
    options.argv = {"bash", "--norc", "--noprofile", "-c", kCompleteScript, "complete",
                    std::string(KRONDAL_COMPLETION_DIR "/") + words[0]};
    options.argv.insert(options.argv.end(), words.begin(), words.end());
    options.working_directory = scratch_;
    DetachedRun run;
    Completion completion;
    EXPECT_TRUE(run_without_terminal(options, &run));
    EXPECT_EQ(run.exit_code, 0) << run.standard_error;
    EXPECT_EQ(run.standard_error, "");
    std::vector<std::string> lines = lines_of(run.standard_output);
    if (lines.empty()) return completion;
    completion.registration = lines[0];
    completion.words.assign(lines.begin() + 1, lines.end());
    return completion;
  }

  // The program's --help text.
  static std::string help_of(const char* program) {
    PtyOptions options;
    options.argv = {program, "--help"};
    DetachedRun run;
    EXPECT_TRUE(run_without_terminal(options, &run));
    return run.standard_output;
  }

  std::string scratch_;
};

// Every long option that a --help text names.
std::set<std::string> long_options_in(const std::string& help) {
  std::set<std::string> options;
  const std::regex option("--[a-z][a-z-]*");
  for (std::sregex_iterator it(help.begin(), help.end(), option), end; it != end; ++it) {
    options.insert(it->str());
  }
  return options;
}

TEST_F(CompletionTest, KrondalOffersEveryOptionItsHelpNames) {
  const Completion completion = complete({"krondal", "--"});
  EXPECT_EQ(completion.registration, "complete -F _krondal krondal");
  const std::set<std::string> offered(completion.words.begin(), completion.words.end());
  const std::set<std::string> documented = long_options_in(help_of(KRONDAL_PATH));
  ASSERT_FALSE(documented.empty());
  for (const std::string& option : documented) {
    EXPECT_TRUE(offered.count(option)) << option;
  }
  EXPECT_EQ(complete({"krondal", "--sh"}).words, std::vector<std::string>{"--show"});
}

TEST_F(CompletionTest, KrondalOffersTheSettingNamesAfterSet) {
  std::vector<std::string> settable;
  for (const SettingName& setting : setting_names()) {
    if (setting.kind != SettingKind::kFixedText) settable.push_back(std::string(setting.name) + "=");
  }
  EXPECT_EQ(sorted(complete({"krondal", "--set", ""}).words), sorted(settable));
  EXPECT_EQ(sorted(complete({"krondal", "--set", "mouse=yes", ""}).words), sorted(settable));
  EXPECT_EQ(complete({"krondal", "--set", "help_s"}).words,
            std::vector<std::string>{"help_system="});
  EXPECT_EQ(complete({"krondal", "--set", "mouse_"}).words,
            (std::vector<std::string>{"mouse_verpix=", "mouse_horpix=", "mouse_wverpix=",
                                      "mouse_whorpix="}));
  // Without --set a word is the screens' directory: nothing to offer.
  EXPECT_TRUE(complete({"krondal", "help_s"}).words.empty());
  EXPECT_TRUE(complete({"krondal", "--set", "--", "help_s"}).words.empty());
}

TEST_F(CompletionTest, KrondalOffersYesOrNoForAYesNoSetting) {
  const std::vector<std::string> yes_no = {"yes", "no"};
  const struct {
    std::vector<std::string> words;
    std::vector<std::string> offered;
  } kCases[] = {
      // "=" breaks words, as it does in bash by default.
      {{"krondal", "--set", "help_system", "="}, yes_no},
      {{"krondal", "--set", "help_system", "=", "y"}, {"yes"}},
      {{"krondal", "--set", "mouse_verpix", "=", ""}, {}},
      {{"krondal", "--show", "help_system", "=", ""}, {}},
      // Where it does not, the word keeps its name.
      {{"krondal", "--set", "ramdisk=n"}, {"ramdisk=no"}},
      {{"krondal", "--set", "ramdisk_path=C"}, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    EXPECT_EQ(complete(c.words).words, c.offered);
  }
}

TEST_F(CompletionTest, KrondalOffersFilesAndDirectoriesAfterTable) {
  fs::create_directory(scratch_ + "/tirvek");
  std::ofstream(scratch_ + "/tirveksu.db") << "";
  EXPECT_EQ(sorted(complete({"krondal", "--show", "--table", "tir"}).words),
            (std::vector<std::string>{"tirvek", "tirveksu.db"}));
  EXPECT_TRUE(complete({"krondal", "--set", "--name", "tir"}).words.empty());
}

TEST_F(CompletionTest, KrondalTblOffersItsCommandsThenTableFiles) {
  const Completion commands = complete({"krondal-tbl", ""});
  EXPECT_EQ(commands.registration, "complete -F _krondal_tbl krondal-tbl");
  // The commands are those the usage lines name.
  std::set<std::string> documented;
  const std::regex usage_line("krondal-tbl (\\[[^\\]]*\\] )*([a-z]+) TABLE");
  const std::string help = help_of(KRONDAL_TBL_PATH);
  for (std::sregex_iterator it(help.begin(), help.end(), usage_line), end; it != end; ++it) {
    documented.insert((*it)[2].str());
  }
  ASSERT_FALSE(documented.empty());
  EXPECT_EQ(std::set<std::string>(commands.words.begin(), commands.words.end()), documented);
  for (const std::string& option : long_options_in(help)) {
    EXPECT_EQ(complete({"krondal-tbl", option.substr(0, option.size() - 1)}).words,
              std::vector<std::string>{option});
  }

  fs::create_directory(scratch_ + "/tables");
  std::ofstream(scratch_ + "/tirveksu.db") << "";
  std::ofstream(scratch_ + "/notes.txt") << "";
  const std::vector<std::string> tables = {"tables", "tirveksu.db"};
  EXPECT_EQ(sorted(complete({"krondal-tbl", "dump", ""}).words),
            (std::vector<std::string>{"tables", "tirveksu.db"}));
  EXPECT_EQ(sorted(complete({"krondal-tbl", "--raw", "get", "--", "t"}).words), tables);
  EXPECT_EQ(sorted(complete({"krondal-tbl", "dump", "--json", "t"}).words), tables);
  // Past TABLE: the record, field and text are the user's.
  EXPECT_TRUE(complete({"krondal-tbl", "get", "tirveksu.db", ""}).words.empty());
  EXPECT_TRUE(complete({"krondal-tbl", "nosuch", ""}).words.empty());
}

}  // namespace
