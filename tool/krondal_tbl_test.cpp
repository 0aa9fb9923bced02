// Runs the built krondal-tbl on tables made by the test, as a person would from a shell.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "table/table.h"
#include "table/testing/table_fixture.h"

namespace {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class KrondalTblTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/krondal_tbl_test_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    dir_ = pattern;
    MakeSettingsTable();
  }
  void TearDown() override {
    const std::string command = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(0, std::system(command.c_str()));
  }

  // The settings table after a first run: one record with its defaults.
  void MakeSettingsTable() {
    TableHandle* t =
        tCreate(Path("tirveksu").c_str(), kSettingsFields, kSettingsNames, kSettingsTypes, 0);
    ASSERT_NE(nullptr, t);
    ASSERT_EQ(1, tAppend(t));
    const char* const kTexts[kSettingsFields] = {
        "Single User", "Ann Example", "1",  "0", "0", "D:\\", "C:\\TV\\", "C:\\TV\\", "C:\\TV\\",
        "C:\\TV\\",    "C:\\TV\\",    "10", "5", "4", "24",   "1",        "1",        "0"};
    for (int16_t f = 1; f <= kSettingsFields; ++f) ASSERT_EQ(1, tPutField(t, f, kTexts[f - 1]));
    ASSERT_EQ(0, tClose(t));
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // Runs krondal-tbl with `arguments` in the test's directory.
  Outcome Tbl(const std::vector<std::string>& arguments) const {
    const std::string out_path = Path("out.txt"), err_path = Path("err.txt");
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(127);
      const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(out, 1);
      dup2(err, 2);
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(KRONDAL_TBL_PATH));
      for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(KRONDAL_TBL_PATH, argv.data());
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(out_path), read_file(err_path)};
  }

  std::string dir_;
};

TEST_F(KrondalTblTest, InfoShowsTheSettingsTable) {
  const Outcome run = Tbl({"info", "tirveksu"});
  EXPECT_EQ(0, run.status);
  EXPECT_EQ("", run.err);
  EXPECT_EQ(
      "fields\t18\n"
      "records\t1\n"
      "block size\t2048\n"
      "1\tProgram type\tA20\n"
      "2\tName\tA30\n"
      "3\tMouse\tS\n"
      "4\tAdapter\tS\n"
      "5\tRamdisk\tS\n"
      "6\tRamdisk Drive Letter\tA200\n"
      "7\tPath TIRVEKMN.DB\tA200\n"
      "8\tPath TIRVEKLN.DB\tA200\n"
      "9\tPath TIRVEKHK.DB\tA200\n"
      "10\tPath TIRVEKHP.DB\tA200\n"
      "11\tPath TIRVEKCK.DB\tA200\n"
      "12\tMouse verpix\tS\n"
      "13\tMouse horpix\tS\n"
      "14\tMouse wverpix\tS\n"
      "15\tMouse whorpix\tS\n"
      "16\tHelp System\tS\n"
      "17\tError Checking\tS\n"
      "18\tMemory Loading\tS\n",
      run.out);
}

// The settings record as dump shows it, the name given; every backslash of a path doubled.
std::string settings_dump(const std::string& shown_name) {
  return "Single User\t" + shown_name +
         "\t1\t0\t0\tD:\\\\\tC:\\\\TV\\\\\tC:\\\\TV\\\\\tC:\\\\TV\\\\\tC:\\\\TV\\\\\t"
         "C:\\\\TV\\\\\t10\t5\t4\t24\t1\t1\t0\n";
}

TEST_F(KrondalTblTest, DumpShowsTheOneRecord) {
  const Outcome run = Tbl({"dump", "tirveksu.db"});
  EXPECT_EQ(0, run.status);
  EXPECT_EQ(settings_dump("Ann Example"), run.out);
}

