/*
 * Checks how the program's path is split and which table names and data directories follow from
 * it, how the running program and a --table argument are resolved, and when a long directory is
 * entered. The splitting and normalising tests compare strings alone; the others build scratch
 * directories under /tmp. Those that change the current directory, which the whole test process
 * shares, put it back before they delete their scratch directory.
 */
#include "app/settings/program_path.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct PathCase {
  const char* program;
  const char* drive;
  const char* directory;
  const char* file_name;
  const char* extension;
  const char* table;
  const char* data_directory;
};

// The data directory loses its white space while the table's name keeps it: C:\MY PROGS\KRONDAL
// gives C:\MY PROGS\tirveksu but C:\MYPROGS\. A directory ending in "/" still gains a backslash,
// since only "\" counts as the ending.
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

// A null path splits into empty parts, so the table's name is bare and the data directory is the
// lone backslash that an empty text becomes.
TEST(ProgramPathTest, AProgramStartedWithoutAPathUsesTheCurrentDirectory) {
  EXPECT_EQ(settings_table_name(nullptr), "tirveksu");
  EXPECT_EQ(program_directory(nullptr), "\\");
}

// White space goes first, so a text of blanks is empty by the time its ending is checked and gives
// the same "\" as an empty one.
TEST(ProgramPathTest, NormalisedPathsLoseTheirWhiteSpaceAndEndInABackslash) {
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

TEST(ProgramPathTest, TheRunningProgramsPathIsTheFileTheSystemNamesElseThePathAsTyped) {
  char pattern[] = "/tmp/krondal_path_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string link = dir + "/exe";
  // The target need not exist: readlink returns the link's text without following it.
  ASSERT_EQ(symlink("/opt/tirvek/bin/krondal", link.c_str()), 0);

  EXPECT_EQ(running_program_path("krondal", link.c_str()), "/opt/tirvek/bin/krondal");
  EXPECT_EQ(running_program_path(nullptr, link.c_str()), "/opt/tirvek/bin/krondal");
  // readlink fails on a missing link, which leads to the typed path, or to "" when that is null.
  const std::string missing = dir + "/none";
  EXPECT_EQ(running_program_path("./krondal", missing.c_str()), "./krondal");
  EXPECT_EQ(running_program_path(nullptr, missing.c_str()), "");
  // The test program itself, as the system knows it.
  EXPECT_EQ(running_program_path("app_tests"),
            std::filesystem::read_symlink(kRunningProgramLink).string());
  std::filesystem::remove_all(dir);
}

TEST(ProgramPathTest, TableIsADirectoryOrItsTirveksuDbAndStandsForTheProgramsDirectory) {
  char pattern[] = "/tmp/krondal_table_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  // table_program_path answers with a resolved path, so the expected prefix must be resolved too,
  // in case /tmp is itself a link.
  const std::string dir = std::filesystem::canonical(pattern).string();
  std::filesystem::create_directory(dir + "/tirvek");
  std::filesystem::create_directory_symlink(dir + "/tirvek", dir + "/link");
  { std::ofstream(dir + "/file") << "x"; }
  const std::string old_cwd = std::filesystem::current_path().string();
  // The relative cases, such as tirvek and link/tirveksu.db, are looked up from the scratch
  // directory.
  std::filesystem::current_path(dir);
  // The last three are refused at different stages: other.db by its name, none because realpath
  // fails, and file because realpath succeeds on something that is no directory.
  const struct {
    std::string path;
    const char* stand_in;  // after the scratch directory; null: refused
    std::string problem;
  } kCases[] = {
      {dir + "/tirvek", "/tirvek/krondal", ""},
      {dir + "/tirvek/", "/tirvek/krondal", ""},
      {"tirvek", "/tirvek/krondal", ""},                     // relative
      {dir + "/tirvek/tirveksu.db", "/tirvek/krondal", ""},  // need not exist yet
      {"link/tirveksu.db", "/tirvek/krondal", ""},           // the real directory
      {"tirveksu.db", "/krondal", ""},
      {dir + "/tirvek/other.db", nullptr,
       "--table '" + dir + "/tirvek/other.db' is neither a directory nor a file named tirveksu.db"},
      {"none/tirveksu.db", nullptr,
       "--table 'none/tirveksu.db': 'none': No such file or directory"},
      {"file/tirveksu.db", nullptr, "--table 'file/tirveksu.db': 'file' is not a directory"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    std::string stand_in;
    std::string problem;
    const bool taken = table_program_path(c.path, "/usr/local/bin/krondal", &stand_in, &problem);
    EXPECT_EQ(taken, c.stand_in != nullptr);
    if (c.stand_in != nullptr) {
      EXPECT_EQ(stand_in, dir + c.stand_in);
      // The table lies there, and the first run's data paths name its directory.
      EXPECT_EQ(settings_table_name(stand_in.c_str()),
                stand_in.substr(0, stand_in.size() - 7) + "tirveksu");
      // The 7 is the length of krondal: cutting it off leaves the directory with its final slash,
      // to which program_directory adds a backslash.
      EXPECT_EQ(program_directory(stand_in.c_str()),
                stand_in.substr(0, stand_in.size() - 7) + "\\");
    } else {
      EXPECT_EQ(problem, c.problem);
    }
  }
  std::filesystem::current_path(old_cwd);
  std::filesystem::remove_all(dir);
}

// Opening the table beside a program whose directory is longer than a table name takes.
class TableOpenNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/krondal_open_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    old_cwd_ = std::filesystem::current_path();
  }
  void TearDown() override {
    std::filesystem::current_path(old_cwd_);
    std::filesystem::remove_all(dir_);
  }
  // A directory below the scratch directory whose path, with its final "/", has `length`
  // characters, made of `fill`.
  std::string directory_of_length(std::size_t length, char fill) const {
    // The 2 stands for the two slashes: a dir_ of 24 characters and a length of 65 give 39 fill
    // characters. length must be at least dir_.size() + 2, or the unsigned subtraction wraps
    // around.
    return dir_ + "/" + std::string(length - dir_.size() - 2, fill) + "/";
  }

  std::string dir_;
  std::filesystem::path old_cwd_;
};

