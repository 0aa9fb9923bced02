/*
 * Runs locate_table over a list of arguments and compares the names and the rule it returns, plus
 * the wording from name_rule_text where a row gives one. No row needs a file or directory to
 * exist, because enter_table_directory is not called.
 */
#include "tool/table_location.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LocateTable, SplitsTheNameAndNamesTheRuleItBreaks) {
  // 72 characters with both slashes, above the limit of 65; the closing "/" lets locate_table move
  // all of it into `directory`.
  const std::string deep = "/" + std::string(70, 'd') + "/";
  struct Case {
    std::string argument;
    std::string file;
    std::string directory;
    std::string engine_name;
    NameRule rule;
    // nullptr leaves the wording unchecked, while "" demands an empty text.
    const char* rule_text;
  };
  // Some rows sit at the limits: "12345678" has the 8 characters allowed, "123456789" one more. In
  // the last row the directory has 71 characters but ends in "\", so there is no "/" to split at
  // and the name stays whole.
  const Case kCases[] = {
      {"tirveksu", "tirveksu.db", "", "tirveksu", NameRule::kKept, ""},
      {"tirveksu.db", "tirveksu.db", "", "tirveksu", NameRule::kKept, ""},
      {"./app/T.db", "./app/T.db", "", "./app/T", NameRule::kKept, ""},
      {"C:\\TV\\tirveksu", "C:\\TV\\tirveksu.db", "", "C:\\TV\\tirveksu", NameRule::kKept, ""},
      {"12345678", "12345678.db", "", "12345678", NameRule::kKept, ""},
      {"toolongname", "toolongname.db", "", "toolongname", NameRule::kBaseNameTooLong,
       "its base name \"toolongname\" has 11 characters, a table name takes at most 8"},
      {"dir/123456789.db", "dir/123456789.db", "", "dir/123456789", NameRule::kBaseNameTooLong,
       "its base name \"123456789\" has 9 characters, a table name takes at most 8"},
      {"set.up", "set.up.db", "", "set.up", NameRule::kBaseNameHasDot,
       "its base name \"set.up\" holds a \".\": a table name has no extension of its own, the "
       "file's is \".db\""},
      {"a.db.db", "a.db.db", "", "a.db", NameRule::kBaseNameHasDot, nullptr},
      {"dir/", "dir/.db", "", "dir/", NameRule::kNoBaseName,
       "it has no base name after its directory"},
      {".db", ".db.db", "", ".db", NameRule::kBaseNameHasDot, nullptr},
      // A directory above the engine's 65 characters is entered first.
      {deep + "tirveksu.db", deep + "tirveksu.db", deep, "tirveksu", NameRule::kKept, ""},
      {deep + "toolongname", deep + "toolongname.db", deep, "toolongname",
       NameRule::kBaseNameTooLong, nullptr},
      {std::string(70, 'd') + "\\t", std::string(70, 'd') + "\\t.db", "",
       std::string(70, 'd') + "\\t", NameRule::kDirectoryTooLong,
       "its directory has more than 65 characters"},
  };
  for (const Case& c : kCases) {
    const TableLocation location = locate_table(c.argument);
    // EXPECT_EQ lets the loop go on after a mismatch, so the argument is added to tell which row
    // failed.
    EXPECT_EQ(c.file, location.file) << c.argument;
    EXPECT_EQ(c.directory, location.directory) << c.argument;
    EXPECT_EQ(c.engine_name, location.engine_name) << c.argument;
    EXPECT_EQ(c.rule, location.rule) << c.argument;
    if (c.rule_text != nullptr) {
      EXPECT_EQ(c.rule_text, name_rule_text(location)) << c.argument;
    }
  }
}

}  // namespace