TEST_F(KrondalTblTest, DumpShowsEveryTypeAndEveryRecord) {
  const char* const kNames[] = {"Text", "When", "Count", "Price", "Ratio"};
  const char* const kTypes[] = {"A8", "D", "S", "$", "N"};
  TableHandle* t = tCreate(Path("kinds").c_str(), 5, kNames, kTypes, 0);
  ASSERT_NE(nullptr, t);
  const char* const kRecords[][5] = {
      {"abc  ", "3/5/88", "-7", "$12.5", ".25"},
      {"", "", "", "", ""},
      {
          "12345678",
          "12/31/2100",
          "32767",
          "1234567.891",
          "-1e",
      },
  };
  for (const auto& record : kRecords) {
    ASSERT_NE(-1, tAppend(t));
    for (int16_t f = 1; f <= 5; ++f) tPutField(t, f, record[f - 1]);  // "-1e" is refused
  }
  ASSERT_EQ(0, tClose(t));
  const Outcome run = Tbl({"dump", "kinds"});
  EXPECT_EQ(0, run.status);
  EXPECT_EQ(
      "abc\t3/05/88\t-7\t12.50\t.25\n"
      "\t\t\t\t\n"
      "12345678\t12/31/2100\t32767\t1234567.89\t\n",
      run.out);
  EXPECT_EQ(
      "fields\t5\nrecords\t3\nblock size\t1024\n1\tText\tA8\n2\tWhen\tD\n3\tCount\tS\n"
      "4\tPrice\t$\n5\tRatio\tN\n",
      Tbl({"info", "kinds"}).out);
}

TEST_F(KrondalTblTest, GetByNumberOrByName) {
  struct Case {
    std::vector<std::string> arguments;
    const char* out;
  };
  const Case kCases[] = {
      {{"get", "tirveksu", "1", "2"}, "Ann Example\n"},
      {{"get", "tirveksu.db", "1", "Mouse verpix"}, "10\n"},
      {{"get", "tirveksu", "1", "18"}, "0\n"},
      {{"get", "./tirveksu", "1", "Ramdisk Drive Letter"}, "D:\\\n"},
  };
  for (const Case& c : kCases) {
    const Outcome run = Tbl(c.arguments);
    EXPECT_EQ(0, run.status) << c.arguments[3];
    EXPECT_EQ(c.out, run.out) << c.arguments[3];
    EXPECT_EQ("", run.err);
  }
}

TEST_F(KrondalTblTest, SetWritesThroughToTheFile) {
  Outcome run = Tbl({"set", "tirveksu", "1", "Mouse whorpix", "-32767"});
  EXPECT_EQ(0, run.status);
  EXPECT_EQ("", run.out);
  EXPECT_EQ("", run.err);
  run = Tbl({"set", "tirveksu.db", "1", "2", "  Bea  "});
  EXPECT_EQ(0, run.status);

  TableHandle* t = tOpen(Path("tirveksu").c_str());
  ASSERT_NE(nullptr, t);
  int16_t value = 0;
  EXPECT_EQ(1, tGetShort(t, 15, &value));
  EXPECT_EQ(-32767, value);
  char text[31];
  EXPECT_EQ(1, tGetField(t, 2, text));
  EXPECT_STREQ("  Bea", text);
  EXPECT_EQ(0, tClose(t));
  EXPECT_EQ("  Bea\n", Tbl({"get", "tirveksu", "1", "Name"}).out);
}

