/*
 * Checks the command line from its words to the exit status and the printed text. The helper
 * answer() parses a list of words, passes the result to answer_printing_mode with two captured
 * streams and returns everything in one Answer. Most tests are tables of words with the expected
 * fields or the expected error line, run through that helper. Others compare the usage text with
 * setting_names(), try an output that refuses writes, and combine the parsed mode with values of
 * the environment variable.
 */
#include "app/start/program_options.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "app/settings/setting_names.h"
#include "app/testing/app_test_support.h"

namespace {

// What one run gives. answer() empties line.operands, so tests must read the operands from the
// copies in `operands`.
struct Answer {
  CommandLine line;
  std::optional<int> status;
  std::string out;
  std::string err;
  std::vector<std::string> operands;  // copies: line.operands point into the words
};

// Reads and answers the command line `words` (argv[0] first).
Answer answer(std::vector<std::string> words) {
  // The parser wants writable char pointers, so they point into the strings of `words`, which must
  // not grow or move until the operands are copied. The null at the end matches what main receives
  // and is not counted in argc.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  Answer result;
  result.line = parse_command_line(static_cast<int>(words.size()), argv.data());
  CapturedStream out;
  CapturedStream err;
  result.status = answer_printing_mode(result.line, out.stream(), err.stream());
  result.out = out.text();
  result.err = err.text();
  // Has to happen before the return, because `words` ends with this call. The pointers are then
  // cleared so that no test can follow one to a string that is gone.
  result.operands.assign(result.line.operands.begin(), result.line.operands.end());
  result.line.operands.clear();
  return result;
}

TEST(ProgramOptionsTest, HelpAndVersionPrintAndEndWithZero) {
  for (const char* version : {"--version", "-V"}) {
    const Answer a = answer({"krondal", version});
    // An optional without a value is not equal to 0, so this also shows that the mode was answered
    // here and not left to the caller.
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.out, "krondal " KRONDAL_VERSION "\n");
    EXPECT_EQ(a.err, "");
  }
  for (const char* help : {"--help", "-h"}) {
    const Answer a = answer({"krondal", help});
    EXPECT_EQ(a.status, 0);
    // Searching backwards from position 0 can match only at the start, so this tests that the text
    // begins with the usage line.
    EXPECT_EQ(a.out.rfind("Usage: krondal [--] [directory]\n", 0), 0u);
    for (const char* option : {"--show", "--json", "--set", "--name", "--check", "--version"}) {
      EXPECT_NE(a.out.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(a.out.back(), '\n');
  }
}

TEST(ProgramOptionsTest, CommandLinesAreReadIntoTheirModeAndWords) {
  using Words = std::vector<std::string>;
  // Rows without a usage error. An empty `name` means that no --name was given, not an empty text.
  // The pairs with the options swapped show that order does not matter, and "A=B" without --set
  // shows that "=" alone does not make a setting.
  const struct {
    Words words;
    ProgramMode mode;
    Words operands;
    Words assignments;
    std::optional<std::string> name;
    bool json;
  } kCases[] = {
      // Without an option the words go to the screens as they are.
      {{"krondal"}, ProgramMode::kScreens, {}, {}, {}, false},
      {{"krondal", "E:\\MENUS"}, ProgramMode::kScreens, {"E:\\MENUS"}, {}, {}, false},
      {{"krondal", "E:\\", "F:\\"}, ProgramMode::kScreens, {"E:\\", "F:\\"}, {}, {}, false},
      {{"krondal", ""}, ProgramMode::kScreens, {""}, {}, {}, false},
      {{"krondal", "A=B"}, ProgramMode::kScreens, {"A=B"}, {}, {}, false},
      // "--" ends the options: a directory may then begin with "-".
      {{"krondal", "--", "-h"}, ProgramMode::kScreens, {"-h"}, {}, {}, false},
      {{"krondal", "--", "--"}, ProgramMode::kScreens, {"--"}, {}, {}, false},
      {{"krondal", "--show", "--json"}, ProgramMode::kShow, {}, {}, {}, true},
      {{"krondal", "--json", "--show"}, ProgramMode::kShow, {}, {}, {}, true},
      {{"krondal", "--check"}, ProgramMode::kCheck, {}, {}, {}, false},
      {{"krondal", "--show", "--show"}, ProgramMode::kShow, {}, {}, {}, false},  // said twice
      {{"krondal", "--set", "help_system=no", "mouse="},
       ProgramMode::kSet,
       {},
       {"help_system=no", "mouse="},
       {},
       false},
      {{"krondal", "mouse=yes", "--set"}, ProgramMode::kSet, {}, {"mouse=yes"}, {}, false},
      {{"krondal", "--set", "--name", "Ann Smith", "E:\\X", "mouse=no"},
       ProgramMode::kSet,
       {"E:\\X"},
       {"mouse=no"},
       "Ann Smith",
       false},
      {{"krondal", "--set", "--name=Bob", "--", "-dir=1"},
       ProgramMode::kSet,
       {"-dir=1"},
       {},
       "Bob",
       false},
      {{"krondal", "--set", "--name", "-Bob-"}, ProgramMode::kSet, {}, {}, "-Bob-", false},
  };
  for (const auto& c : kCases) {
    // All rows share the same checks, so the trace tells which command line failed.
    SCOPED_TRACE(testing::PrintToString(c.words));
    const Answer a = answer(c.words);
    EXPECT_EQ(a.line.error, "");
    // No value means that the caller must go on and run the mode; nothing may have been written to
    // either stream by then.
    EXPECT_EQ(a.status, std::nullopt);
    EXPECT_EQ(a.out + a.err, "");
    EXPECT_EQ(a.line.mode, c.mode);
    EXPECT_EQ(a.line.assignments, c.assignments);
    EXPECT_EQ(a.line.user_name, c.name);
    EXPECT_EQ(a.line.json, c.json);
    EXPECT_EQ(a.operands, c.operands);
  }
}

TEST(ProgramOptionsTest, AWrongCommandLineIsOneLineNamingWhatIsWrongAndStatusTwo) {
  // Several rows also fix which of two errors is named. "--help --bogus" complains about the
  // further argument, while "--bogus --help" names the unknown option, because the first error
  // found is kept. "--set -- a=b" breaks two rules and reports the missing setting, which is
  // checked before the directory.
  const struct {
    std::vector<std::string> words;
    const char* line;
  } kCases[] = {
      {{"krondal", "--bogus"}, "unknown option '--bogus'"},
      {{"krondal", "-v"}, "unknown option '-v'"},
      {{"krondal", "-"}, "unknown option '-'"},
      {{"krondal", "--HELP"}, "unknown option '--HELP'"},
      {{"krondal", "--help="}, "unknown option '--help='"},
      {{"krondal", "E:\\MENUS", "--bogus"}, "unknown option '--bogus'"},
      {{"krondal", "--help", "x"}, "'--help' takes no further argument"},
      {{"krondal", "E:\\", "--help"}, "'--help' takes no further argument"},
      {{"krondal", "-V", "--version"}, "'-V' takes no further argument"},
      {{"krondal", "--help", "--bogus"}, "'--help' takes no further argument"},
      {{"krondal", "--bogus", "--help"}, "unknown option '--bogus'"},
      {{"krondal", "--show", "--check"}, "'--show' and '--check' cannot be combined"},
      {{"krondal", "--set", "--help"}, "'--help' takes no further argument"},
      {{"krondal", "--set", "--check"}, "'--set' and '--check' cannot be combined"},
      {{"krondal", "--json"}, "'--json' goes only with '--show'"},
      {{"krondal", "--check", "--json"}, "'--json' goes only with '--show'"},
      {{"krondal", "--name", "Bob"}, "'--name' goes only with '--set'"},
      {{"krondal", "--set", "--name"}, "option '--name' needs a text"},
      {{"krondal", "--show", "E:\\"}, "'--show' takes no directory: 'E:\\'"},
      {{"krondal", "--check", "x=1"}, "'--check' takes no directory: 'x=1'"},
      {{"krondal", "--set"}, "'--set' needs NAME=VALUE"},
      {{"krondal", "--set", "--", "a=b"}, "'--set' needs NAME=VALUE"},
      {{"krondal", "--set", "mouse=no", "E:\\"}, "a directory goes only with '--name': 'E:\\'"},
      {{"krondal", "--set", "--name=Bob", "E:\\", "F:\\"}, "one directory at most: 'F:\\'"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    const Answer a = answer(c.words);
    EXPECT_EQ(a.status, 2);
    EXPECT_EQ(a.out, "");
    // Compares the whole stream, so a second line would fail too. The "krondal: " in front and the
    // line end are added by print_error; line.error holds only the words of the row.
    EXPECT_EQ(a.err, std::string("krondal: ") + c.line + "; see 'krondal --help'\n");
  }
}

TEST(ProgramOptionsTest, TableDryRunAndASecondNameAreRead) {
  using Words = std::vector<std::string>;
  // "--table --x" shows that the next word is taken as the path even when it looks like an option.
  // The row with two names has no usage error: only name_repeated records the second one.
  const struct {
    Words words;
    ProgramMode mode;
    std::optional<std::string> table;
    bool dry_run;
    bool name_repeated;
  } kCases[] = {
      {{"krondal", "--table", "/opt/tirvek"}, ProgramMode::kScreens, "/opt/tirvek", false, false},
      {{"krondal", "--table=/t/tirveksu.db", "--show"},
       ProgramMode::kShow,
       "/t/tirveksu.db",
       false,
       false},
      {{"krondal", "--check", "--table", "--x"}, ProgramMode::kCheck, "--x", false, false},
      {{"krondal", "--set", "--dry-run", "mouse=no"}, ProgramMode::kSet, {}, true, false},
      {{"krondal", "--set", "--name", "Ann", "--name=Bob"}, ProgramMode::kSet, {}, false, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    const Answer a = answer(c.words);
    EXPECT_EQ(a.line.error, "");
    EXPECT_EQ(a.status, std::nullopt);
    EXPECT_EQ(a.line.mode, c.mode);
    EXPECT_EQ(a.line.table, c.table);
    EXPECT_EQ(a.line.dry_run, c.dry_run);
    EXPECT_EQ(a.line.name_repeated, c.name_repeated);
  }
  // The first name given is kept; --set refuses the second.
  EXPECT_EQ(answer({"krondal", "--set", "--name", "Ann", "--name=Bob"}).line.user_name, "Ann");

  // Covers the two ways to leave out a path, no next word and nothing after "=", which give the
  // same message. "--names=Bob" and "--dry-run=1" show that a known beginning is not enough. In
  // "--table a --help" the path is skipped as a word, but --help still stands third and is
  // refused.
  const struct {
    Words words;
    const char* line;
  } kWrong[] = {
      {{"krondal", "--dry-run"}, "'--dry-run' goes only with '--set'"},
      {{"krondal", "--show", "--dry-run"}, "'--dry-run' goes only with '--set'"},
      {{"krondal", "--show", "--table"}, "option '--table' needs a path"},
      {{"krondal", "--show", "--table="}, "option '--table' needs a path"},
      {{"krondal", "--table", "a", "--table", "b"}, "'--table' is given twice"},
      {{"krondal", "--table", "a", "--help"}, "'--help' takes no further argument"},
      {{"krondal", "--show=yes"}, "unknown option '--show=yes'"},
      {{"krondal", "--names=Bob"}, "unknown option '--names=Bob'"},
      {{"krondal", "--dry-run=1", "--set", "a=b"}, "unknown option '--dry-run=1'"},
  };
  for (const auto& c : kWrong) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    const Answer a = answer(c.words);
    EXPECT_EQ(a.status, 2);
    EXPECT_EQ(a.err, std::string("krondal: ") + c.line + "; see 'krondal --help'\n");
  }
}

TEST(ProgramOptionsTest, TheHelpEndsWithExamplesAndNamesTheNewOptions) {
  const Answer a = answer({"krondal", "--help"});
  for (const char* option : {"--table PATH", "--dry-run", "--name=TEXT", "Exit status:"}) {
    EXPECT_NE(a.out.find(option), std::string::npos) << option;
  }
  // Takes the last match, with the line end before the heading included, so the heading must stand
  // at the start of a line.
  const std::size_t examples = a.out.rfind("\nExamples:\n");
  ASSERT_NE(examples, std::string::npos);
  // Five line ends: the one before "Examples:", the heading's own and one for each of the three
  // examples. Any line added after the examples, or a fourth example, changes the count.
  EXPECT_EQ(std::count(a.out.begin() + static_cast<long>(examples), a.out.end(), '\n'), 5);
}

// The help's list of settings names every setting that setting_names gives, once, with
// the values of its kind; the two texts that --set does not take stand on the line of
// --show --json.
TEST(ProgramOptionsTest, TheHelpListsEverySettingOnceWithTheValuesOfItsKind) {
  const std::string usage = usage_text();
  const std::string first = "\nSettings: ", last = "\n--show --json also gives ";
  const std::size_t from = usage.find(first);
  // When `from` was not found this search finds nothing either, so both results can be tested
  // afterwards.
  const std::size_t to = usage.find(last, from);
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  // Runs from the first setting name up to the full stop after the last group. That full stop has
  // to be inside, because the pattern below ends a group at ";" or ".".
  const std::string groups = usage.substr(from + first.size(), to - from - first.size());
  // Starts at `to`, which lies behind the full stop of the last group, so the first match is the
  // end of the "also gives" line. What remains is "program_type and name".
  const std::size_t fixed_end = usage.find(".\n", to);
  ASSERT_NE(fixed_end, std::string::npos);
  const std::string fixed = usage.substr(to + last.size(), fixed_end - to - last.size());

  // The wording in the help must match a key exactly; a group with other values stops the test and
  // shows its text.
  const std::map<std::string, SettingKind> kKindOfValues = {
      {"yes or no", SettingKind::kFlag},
      {"1 to 99", SettingKind::kSensitivity},
      {"a drive and directory", SettingKind::kPath},
  };
  std::map<SettingKind, std::vector<std::string>> listed;
  // The names may run over several lines, since the first part accepts white space; the values may
  // not. The first group gives names from help_system to ramdisk and the values "yes or no".
  const std::regex group(R"(([a-z_,\s]+): ([a-z0-9 ]+)[;.])");
  const std::regex name("[a-z_]+");
  for (auto g = std::sregex_iterator(groups.begin(), groups.end(), group);
       g != std::sregex_iterator(); ++g) {
    const auto kind = kKindOfValues.find((*g)[2].str());
    ASSERT_NE(kind, kKindOfValues.end()) << (*g)[2].str();
    // Kept in a variable because the regex iterator refers to the string while it runs; a
    // temporary would be gone after the first step.
    const std::string names = (*g)[1].str();
    for (auto n = std::sregex_iterator(names.begin(), names.end(), name);
         n != std::sregex_iterator(); ++n) {
      // A list and not a set, so a setting named twice in the help leaves the two sides unequal.
      listed[kind->second].push_back(n->str());
    }
  }
  for (auto n = std::sregex_iterator(fixed.begin(), fixed.end(), name); n != std::sregex_iterator();
       ++n) {
    // The pattern for names also matches the word "and" between the two texts, which is no
    // setting.
    if (n->str() != "and") listed[SettingKind::kFixedText].push_back(n->str());
  }

  std::map<SettingKind, std::vector<std::string>> named;
  for (const SettingName& setting : setting_names()) named[setting.kind].push_back(setting.name);
  // The help may list the settings in another order than setting_names(), so both maps are sorted
  // in place and only the contents count.
  for (auto* names : {&listed, &named}) {
    for (auto& [kind, list] : *names) std::sort(list.begin(), list.end());
  }
  // Fails on a name that is missing, extra, repeated or listed under the wrong kind of values.
  EXPECT_EQ(listed, named);
}

TEST(ProgramOptionsTest, AUsageErrorShowsNoControlByteOfTheWordItNames) {
  // ESC ] 0 ; text BEL is the sequence by which a terminal sets its window title. The message must
  // show each control byte as four visible characters, \x1b and \x07, and leave the printable ones
  // as they are.
  const Answer a = answer({"krondal", "--\x1b]0;X\x07"});
  EXPECT_EQ(a.status, 2);
  EXPECT_EQ(a.err, "krondal: unknown option '--\\x1b]0;X\\x07'; see 'krondal --help'\n");
}

TEST(ProgramOptionsTest, AnOutputThatCannotBeWrittenEndsWithOneAndSaysWhy) {
  // On Linux this device opens normally and fails writes with "No space left on device". Where it
  // does not exist the test is skipped.
  FILE* full = std::fopen("/dev/full", "w");
  if (full == nullptr) GTEST_SKIP() << "no /dev/full";
  for (const char* option : {"--version", "--help"}) {
    SCOPED_TRACE(option);
    // argv takes writable characters, so the literals are copied into strings that live through
    // the call.
    std::string program = "krondal";
    std::string word = option;
    char* argv[] = {program.data(), word.data(), nullptr};
    CapturedStream err;
    EXPECT_EQ(answer_printing_mode(parse_command_line(2, argv), full, err.stream()), 1);
    EXPECT_EQ(err.text(), "krondal: cannot write standard output: No space left on device\n");
    // The failed write leaves the error mark set on the stream, which the next option uses again.
    std::clearerr(full);
  }
  std::fclose(full);
}

TEST(ProgramOptionsTest, TextTakesTheScreensWordsAndTheEnvironmentChoosesItForTheScreensOnly) {
  using Words = std::vector<std::string>;
  // --text is accepted before or after the directory, and "--" works under it as it does for the
  // screens.
  const struct {
    Words words;
    Words operands;
  } kTaken[] = {
      {{"krondal", "--text"}, {}},
      {{"krondal", "E:\\MENUS", "--text"}, {"E:\\MENUS"}},
      {{"krondal", "--text", "--", "-dir"}, {"-dir"}},
  };
  for (const auto& c : kTaken) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    const Answer a = answer(c.words);
    // When an error turns up where none is expected, the message is shown with the failure.
    EXPECT_EQ(a.status, std::nullopt) << a.err;
    EXPECT_EQ(a.line.mode, ProgramMode::kText);
    EXPECT_EQ(a.operands, c.operands);
  }
  // --text counts as a mode of its own, so it clashes with --show and does not allow the options
  // tied to --show or --set.
  const struct {
    Words words;
    const char* line;
  } kRefused[] = {
      {{"krondal", "--text", "--show"}, "'--text' and '--show' cannot be combined"},
      {{"krondal", "--text", "--json"}, "'--json' goes only with '--show'"},
      {{"krondal", "--text", "--name", "Bob"}, "'--name' goes only with '--set'"},
  };
  for (const auto& c : kRefused) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    const Answer a = answer(c.words);
    EXPECT_EQ(a.status, 2);
    EXPECT_EQ(a.err, std::string("krondal: ") + c.line + "; see 'krondal --help'\n");
  }
  // The line end and two spaces in front pick out the option's own entry; the usage lines at the
  // top also contain --text, but after the program name.
  EXPECT_NE(answer({"krondal", "--help"}).out.find("\n  --text "), std::string::npos);

  // Only the exact value "text" has an effect, and only on a run of the screens: unset, empty,
  // "TEXT" and "newt" leave the mode alone. A mode chosen by an option stays, as with --show and
  // "text".
  const struct {
    Words words;
    const char* frontend;
    ProgramMode mode;
  } kChosen[] = {
      {{"krondal"}, "text", ProgramMode::kText},
      {{"krondal", "E:\\"}, "text", ProgramMode::kText},
      {{"krondal"}, nullptr, ProgramMode::kScreens},
      {{"krondal"}, "", ProgramMode::kScreens},
      {{"krondal"}, "TEXT", ProgramMode::kScreens},
      {{"krondal"}, "newt", ProgramMode::kScreens},
      {{"krondal", "--text"}, "newt", ProgramMode::kText},
      {{"krondal", "--show"}, "text", ProgramMode::kShow},
      {{"krondal", "--set", "mouse=no"}, "text", ProgramMode::kSet},
      {{"krondal", "--help"}, "text", ProgramMode::kHelp},
  };
  for (const auto& c : kChosen) {
    // A null pointer cannot be appended to a string, so the unset variable gets a text of its own
    // in the trace.
    SCOPED_TRACE(testing::PrintToString(c.words) + (c.frontend ? c.frontend : "(unset)"));
    EXPECT_EQ(chosen_mode(answer(c.words).line, c.frontend), c.mode);
  }
}

}  // namespace