TEST_F(TableOpenNameTest, ALongDirectoryBecomesTheCurrentOneAndTheTableIsNamedBare) {
  const struct {
    std::size_t length;
    bool create;
    bool enters;
  } kCases[] = {
      {65, true, false},  // within the engine's limit: the full name, nothing changes
      {66, true, true},   // one past it
      {120, true, true},
      {66, false, false},  // a directory that cannot be entered keeps the full name
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.length << (c.create ? "" : " missing"));
    // An earlier case may have entered its directory; each one starts again from old_cwd_, so that
    // the check for an unchanged directory holds.
    std::filesystem::current_path(old_cwd_);
    // The missing directory is made of another letter, since an earlier case of length 66 has
    // already created the one made of d.
    const std::string directory = directory_of_length(c.length, c.create ? 'd' : 'm');
    ASSERT_EQ(directory.size(), c.length);
    if (c.create) std::filesystem::create_directories(directory);
    const std::string program = directory + "krondal";

    const bool entered = enter_long_program_directory(program.c_str());
    EXPECT_EQ(entered, c.enters);
    const std::string name = settings_table_open_name(program.c_str(), entered);
    if (c.enters) {
      EXPECT_EQ(name, "tirveksu");
      EXPECT_EQ(std::filesystem::current_path().string() + "/", directory);
    } else {
      EXPECT_EQ(name, directory + "tirveksu");
      EXPECT_EQ(std::filesystem::current_path(), old_cwd_);
    }
    // The default paths name the real directory whatever the table's name.
    EXPECT_EQ(program_directory(program.c_str()), directory + "\\");
  }
}

}  // namespace