TEST_F(KrondalTblTest, RefusalsPrintOneLineAndWriteNothing) {
  struct Case {
    std::vector<std::string> arguments;
    const char* err;  // the one error line, or its start
  };
  const Case kCases[] = {
      {{"set", "tirveksu", "1", "Mouse", "yes"},
       "krondal-tbl: field 3 (type S) refuses the text \"yes\"\n"},
      {{"set", "tirveksu", "1", "1", std::string(21, 'x')},
       "krondal-tbl: field 1 (type A20) refuses"},
      {{"set", "tirveksu", "2", "1", "x"}, "krondal-tbl: no record 2 in tirveksu (1 records)\n"},
      {{"get", "tirveksu", "0", "1"}, "krondal-tbl: no record 0"},
      {{"get", "tirveksu", "one", "1"}, "krondal-tbl: no record one"},
      {{"get", "tirveksu", "1", "19"}, "krondal-tbl: no field 19 in tirveksu\n"},
      {{"get", "tirveksu", "1", "mouse"}, "krondal-tbl: no field mouse"},
      // Tables that cannot be opened: what is wrong, and which file was looked for.
      {{"info", "missing"}, "krondal-tbl: no table missing: the file missing.db does not exist\n"},
      {{"dump", "nodir/tirveksu.db"},
       "krondal-tbl: no table nodir/tirveksu: the file nodir/tirveksu.db does not exist\n"},
      {{"info", "folder"},
       "krondal-tbl: cannot open the table file folder.db for reading and writing: Is a "
       "directory (error 10)\n"},
      {{"info", "toolongname"},
       "krondal-tbl: toolongname is not a table name: its base name \"toolongname\" has 11 "
       "characters, a table name takes at most 8 (error 2)\n"},
      {{"get", "set.up.db", "1", "1"},
       "krondal-tbl: set.up is not a table name: its base name \"set.up\" holds a \".\": a "
       "table name has no extension of its own, the file's is \".db\" (error 2)\n"},
      {{"info", "notes"},
       "krondal-tbl: notes.db is password protected, or it is not a table file (error 22)\n"},
      {{"info", "damaged"},
       "krondal-tbl: damaged.db is not a table file or is damaged: its header is damaged or "
       "does not fit the file's length (error 23)\n"},
      {{"info", "empty"},
       "krondal-tbl: empty.db is not a table file or is damaged: it is shorter than its header "
       "(error 11)\n"},
      {{"dump", "cut"},
       "krondal-tbl: cut.db is not a table file or is damaged: its header is damaged or does "
       "not fit the file's length (error 23)\n"},
      {{"set", "locked", "1", "1", "x"},
       "krondal-tbl: locked.db is password protected, or it is not a table file (error 22)\n"},
  };
  const std::string before = read_file(Path("tirveksu.db"));
  ASSERT_FALSE(before.empty());
  std::string locked = before;
  locked[0x25] = 1;   // the encryption word
  std::string notes;  // a text file longer than a table header
  while (notes.size() < 400) notes += "Meeting at ten. Bring the disks: A:\\TIRVEK\\INSTALL.EXE\n";
  std::string damaged = before;
  damaged[0x00] = damaged[0x01] = 0;                              // a record size of 0
  const std::string cut = before.substr(0, before.size() - 100);  // record 1's block cut short
  const struct {
    const char* file;
    const std::string& bytes;
  } kFiles[] = {{"locked.db", locked},
                {"notes.db", notes},
                {"damaged.db", damaged},
                {"empty.db", ""},
                {"cut.db", cut}};
  for (const auto& f : kFiles) {
    std::ofstream out(Path(f.file), std::ios::binary);
    out << f.bytes;
  }
  ASSERT_EQ(0, mkdir(Path("folder.db").c_str(), 0700));
  for (const Case& c : kCases) {
    const Outcome run = Tbl(c.arguments);
    EXPECT_EQ(1, run.status) << c.err;
    EXPECT_EQ("", run.out) << c.err;
    EXPECT_EQ(0u, run.err.rfind(c.err, 0)) << run.err;
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.size() - 1, run.err.find('\n')) << "one line: " << run.err;
    EXPECT_EQ(before, read_file(Path("tirveksu.db"))) << c.err;
    for (const auto& f : kFiles) EXPECT_EQ(f.bytes, read_file(Path(f.file))) << c.err;
  }
}

// The block size comes from the header, not from what the fields would need: another
// writer may have chosen larger blocks.
TEST_F(KrondalTblTest, InfoShowsTheBlockSizeTheHeaderStores) {
  const char* const kNames[] = {"Name"};
  const char* const kTypes[] = {"A30"};
  TableHandle* t = tCreate(Path("wide").c_str(), 1, kNames, kTypes, 0);
  ASSERT_NE(nullptr, t);
  ASSERT_EQ(0, tClose(t));
  std::string file = read_file(Path("wide.db"));
  ASSERT_EQ(1, file[0x05]);  // the block units the engine chose
  file[0x05] = 2;
  {
    std::ofstream out(Path("wide.db"), std::ios::binary | std::ios::trunc);
    out << file;
  }
  t = tOpen(Path("wide").c_str());
  ASSERT_NE(nullptr, t);
  for (const char* name : {"Ann", "Bea", "Cy"}) {
    ASSERT_NE(-1, tAppend(t));
    ASSERT_EQ(1, tPutField(t, 1, name));
  }
  ASSERT_EQ(0, tClose(t));
  ASSERT_EQ(file.size() + 2048, read_file(Path("wide.db")).size());  // one block of 2 units

  const Outcome info = Tbl({"info", "wide"});
  EXPECT_EQ(0, info.status);
  EXPECT_EQ("fields\t1\nrecords\t3\nblock size\t2048\n1\tName\tA30\n", info.out);
  EXPECT_EQ("Ann\nBea\nCy\n", Tbl({"dump", "wide"}).out);
}

