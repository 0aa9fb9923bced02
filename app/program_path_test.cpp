/*
 * Checks the splitting of program paths and the names built from them, with the expected results
 * written out in full for each path. A null path and the clean-up of white space and endings have
 * tests of their own.
 */
#include "app/program_path.h"

#include <gtest/gtest.h>

namespace {

// One program path, the four pieces it splits into, and the table name and data directory built
// from them.
struct PathCase {
  const char* program;
  const char* drive;
  const char* directory;
  const char* file_name;
  const char* extension;
  const char* table;
  const char* data_directory;
};

// Only a backslash counts as an ending, so "/usr/bin/" becomes "/usr/bin/\" as a data directory.
// The blank in "MY PROGS" is lost there too but stays in the table's name.
constexpr PathCase kPathCases[] = {
    {"C:\\TIRVEK\\KRONDAL.EXE", "C:", "\\TIRVEK\\", "KRONDAL", ".EXE", "C:\\TIRVEK\\tirveksu",
     "C:\\TIRVEK\\"},
    {"./build/app/krondal", "", "./build/app/", "krondal", "", "./build/app/tirveksu",
     "./build/app/\\"},
    {"/usr/bin/krondal", "", "/usr/bin/", "krondal", "", "/usr/bin/tirveksu", "/usr/bin/\\"},
    {"krondal", "", "", "krondal", "", "tirveksu", "\\"},
    {"A:KRONDAL.EXE", "A:", "", "KRONDAL", ".EXE", "A:tirveksu", "A:\\"},
    {"C:\\MY PROGS\\KRONDAL", "C:", "\\MY PROGS\\", "KRONDAL", "", "C:\\MY PROGS\\tirveksu",
     "C:\\MYPROGS\\"},
    {"C:\\A/B\\k.x.y", "C:", "\\A/B\\", "k", ".x.y", "C:\\A/B\\tirveksu", "C:\\A/B\\"},
    {"", "", "", "", "", "tirveksu", "\\"},
};

TEST(ProgramPathTest, SplitsTheProgramPathAndBuildsTheNamesFromIt) {
  for (const PathCase& c : kPathCases) {
    SCOPED_TRACE(c.program);
    const ProgramPath parts = split_program_path(c.program);
    EXPECT_EQ(parts.drive, c.drive);
    EXPECT_EQ(parts.directory, c.directory);
    EXPECT_EQ(parts.file_name, c.file_name);
    EXPECT_EQ(parts.extension, c.extension);
    EXPECT_EQ(settings_table_name(c.program), c.table);
    EXPECT_EQ(program_directory(c.program), c.data_directory);
  }
}

TEST(ProgramPathTest, AProgramStartedWithoutAPathUsesTheCurrentDirectory) {
  EXPECT_EQ(settings_table_name(nullptr), "tirveksu");
  EXPECT_EQ(program_directory(nullptr), "\\");
}

TEST(ProgramPathTest, NormalisedPathsLoseTheirWhiteSpaceAndEndInABackslash) {
  // White space goes from the middle as well as the ends, and a text of blanks alone ends up like
  // an empty one.
  const struct {
    const char* text;
    const char* path;
  } kCases[] = {
      {"E:\\MENUS", "E:\\MENUS\\"},
      {"E:\\MENUS\\", "E:\\MENUS\\"},
      {" E:\\MY\tMENUS \n", "E:\\MYMENUS\\"},
      {"   ", "\\"},
      {"", "\\"},
      {"D:", "D:\\"},
  };
  for (const auto& c : kCases) EXPECT_EQ(normalised_path(c.text), c.path) << c.text;
}

}  // namespace