// One record is one line and one field one column, whatever the texts hold; get still
// gives the text as stored.
TEST_F(KrondalTblTest, DumpEscapesTabsLineEndsAndControlBytes) {
  const std::string name = "Ann\tExample\nLtd\r\x1b";
  TableHandle* t = tOpen(Path("tirveksu").c_str());
  ASSERT_NE(nullptr, t);
  ASSERT_EQ(1, tPutField(t, 2, name.c_str()));
  ASSERT_EQ(0, tClose(t));

  const Outcome dump = Tbl({"dump", "tirveksu"});
  EXPECT_EQ(0, dump.status);
  EXPECT_EQ(settings_dump("Ann\\tExample\\nLtd\\r\\x1b"), dump.out);
  EXPECT_EQ(static_cast<long>(kSettingsFields - 1),
            std::count(dump.out.begin(), dump.out.end(), '\t'));
  EXPECT_EQ(name + "\n", Tbl({"get", "tirveksu", "1", "Name"}).out);
}

// The program's directory may lie deeper than the engine's 65 characters of directory.
TEST_F(KrondalTblTest, ReachesATableInADirectoryOf120Characters) {
  std::string deep = dir_;
  while (deep.size() < 120) deep += "/" + std::string(20, 'd');
  deep.resize(120);
  ASSERT_EQ(0, std::system(("mkdir -p '" + deep + "'").c_str()));
  ASSERT_EQ(0, std::rename(Path("tirveksu.db").c_str(), (deep + "/tirveksu.db").c_str()));
  const std::string table = deep + "/tirveksu";

  EXPECT_EQ(0, Tbl({"set", table + ".db", "1", "Name", "Deep"}).status);
  EXPECT_EQ("Deep\n", Tbl({"get", table, "1", "2"}).out);
  const Outcome missing = Tbl({"info", deep + "/settings"});
  EXPECT_EQ(1, missing.status);
  EXPECT_EQ("krondal-tbl: no table " + deep + "/settings: the file " + deep +
                "/settings.db does not exist\n",
            missing.err);
  const Outcome no_directory = Tbl({"info", deep + "x/tirveksu"});
  EXPECT_EQ("krondal-tbl: no table " + deep + "x/tirveksu: the file " + deep +
                "x/tirveksu.db does not exist\n",
            no_directory.err);
}

// A file written elsewhere may hold field names longer than the 25 characters this engine
// creates; info must neither write past its name buffer nor show such a name as valid.
TEST_F(KrondalTblTest, InfoOnAFileWithAFieldNameOfFortyCharacters) {
  const char* const kName[] = {"X"};
  const char* const kType[] = {"A1"};
  TableHandle* t = tCreate(Path("longname").c_str(), 1, kName, kType, 0);
  ASSERT_NE(nullptr, t);
  ASSERT_EQ(0, tClose(t));
  std::string file = read_file(Path("longname.db"));
  ASSERT_EQ(179u, file.size());
  ASSERT_EQ(std::string("X", 2), file.substr(177));  // the name and its zero byte end the header
  file.replace(177, 2, std::string(40, 'X') + '\0');
  file[2] = static_cast<char>(file.size() & 0xFF);  // the header size, least significant first
  file[3] = static_cast<char>(file.size() >> 8);
  {
    std::ofstream out(Path("longname.db"), std::ios::binary | std::ios::trunc);
    out << file;
  }
  const Outcome run = Tbl({"info", "longname"});
  if (run.status == 0) {
    EXPECT_EQ(std::string::npos, run.out.find(std::string(26, 'X'))) << run.out;
  } else {
    EXPECT_EQ(1, run.status);
    EXPECT_EQ(0u, run.err.rfind("krondal-tbl: longname.db is not a table file", 0)) << run.err;
  }
}

TEST_F(KrondalTblTest, UsageHelpAndVersion) {
  const Outcome help = Tbl({"--help"});
  EXPECT_EQ(0, help.status);
  EXPECT_EQ(0u, help.out.rfind("Usage: krondal-tbl info TABLE\n", 0));
  EXPECT_EQ("", help.err);
  const Outcome version = Tbl({"--version"});
  EXPECT_EQ(0, version.status);
  EXPECT_EQ(std::string("krondal-tbl ") + KRONDAL_VERSION + "\n", version.out);
  EXPECT_EQ("", version.err);
  const std::vector<std::string> kWrong[] = {{},
                                             {"info"},
                                             {"get", "tirveksu", "1"},
                                             {"list", "t"},
                                             {"set", "tirveksu", "1", "1"},
                                             {"--version", "tirveksu"}};
  for (const auto& arguments : kWrong) {
    const Outcome run = Tbl(arguments);
    EXPECT_EQ(2, run.status);
    EXPECT_EQ("", run.out);
    EXPECT_EQ(0u, run.err.rfind("Usage: krondal-tbl", 0));
  }
}

}  // namespace
