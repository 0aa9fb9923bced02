// Runs the built krondal-tbl on tables made by the test, as a person would from a shell.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "table/table.h"
#include "table/testing/table_fixture.h"

namespace {

// What one run left behind. `status` is the tool's exit status, 127 when the child could not
// change directory or start the program, and -1 when it did not exit normally. `out` stays empty
// when the run's output went somewhere other than the test's own file.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// How a run is made: the locale (LC_ALL), where standard output goes (the test's own file
// when empty) and which program runs.
struct RunWith {
  const char* locale = "C.UTF-8";
  const char* out_path = "";
  std::string program = KRONDAL_TBL_PATH;
};

// Reads in binary, so the bytes compare exactly. A file that cannot be opened reads as an empty
// string, the same as an empty file, so a test that depends on the content checks that there is
// some.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives each test a new directory with a freshly made table tirveksu.db in it. Tbl runs the tool
// there as a child process, and the tests then compare its status, both outputs and the files it
// left. The two capture files are overwritten by the next run, which is why an Outcome holds
// copies of them.
class KrondalTblTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the directory's name over the six X's, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/krondal_tbl_test_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    dir_ = pattern;
    MakeSettingsTable();
  }
  void TearDown() override {
    // The chmod comes first because a test may stop at a failed assertion while a directory is
    // still read-only, and rm cannot delete entries from such a directory. The commands are joined
    // by ";", so the status checked below is that of rm alone.
    const std::string command =
        "chmod -R u+w '" + dir_ + "'; rm -rf '" + dir_ + "' '" + dir_ + ".out' '" + dir_ + ".err'";
    ASSERT_EQ(0, std::system(command.c_str()));
  }

  // The settings table after a first run: one record with its defaults.
  void MakeSettingsTable() {
    TableHandle* t =
        tCreate(Path("tirveksu").c_str(), kSettingsFields, kSettingsNames, kSettingsTypes, 0);
    ASSERT_NE(nullptr, t);
    ASSERT_EQ(1, tAppend(t));
    // One text per field, in field order. Fields count from 1 and the array from 0, hence f - 1
    // below: field 7 takes kTexts[6], the first "C:\TV\".
    const char* const kTexts[kSettingsFields] = {
        "Single User", "Ann Example", "1",  "0", "0", "D:\\", "C:\\TV\\", "C:\\TV\\", "C:\\TV\\",
        "C:\\TV\\",    "C:\\TV\\",    "10", "5", "4", "24",   "1",        "1",        "0"};
    for (int16_t f = 1; f <= kSettingsFields; ++f) ASSERT_EQ(1, tPutField(t, f, kTexts[f - 1]));
    // The table has to be closed before the tool runs: closing is what writes the changes back,
    // and the tool is another process that opens the file for itself.
    ASSERT_EQ(0, tClose(t));
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // Runs krondal-tbl with `arguments` in the test's directory. The files of its output lie
  // outside that directory, so that a listing of it shows only what the tool made.
  Outcome Tbl(const std::vector<std::string>& arguments, const RunWith& with = {}) const {
    // Both paths are absolute because dir_ is, so they still hold after the child has changed its
    // directory.
    const std::string out_path = *with.out_path != '\0' ? with.out_path : dir_ + ".out";
    const std::string err_path = dir_ + ".err";
    // Directory, environment and descriptors are changed in the child only; the test process keeps
    // its own. The child leaves by _exit where it fails, so that it neither runs the test
    // program's exit handlers nor flushes its buffers a second time.
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(127);
      // LC_ALL overrides LC_CTYPE and LANG, so the tool's setlocale(LC_CTYPE, "") gets this locale
      // whatever the person running the tests has set.
      setenv("LC_ALL", with.locale, 1);
      const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(out, 1);
      dup2(err, 2);
      std::vector<char*> argv;
      // execv wants pointers to non-const char but does not change the strings, so the casts are
      // allowed. No shell stands between, so blanks, quotes and control bytes in an argument reach
      // the tool as they are.
      argv.push_back(const_cast<char*>(with.program.c_str()));
      for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(with.program.c_str(), argv.data());
      // Reached only when execv fails; 127 is also what a shell reports for a command it cannot
      // find, and no test here expects it.
      _exit(127);
    }
    int status = 0;
    // The capture files are complete only once the child has ended, so nothing is read before
    // this.
    waitpid(child, &status, 0);
    // An output path given by the caller is not read back: it may be /dev/full, which gives zero
    // bytes without end, or a terminal, which the test reads from its other side.
    const std::string out = *with.out_path != '\0' ? "" : read_file(out_path);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, read_file(err_path)};
  }

  // The names in the test's directory and their bytes, to show that nothing changed.
  std::string Listing() const {
    std::string listing;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    // The directory iterator promises no order, and two listings are compared as plain strings.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      // Anything that is not a regular file appears as "-": a FIFO is not opened, and a
      // directory's contents are not shown. A test that cares about files in a subdirectory has to
      // compare them itself.
      listing += name + ": " +
                 (std::filesystem::is_regular_file(Path(name)) ? read_file(Path(name)) : "-") +
                 "\n";
    }
    return listing;
  }

  std::string dir_;
};

TEST_F(KrondalTblTest, InfoShowsTheSettingsTable) {
  // Three lines about the whole table come first, then one line per field with its number, name
  // and type, separated by tabs. The output is compared whole, so an added or moved line fails
  // here.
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

// The settings table as dump shows it: the line of field names, then the record with the
// name given; every backslash of a path doubled.
std::string settings_dump(const std::string& shown_name) {
  return "Program type\tName\tMouse\tAdapter\tRamdisk\tRamdisk Drive Letter\tPath TIRVEKMN.DB\t"
         "Path TIRVEKLN.DB\tPath TIRVEKHK.DB\tPath TIRVEKHP.DB\tPath TIRVEKCK.DB\tMouse verpix\t"
         "Mouse horpix\tMouse wverpix\tMouse whorpix\tHelp System\tError Checking\tMemory Loading\n"
         "Single User\t" +
         shown_name +
         "\t1\t0\t0\tD:\\\\\tC:\\\\TV\\\\\tC:\\\\TV\\\\\tC:\\\\TV\\\\\tC:\\\\TV\\\\\t"
         "C:\\\\TV\\\\\t10\t5\t4\t24\t1\t1\t0\n";
}

TEST_F(KrondalTblTest, DumpShowsTheOneRecord) {
  // With the ending ".db" the argument names the same table that the info test reaches without it.
  const Outcome run = Tbl({"dump", "tirveksu.db"});
  EXPECT_EQ(0, run.status);
  EXPECT_EQ(settings_dump("Ann Example"), run.out);
}

TEST_F(KrondalTblTest, DumpShowsEveryTypeAndEveryRecord) {
  const char* const kNames[] = {"Text", "When", "Count", "Price", "Ratio"};
  const char* const kTypes[] = {"A8", "D", "S", "$", "N"};
  TableHandle* t = tCreate(Path("kinds").c_str(), 5, kNames, kTypes, 0);
  ASSERT_NE(nullptr, t);
  // The dump shows the engine's form of a value, not the text put in: "abc  " loses its trailing
  // blanks, 3/5/88 becomes 3/05/88, $12.5 becomes 12.50 and 1234567.891 becomes 1234567.89. The
  // second record is blank throughout and must still give its four tabs. "12345678" fills the A8
  // field exactly.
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
    // The result is left unchecked because one of the texts is meant to be refused; the empty last
    // column in the expected dump shows that the refused field stayed blank.
    for (int16_t f = 1; f <= 5; ++f) tPutField(t, f, record[f - 1]);  // "-1e" is refused
  }
  ASSERT_EQ(0, tClose(t));
  const Outcome run = Tbl({"dump", "kinds"});
  EXPECT_EQ(0, run.status);
  EXPECT_EQ(
      "Text\tWhen\tCount\tPrice\tRatio\n"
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

  // Read back through the engine in this process and not with get, so that a mistake made alike by
  // set and get would still show.
  TableHandle* t = tOpen(Path("tirveksu").c_str());
  ASSERT_NE(nullptr, t);
  int16_t value = 0;
  // Field 15 is "Mouse whorpix", so this also checks that the name led to the right field. -32767
  // is the lowest number the field takes.
  EXPECT_EQ(1, tGetShort(t, 15, &value));
  EXPECT_EQ(-32767, value);
  // 30 characters of an A30 field and the closing zero byte. Of "  Bea  " the leading blanks are
  // kept and the trailing ones dropped.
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
  // The numbers lie just outside the range of an S field, or far outside: -40000 cut to 16 bits
  // would be 25536, a valid value that nobody typed. The text of 21 characters is one longer than
  // A20 allows, and "mouse" differs from the stored "Mouse" only in case.
  const Case kCases[] = {
      {{"set", "tirveksu", "1", "Mouse", "yes"},
       "krondal-tbl: field 3 (type S) refuses the text \"yes\": an S field takes a whole number "
       "from -32767 to 32767, such as 5, -5 or +5\n"},
      // -32768 is the blank value's bytes: storing it would turn the value into none.
      {{"set", "tirveksu", "1", "3", "-32768"},
       "krondal-tbl: field 3 (type S) refuses the text \"-32768\": an S field takes a whole "
       "number from -32767 to 32767"},
      {{"set", "tirveksu", "1", "3", " -32768"}, "krondal-tbl: field 3 (type S) refuses"},
      {{"set", "tirveksu", "1", "3", "32768"}, "krondal-tbl: field 3 (type S) refuses"},
      {{"set", "tirveksu", "1", "3", "-40000"}, "krondal-tbl: field 3 (type S) refuses"},
      {{"set", "tirveksu", "1", "1", std::string(21, 'x')},
       "krondal-tbl: field 1 (type A20) refuses the text \"xxxxxxxxxxxxxxxxxxxxx\": an A20 field "
       "takes a text of at most 20 characters\n"},
      {{"set", "tirveksu", "1", "Name", "5 \u20ac"},
       "krondal-tbl: the text \"5 \u20ac\" cannot be stored: it holds \"\u20ac\" (U+20AC), which "
       "code page 437 lacks\n"},
      {{"set", "tirveksu", "2", "1", "x"},
       "krondal-tbl: no record 2 in tirveksu (records 1 to 1)\n"},
      {{"get", "tirveksu", "0", "1"}, "krondal-tbl: no record 0 in tirveksu (records 1 to 1)\n"},
      {{"get", "tirveksu", "one", "1"}, "krondal-tbl: no record one"},
      {{"get", "tirveksu", "1", "19"}, "krondal-tbl: no field 19 in tirveksu (fields 1 to 18)\n"},
      {{"get", "tirveksu", "1", "mouse"},
       "krondal-tbl: no field mouse in tirveksu (fields 1 to 18)\n"},
      {{"get", "tirveksu", "1", "Zo\u00eb"}, "krondal-tbl: no field Zo\u00eb in tirveksu"},
      // Tables that cannot be opened: what is wrong, and which file was looked for.
      {{"info", "missing"}, "krondal-tbl: no table missing: the file missing.db does not exist\n"},
      {{"dump", "nodir/tirveksu.db"},
       "krondal-tbl: no table nodir/tirveksu: the file nodir/tirveksu.db does not exist\n"},
      {{"info", "folder"}, "krondal-tbl: folder.db is a directory, not a table file\n"},
      {{"set", "folder", "1", "1", "x"},
       "krondal-tbl: folder.db is a directory, not a table file\n"},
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
  // A missing file would also read as empty, and the copies made below change bytes at fixed
  // places, which therefore have to exist.
  ASSERT_FALSE(before.empty());
  std::string locked = before;
  // The rest of this copy is a valid table, so error 22 can come only from this word. notes.db
  // gives the same number because its text has a non-zero byte at the same place.
  locked[0x25] = 1;   // the encryption word
  std::string notes;  // a text file longer than a table header
  while (notes.size() < 400) notes += "Meeting at ten. Bring the disks: A:\\TIRVEK\\INSTALL.EXE\n";
  std::string damaged = before;
  damaged[0x00] = damaged[0x01] = 0;                              // a record size of 0
  // The header still promises the full length, so the engine refuses the file on opening with
  // error 23, and dump fails before it has written its line of names.
  const std::string cut = before.substr(0, before.size() - 100);  // record 1's block cut short
  // The member is a reference, yet the "" given for empty.db stays valid: a temporary bound in a
  // braced aggregate initializer lives as long as the aggregate. Initializing with parentheses
  // would not extend its life.
  const struct {
    const char* file;
    const std::string& bytes;
  } kFiles[] = {{"locked.db", locked},
                {"notes.db", notes},
                {"damaged.db", damaged},
                {"empty.db", ""},
                {"cut.db", cut}};
  for (const auto& f : kFiles) {
    // The stream is closed at the end of each round, which puts the bytes in the file before the
    // tool looks at it.
    std::ofstream out(Path(f.file), std::ios::binary);
    out << f.bytes;
  }
  ASSERT_EQ(0, mkdir(Path("folder.db").c_str(), 0700));
  for (const Case& c : kCases) {
    const Outcome run = Tbl(c.arguments);
    EXPECT_EQ(1, run.status) << c.err;
    EXPECT_EQ("", run.out) << c.err;
    // rfind with position 0 can match only at the start, so this asks whether the output begins
    // with the expected text; the other tests use the same form.
    EXPECT_EQ(0u, run.err.rfind(c.err, 0)) << run.err;
    ASSERT_FALSE(run.err.empty());
    // The first line end has to be the last character. For a row whose expected text ends in a
    // line end, this and the check above together mean that the whole output is equal.
    EXPECT_EQ(run.err.size() - 1, run.err.find('\n')) << "one line: " << run.err;
    // Each refusal is followed by a look at all the files, so a command that changed a table
    // before refusing is caught at its own row.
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
  // Makes sure that the byte patched next is the block size. The table has no records yet, so
  // there is no block of the old size that the new value would contradict.
  ASSERT_EQ(1, file[0x05]);  // the block units the engine chose
  file[0x05] = 2;
  {
    // The inner braces close the stream, and so write the file out, before the engine opens it.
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
  // The header keeps its length, and three records of 30 characters fit in one block, so the file
  // grows by exactly one block of 2 x 1024 bytes. That the engine itself keeps to the patched size
  // is checked here, before info is asked.
  ASSERT_EQ(file.size() + 2048, read_file(Path("wide.db")).size());  // one block of 2 units

  const Outcome info = Tbl({"info", "wide"});
  EXPECT_EQ(0, info.status);
  EXPECT_EQ("fields\t1\nrecords\t3\nblock size\t2048\n1\tName\tA30\n", info.out);
  EXPECT_EQ("Name\nAnn\nBea\nCy\n", Tbl({"dump", "wide"}).out);
}

// One record is one line and one field one column, whatever the texts hold; get still
// gives the text as stored.
TEST_F(KrondalTblTest, DumpEscapesTabsLineEndsAndControlBytes) {
  // Holds one byte for each named escape except the backslash, and ESC as a control byte without a
  // name, which has to appear as \x1b.
  const std::string name = "Ann\tExample\nLtd\r\x1b";
  TableHandle* t = tOpen(Path("tirveksu").c_str());
  ASSERT_NE(nullptr, t);
  ASSERT_EQ(1, tPutField(t, 2, name.c_str()));
  ASSERT_EQ(0, tClose(t));

  const Outcome dump = Tbl({"dump", "tirveksu"});
  EXPECT_EQ(0, dump.status);
  EXPECT_EQ(settings_dump("Ann\\tExample\\nLtd\\r\\x1b"), dump.out);
  // Two lines of 18 columns have 17 tabs each, 34 in all; a tab of the stored text that got
  // through unescaped would make it 35. The cast matches the signed type that std::count returns.
  EXPECT_EQ(static_cast<long>(2 * (kSettingsFields - 1)),
            std::count(dump.out.begin(), dump.out.end(), '\t'));
  EXPECT_EQ(name + "\n", Tbl({"get", "tirveksu", "1", "Name"}).out);
}

// The program's directory may lie deeper than the engine's 65 characters of directory.
TEST_F(KrondalTblTest, ReachesATableInADirectoryOf120Characters) {
  // The test's directory name has 28 characters and each round adds 21: 49, 70, 91, 112, 133. Cut
  // back to 120, the path ends in a last part of 8 characters less the slash, so seven d's and no
  // trailing slash.
  std::string deep = dir_;
  while (deep.size() < 120) deep += "/" + std::string(20, 'd');
  deep.resize(120);
  ASSERT_EQ(0, std::system(("mkdir -p '" + deep + "'").c_str()));
  // The table is moved, not copied, so the tool cannot find it by accident at its usual place.
  ASSERT_EQ(0, std::rename(Path("tirveksu.db").c_str(), (deep + "/tirveksu.db").c_str()));
  const std::string table = deep + "/tirveksu";

  EXPECT_EQ(0, Tbl({"set", table + ".db", "1", "Name", "Deep"}).status);
  EXPECT_EQ("Deep\n", Tbl({"get", table, "1", "2"}).out);
  const Outcome missing = Tbl({"info", deep + "/settings"});
  EXPECT_EQ(1, missing.status);
  EXPECT_EQ("krondal-tbl: no table " + deep + "/settings: the file " + deep +
                "/settings.db does not exist\n",
            missing.err);
  // Here the directory itself is missing. The text is the same as for a missing file, since both
  // come down to the table file not being there.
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
  // The offsets used below hold only for this exact layout, so the test stops here if the engine
  // ever writes another one.
  ASSERT_EQ(179u, file.size());
  // The length 2 makes the string include the zero byte after the X.
  ASSERT_EQ(std::string("X", 2), file.substr(177));  // the name and its zero byte end the header
  file.replace(177, 2, std::string(40, 'X') + '\0');
  // The two old bytes gave way to 41, so the file now has 177 + 41 = 218 bytes: 0xDA goes into
  // byte 2 and 0 into byte 3. With the old size left in place, the file could be refused for a
  // header that does not fit, and the long name would not be tried.
  file[2] = static_cast<char>(file.size() & 0xFF);  // the header size, least significant first
  file[3] = static_cast<char>(file.size() >> 8);
  {
    std::ofstream out(Path("longname.db"), std::ios::binary | std::ios::trunc);
    out << file;
  }
  const Outcome run = Tbl({"info", "longname"});
  // Both answers are accepted: the table is shown with the name in some shorter form, or the file
  // is refused as damaged. What fails is a run of 26 X's, one more than a name may have, or a
  // crash, which gives status -1 and ends in the else branch.
  if (run.status == 0) {
    EXPECT_EQ(std::string::npos, run.out.find(std::string(26, 'X'))) << run.out;
  } else {
    EXPECT_EQ(1, run.status);
    EXPECT_EQ(0u, run.err.rfind("krondal-tbl: longname.db is not a table file", 0)) << run.err;
  }
}

TEST_F(KrondalTblTest, UsageHelpAndVersion) {
  for (const char* option : {"--help", "-h"}) {
    const Outcome help = Tbl({option});
    EXPECT_EQ(0, help.status);
    // The first usage line belongs to the first row of the command table, so reordering the
    // commands changes this expectation.
    EXPECT_EQ(0u, help.out.rfind("Usage: krondal-tbl [--raw] info TABLE\n", 0));
    EXPECT_NE(help.out.find("\nExamples:\n  krondal-tbl "), std::string::npos);
    EXPECT_EQ("", help.err);
  }
  for (const char* option : {"--version", "-V"}) {
    const Outcome version = Tbl({option});
    EXPECT_EQ(0, version.status);
    EXPECT_EQ(std::string("krondal-tbl ") + KRONDAL_VERSION + "\n", version.out);
    EXPECT_EQ("", version.err);
  }
}

// A wrong command line: one line naming what is wrong and pointing to --help (as krondal's
// do), status 2, nothing on standard output and nothing done.
TEST_F(KrondalTblTest, UsageErrorsNameWhatIsWrong) {
  struct Case {
    std::vector<std::string> arguments;
    const char* what;
  };
  // The first row runs the tool with no argument at all. The others cover a wrong number of
  // operands, unknown words, options before and after the command word, and pairs of options that
  // exclude each other; the number given counts the words after the command.
  const Case kCases[] = {
      {{}, "no command given (info, dump, get or set)"},
      {{"info"}, "'info' takes TABLE (1 argument), 0 given"},
      {{"get", "tirveksu", "1"}, "'get' takes TABLE RECORD FIELD (3 arguments), 2 given"},
      {{"set", "tirveksu", "1", "1"}, "'set' takes TABLE RECORD FIELD TEXT (4 arguments), 3 given"},
      {{"dump", "tirveksu", "x"}, "'dump' takes TABLE (1 argument), 2 given"},
      {{"list", "t"}, "unknown command 'list'"},
      {{"--bogus", "info", "tirveksu"}, "unknown option '--bogus'"},
      {{"info", "-x", "tirveksu"}, "unknown option '-x'"},
      {{"--version", "tirveksu"}, "'--version' takes no further argument"},
      {{"--help", "x"}, "'--help' takes no further argument"},
      {{"-h", "--raw"}, "'-h' takes no further argument"},
      {{"dump", "--help", "tirveksu"}, "'--help' takes no further argument"},
      {{"--csv", "get", "tirveksu", "1", "1"}, "'--csv' goes only with 'dump'"},
      {{"info", "--json", "tirveksu"}, "'--json' goes only with 'dump'"},
      {{"dump", "--csv", "--json", "tirveksu"}, "'--csv' and '--json' cannot be combined"},
      {{"--raw", "dump", "--json", "tirveksu"},
       "'--raw' and '--json' cannot be combined: JSON strings hold characters, not bytes"},
  };
  // Taken once before all rows and compared once after them, so it shows that none of the rows
  // made, removed or changed a file in the directory.
  const std::string before = Listing();
  for (const Case& c : kCases) {
    const Outcome run = Tbl(c.arguments);
    EXPECT_EQ(2, run.status) << c.what;
    EXPECT_EQ("", run.out) << c.what;
    EXPECT_EQ("krondal-tbl: " + std::string(c.what) + "; see 'krondal-tbl --help'\n", run.err);
  }
  EXPECT_EQ(before, Listing());
}

// Options stand before TABLE, before or after the command word; after TABLE every word
// is the command's own, one that begins with "-" too.
TEST_F(KrondalTblTest, OptionsStandBeforeTheTable) {
  struct Case {
    std::vector<std::string> arguments;
    const char* out;
  };
  // The rows run in order on the same table, and a get row checks the set before it: -5 and --help
  // are stored as plain texts because they stand after TABLE. Repeating an option does no harm.
  const Case kCases[] = {
      {{"--csv", "dump", "tirveksu"}, "Program type,Name,"},
      {{"dump", "--csv", "tirveksu"}, "Program type,Name,"},
      {{"dump", "--csv", "--csv", "tirveksu"}, "Program type,Name,"},
      {{"--raw", "get", "tirveksu", "1", "2"}, "Ann Example\n"},
      {{"get", "--", "tirveksu", "1", "2"}, "Ann Example\n"},
      {{"set", "tirveksu", "1", "Mouse whorpix", "-5"}, ""},
      {{"get", "tirveksu", "1", "15"}, "-5\n"},
      {{"set", "tirveksu", "1", "Name", "--help"}, ""},
      {{"get", "tirveksu", "1", "Name"}, "--help\n"},
  };
  for (const Case& c : kCases) {
    const Outcome run = Tbl(c.arguments);
    EXPECT_EQ(0, run.status) << c.arguments[0] << " " << run.err;
    EXPECT_EQ(0u, run.out.rfind(c.out, 0)) << run.out;
    EXPECT_EQ("", run.err);
  }
  // A table whose name begins with "-" follows "--".
  ASSERT_EQ(0, std::rename(Path("tirveksu.db").c_str(), Path("-t.db").c_str()));
  // The last set above left "--help" in field 2, which is what comes back here. Without the "--",
  // the word -t would be read as an option.
  EXPECT_EQ("--help\n", Tbl({"get", "--", "-t", "1", "2"}).out);
}

// The output forms a script reads: a header line of names, then one line per record;
// CSV quoted where a field needs it, JSON with every text a string in plain ASCII.
TEST_F(KrondalTblTest, DumpFormsForScripts) {
  const char* const kNames[] = {"Name", "Note, or two", "Count"};
  const char* const kTypes[] = {"A20", "A20", "S"};
  TableHandle* t = tCreate(Path("forms").c_str(), 3, kNames, kTypes, 0);
  ASSERT_NE(nullptr, t);
  // Every text tries a rule of some output form: byte 0x89 is ë in code page 437, the quotes have
  // to be doubled in CSV and escaped in JSON, leading blanks call for CSV quotes, tab and line
  // feed must not break a text dump, and the last number is blank.
  const char* const kRecords[][3] = {{"Zo\x89", "say \"hi\"", "-7"}, {"  Bea", "a\tb\nc", ""}};
  for (const auto& record : kRecords) {
    ASSERT_NE(-1, tAppend(t));
    for (int16_t f = 1; f <= 3; ++f) ASSERT_EQ(1, tPutField(t, f, record[f - 1]));
  }
  ASSERT_EQ(0, tClose(t));
  struct Case {
    std::vector<std::string> arguments;
    const char* locale;
    std::string out;
  };
  const Case kCases[] = {
      {{"dump", "forms"},
       "C.UTF-8",
       "Name\tNote, or two\tCount\nZoë\tsay \"hi\"\t-7\n  Bea\ta\\tb\\nc\t\n"},
      {{"dump", "forms"},
       "C",
       "Name\tNote, or two\tCount\nZo\\x89\tsay \"hi\"\t-7\n  Bea\ta\\tb\\nc\t\n"},
      {{"--raw", "dump", "forms"},
       "C",
       "Name\tNote, or two\tCount\nZo\x89\tsay \"hi\"\t-7\n  Bea\ta\\tb\\nc\t\n"},
      {{"dump", "--csv", "forms"},
       "C.UTF-8",
       "Name,\"Note, or two\",Count\nZoë,\"say \"\"hi\"\"\",-7\n\"  Bea\",\"a\tb\nc\",\n"},
      {{"--raw", "dump", "--csv", "forms"},
       "C",
       "Name,\"Note, or two\",Count\nZo\x89,\"say \"\"hi\"\"\",-7\n\"  Bea\",\"a\tb\nc\",\n"},
      {{"dump", "--json", "forms"},
       "C",
       "{\"fields\": [\n"
       "  {\"number\": 1, \"name\": \"Name\", \"type\": \"A20\"},\n"
       "  {\"number\": 2, \"name\": \"Note, or two\", \"type\": \"A20\"},\n"
       "  {\"number\": 3, \"name\": \"Count\", \"type\": \"S\"}],\n"
       " \"records\": [\n"
       "  [\"Zo\\u00eb\", \"say \\\"hi\\\"\", \"-7\"],\n"
       "  [\"  Bea\", \"a\\tb\\nc\", \"\"]\n"
       " ]}\n"},
  };
  for (const Case& c : kCases) {
    RunWith with;
    with.locale = c.locale;
    const Outcome run = Tbl(c.arguments, with);
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ(c.out, run.out) << c.arguments[1] << " " << c.locale;
    EXPECT_EQ("", run.err);
  }
  // CSV has no escapes: a character the locale lacks is refused, and nothing is written.
  RunWith ascii;
  ascii.locale = "C";
  const Outcome refused = Tbl({"dump", "--csv", "forms"}, ascii);
  EXPECT_EQ(1, refused.status);
  // The header line is plain ASCII and could have been written, so an empty output shows that
  // nothing goes out before the texts have been converted.
  EXPECT_EQ("", refused.out);
  // ANSI_X3.4-1968 is the name glibc gives the character set of the C locale; another C library
  // may use a different one.
  EXPECT_EQ(
      "krondal-tbl: record 1, field 1 holds U+00EB (the table's byte 0x89), which the locale's "
      "character set ANSI_X3.4-1968 lacks; a UTF-8 locale shows it, --raw gives the bytes\n",
      refused.err);
  // An empty table: the header alone.
  ASSERT_EQ(1, tEmpty(Path("forms").c_str()));
  EXPECT_EQ("Name\tNote, or two\tCount\n", Tbl({"dump", "forms"}).out);
  const std::string json = Tbl({"dump", "--json", "forms"}).out;
  // 31 is the length of the text searched for, so finding it at size - 31 means that the output
  // ends with it.
  EXPECT_EQ(json.size() - 31, json.find("\"type\": \"S\"}],\n \"records\": []}\n")) << json;
}

// The table speaks code page 437, the user the locale: texts cross both ways, and --raw
// passes the bytes.
TEST_F(KrondalTblTest, TextsCrossBetweenTheLocaleAndCodePage437) {
  const std::string path = "C:\\Zo\u00eb\\";  // as typed in a UTF-8 terminal
  ASSERT_EQ(0, Tbl({"set", "tirveksu", "1", "Path TIRVEKMN.DB", path}).status);
  TableHandle* t = tOpen(Path("tirveksu").c_str());
  ASSERT_NE(nullptr, t);
  // 200 characters of an A200 field and the closing zero byte.
  char stored[201];
  ASSERT_EQ(1, tGetField(t, 7, stored));
  // In UTF-8 the ë arrives as the two bytes C3 AB and is stored as one. Looking at the stored byte
  // matters, because a set and a get that both left out the conversion would still agree with each
  // other.
  EXPECT_STREQ("C:\\Zo\x89\\", stored);  // the PC's ë
  ASSERT_EQ(0, tClose(t));
  EXPECT_EQ(path + "\n", Tbl({"get", "tirveksu", "1", "7"}).out);
  EXPECT_EQ("C:\\Zo\x89\\\n", Tbl({"--raw", "get", "tirveksu", "1", "7"}).out);

  // These three bytes are no valid UTF-8 but are box-drawing characters in code page 437. Storing
  // them takes --raw; reading them without it shows that the way back is still converted.
  ASSERT_EQ(0, Tbl({"--raw", "set", "tirveksu", "1", "2", "\xc9\xcd\xbb"}).status);
  EXPECT_EQ("╔═╗\n", Tbl({"get", "tirveksu", "1", "Name"}).out);
  RunWith ascii;
  ascii.locale = "C";
  const Outcome lacking = Tbl({"get", "tirveksu", "1", "7"}, ascii);
  EXPECT_EQ(1, lacking.status);
  EXPECT_EQ("", lacking.out);
  EXPECT_EQ(0u, lacking.err.rfind("krondal-tbl: record 1, field 7 holds U+00EB (the table's "
                                  "byte 0x89), which the locale's character set",
                                  0))
      << lacking.err;
  // The offset counts from 0: Z is at 0, o at 1 and the byte 0xC3 at 2. The C locale has only
  // ASCII, so the text is refused at its first byte above that.
  const Outcome not_ascii = Tbl({"set", "tirveksu", "1", "2", "Zo\xc3\xab"}, ascii);
  EXPECT_EQ(1, not_ascii.status);
  EXPECT_EQ(0u, not_ascii.err.rfind("krondal-tbl: the text \"Zo\xc3\xab\" cannot be stored: its "
                                    "byte 0xC3 at offset 2 is not a character of the locale's",
                                    0))
      << not_ascii.err;
}

// info, dump and get only read: a table the user may only read will do, and a save that
// did not finish is read as putting it back would leave it, without putting it back.
TEST_F(KrondalTblTest, LooksWriteNothing) {
  ASSERT_EQ(0, mkdir(Path("ro").c_str(), 0700));
  ASSERT_EQ(0, std::rename(Path("tirveksu.db").c_str(), Path("ro/tirveksu.db").c_str()));
  const std::string before = read_file(Path("ro/tirveksu.db"));
  // A save that stops part way through writing the table's bytes (the machine halts in a
  // torn write): the journal holds the originals.
  bool unfinished = false;
  // Which write of a save first touches the table depends on the engine, so the test tries the
  // first, the second and so on until one leaves the state it needs. Each round starts by removing
  // the journal and restoring the table's bytes.
  for (int write = 1; write <= 20 && !unfinished; ++write) {
    std::remove(Path("ro/tirveksu.db-journal").c_str());
    write_bytes(Path("ro/tirveksu.db"), std::vector<uint8_t>(before.begin(), before.end()));
    FaultyIo io;
    io.stop_at_write(write, true);
    TableHandle* t = tOpen(Path("ro/tirveksu").c_str());
    ASSERT_NE(nullptr, t);
    ASSERT_EQ(1, tPutField(t, 2, "Half Saved"));
    // The result is not checked, since the save is meant to break off here.
    tClose(t);
    // Both parts are needed. A stop while the journal is still being written leaves the table
    // untouched, and without a journal there would be nothing to read the old bytes from.
    unfinished =
        file_exists(Path("ro/tirveksu.db-journal")) && read_file(Path("ro/tirveksu.db")) != before;
  }
  ASSERT_TRUE(unfinished);
  // 0444 takes the write bit from the table and 0555 from its directory, so neither the table nor
  // a new file beside it is writable for an ordinary user. If an assertion stops the test from
  // here on, TearDown restores the rights before deleting.
  ASSERT_EQ(0, chmod(Path("ro/tirveksu.db").c_str(), 0444));
  ASSERT_EQ(0, chmod(Path("ro").c_str(), 0555));
  const std::string listing = Listing();
  // The listing shows the directory "ro" only as "-", so the table and its journal are kept and
  // compared separately.
  const std::string table_bytes = read_file(Path("ro/tirveksu.db"));
  const std::string journal_bytes = read_file(Path("ro/tirveksu.db-journal"));
  const std::vector<std::string> kLooks[] = {{"info", "ro/tirveksu"},
                                             {"dump", "ro/tirveksu"},
                                             {"dump", "--json", "ro/tirveksu"},
                                             {"get", "ro/tirveksu", "1", "Name"}};
  for (const auto& look : kLooks) {
    const Outcome run = Tbl(look);
    EXPECT_EQ(0, run.status) << look[0] << ": " << run.err;
    EXPECT_EQ("", run.err);
    // The torn table may already hold part of the new name on disk; seeing it would mean that the
    // command had passed over the journal.
    EXPECT_EQ(std::string::npos, run.out.find("Half Saved")) << run.out;
    EXPECT_EQ(table_bytes, read_file(Path("ro/tirveksu.db"))) << look[0];
    EXPECT_EQ(journal_bytes, read_file(Path("ro/tirveksu.db-journal"))) << look[0];
    EXPECT_EQ(listing, Listing()) << look[0];
  }
  // The old name is read although the table's own bytes are damaged, and the checks above show
  // that those bytes were left as they are.
  EXPECT_EQ("Ann Example\n", Tbl({"get", "ro/tirveksu", "1", "Name"}).out);
  EXPECT_EQ(settings_dump("Ann Example"), Tbl({"dump", "ro/tirveksu"}).out);

  // set writes, so it refuses a table marked read-only, and changes nothing.
  const Outcome set = Tbl({"set", "ro/tirveksu", "1", "Name", "Bea"});
  EXPECT_EQ(1, set.status);
  // Only the start is compared: the reason after it is the system's when opening the file failed,
  // or the engine's own remark that the table is marked read-only.
  EXPECT_EQ(0u, set.err.rfind("krondal-tbl: cannot open the table file ro/tirveksu.db for "
                              "reading and writing: ",
                              0))
      << set.err;
  EXPECT_EQ(listing, Listing());
  // Once the user may write, set puts the unfinished save back and then saves.
  ASSERT_EQ(0, chmod(Path("ro").c_str(), 0700));
  ASSERT_EQ(0, chmod(Path("ro/tirveksu.db").c_str(), 0644));
  EXPECT_EQ(0, Tbl({"set", "ro/tirveksu", "1", "Name", "Bea"}).status);
  // The journal being gone shows that the old save was put back and the new one finished; the get
  // that follows shows which name is in the table.
  EXPECT_FALSE(file_exists(Path("ro/tirveksu.db-journal")));
  EXPECT_EQ("Bea\n", Tbl({"get", "ro/tirveksu", "1", "2"}).out);
}

// A name that leads to something other than a regular file is named for what it is, and
// never opened: a FIFO would wait for a writer.
TEST_F(KrondalTblTest, NamesWhatAFileIsWhenItIsNoTableFile) {
  ASSERT_EQ(0, mkfifo(Path("pipe.db").c_str(), 0600));
  // The tool judges what a link leads to, so this one counts as a character device. Reading it as
  // a table would give zero bytes without end.
  ASSERT_EQ(0, symlink("/dev/zero", Path("zero.db").c_str()));
  // The target is relative to the directory that holds the link, so it leads to the settings table
  // beside it.
  ASSERT_EQ(0, symlink("tirveksu.db", Path("link.db").c_str()));
  struct Case {
    std::vector<std::string> arguments;
    const char* err;
  };
  const Case kCases[] = {
      {{"info", "pipe"}, "krondal-tbl: pipe.db is a FIFO, not a table file\n"},
      {{"set", "pipe.db", "1", "1", "x"}, "krondal-tbl: pipe.db is a FIFO, not a table file\n"},
      {{"dump", "zero"}, "krondal-tbl: zero.db is a character device, not a table file\n"},
      {{"get", "zero", "1", "1"}, "krondal-tbl: zero.db is a character device, not a table file\n"},
  };
  for (const Case& c : kCases) {
    // A tool that opened the FIFO would wait for the other end, and the test would hang here
    // instead of failing.
    const Outcome run = Tbl(c.arguments);
    EXPECT_EQ(1, run.status);
    EXPECT_EQ("", run.out);
    EXPECT_EQ(c.err, run.err);
  }
  EXPECT_EQ("Ann Example\n", Tbl({"get", "link", "1", "2"}).out);  // a link to a table file
}

// Something other than a journal file at the journal's name is named for what it is; the
// table and that file stay as they were.
TEST_F(KrondalTblTest, NamesWhatStandsAtTheJournalsName) {
  const std::string journal = Path("tirveksu.db-journal");
  const std::string before = read_file(Path("tirveksu.db"));
  struct Case {
    const char* kind;
    // Puts something at the path and returns 0 when that worked, as mkfifo, symlink and mkdir do.
    // The lambdas capture nothing, so they convert to this plain function pointer.
    int (*plant)(const std::string& path);
  };
  // The symbolic link leads to a good regular file and is refused all the same: at the journal's
  // name the entry itself counts, not what it leads to.
  const Case kCases[] = {
      {"a FIFO", [](const std::string& path) { return mkfifo(path.c_str(), 0600); }},
      {"a symbolic link",
       [](const std::string& path) { return symlink("tirveksu.db", path.c_str()); }},
      {"a directory", [](const std::string& path) { return mkdir(path.c_str(), 0700); }},
  };
  for (const Case& c : kCases) {
    ASSERT_EQ(0, c.plant(journal)) << c.kind;
    // The journal appears with its full path while the table is named as it was typed.
    const std::string err = "krondal-tbl: cannot open tirveksu.db: " + journal + " is " + c.kind +
                            ", not a journal (error 28)\n";
    // One command that only reads and one that writes, since both have to look at the journal
    // before they can use the table.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"info", "tirveksu"},
          std::vector<std::string>{"set", "tirveksu", "1", "2", "Bea"}}) {
      const Outcome run = Tbl(arguments);
      EXPECT_EQ(1, run.status) << c.kind;
      EXPECT_EQ("", run.out) << c.kind;
      EXPECT_EQ(err, run.err) << arguments[0];
    }
    EXPECT_EQ(before, read_file(Path("tirveksu.db"))) << c.kind;
    // std::remove deletes an empty directory as well as a file or a link, so it serves all three
    // rows. The name has to be free again before the next row puts something there.
    ASSERT_EQ(0, std::remove(journal.c_str())) << c.kind;
  }
}

// A dump longer than what the tool holds at once comes out whole and in order.
TEST_F(KrondalTblTest, DumpsALargeTableWhole) {
  const char* const kNames[] = {"Text"};
  const char* const kTypes[] = {"A255"};
  TableHandle* t = tCreate(Path("large").c_str(), 1, kNames, kTypes, 0);
  ASSERT_NE(nullptr, t);
  constexpr int kRecords = 12000;  // about 3 MB of dump
  std::string expected = "Text\n";
  for (int r = 1; r <= kRecords; ++r) {
    ASSERT_EQ(r, tAppend(t));
    // The number in front makes each line different, so a piece that is lost, repeated or out of
    // place shows up. With 1 to 5 digits and 240 x's, a text has at most 245 characters and fits
    // in A255.
    const std::string text = std::to_string(r) + std::string(240, 'x');
    ASSERT_EQ(1, tPutField(t, 1, text.c_str()));
    expected += text + "\n";
  }
  ASSERT_EQ(0, tClose(t));
  const Outcome run = Tbl({"dump", "large"});
  EXPECT_EQ(0, run.status);
  EXPECT_EQ("", run.err);
  // EXPECT_EQ would print both strings of nearly 3 MB on a failure, so only their sizes are shown.
  EXPECT_TRUE(run.out == expected) << run.out.size() << " bytes of " << expected.size();
  RunWith full;
  // Each write to this device fails with "No space left on device". The dump is long enough that
  // the failure may come in the middle of the work and not just at its end.
  full.out_path = "/dev/full";
  EXPECT_EQ("krondal-tbl: cannot write to standard output: No space left on device\n",
            Tbl({"dump", "large"}, full).err);
}

// The texts the manual lists for each type: taken (and shown back as given) or refused.
TEST_F(KrondalTblTest, ValuesTheManualLists) {
  const char* const kNames[] = {"Day", "Count", "Price", "Ratio"};
  const char* const kTypes[] = {"D", "S", "$", "N"};
  TableHandle* t = tCreate(Path("values").c_str(), 4, kNames, kTypes, 0);
  ASSERT_NE(nullptr, t);
  // One blank record is enough: set and get below both work on record 1.
  ASSERT_EQ(1, tAppend(t));
  ASSERT_EQ(0, tClose(t));
  struct Case {
    const char* field;
    const char* text;
    const char* shown;  // nullptr: refused
  };
  // `shown` is the engine's form of the value and may differ from what was typed: +5 comes back as
  // 5, 12/25/1989 as 12/25/89, and a price gets two decimals. The year 2101 is refused, while
  // DumpShowsEveryTypeAndEveryRecord stores 12/31/2100. An empty text is taken and makes the field
  // blank.
  const Case kCases[] = {
      {"Day", "12/25/1989", "12/25/89\n"},
      {"Day", "12/25/89", "12/25/89\n"},
      {"Day", "1989-12-25", nullptr},
      {"Day", "12/25/2101", nullptr},
      {"Count", "5", "5\n"},
      {"Count", "-5", "-5\n"},
      {"Count", "+5", "5\n"},
      {"Count", "5.0", nullptr},
      {"Count", "1e5", nullptr},
      {"Count", "32768", nullptr},
      {"Count", "-32768", nullptr},
      {"Count", "-32767", "-32767\n"},
      {"Price", "12.50", "12.50\n"},
      {"Price", "-12.5", "-12.50\n"},
      {"Price", "$-12.5", "-12.50\n"},
      {"Price", "1e5", nullptr},
      {"Price", "1,000", nullptr},
      {"Ratio", "12.5", "12.5\n"},
      {"Ratio", "-.25", "-.25\n"},
      {"Ratio", "100000", "100000\n"},
      {"Ratio", "1e5", nullptr},
      {"Ratio", "", "\n"},
  };
  for (const Case& c : kCases) {
    // Read anew for each row, because an accepted row changes the file and a refused one has to
    // leave it as the row before did.
    const std::string before = read_file(Path("values.db"));
    const Outcome set = Tbl({"set", "values", "1", c.field, c.text});
    if (c.shown == nullptr) {
      EXPECT_EQ(1, set.status) << c.field << " " << c.text;
      EXPECT_NE(std::string::npos, set.err.find(std::string("refuses the text \"") + c.text))
          << set.err;
      EXPECT_EQ(before, read_file(Path("values.db"))) << c.text;
    } else {
      EXPECT_EQ(0, set.status) << c.field << " " << c.text << ": " << set.err;
      EXPECT_EQ(c.shown, Tbl({"get", "values", "1", c.field}).out) << c.text;
    }
  }
}

// A failed write to standard output is a failure: a line on standard error, status 1.
TEST_F(KrondalTblTest, AFullStandardOutputFails) {
  RunWith full;
  full.out_path = "/dev/full";
  // All ways of writing to standard output are here, the short ones too: a few bytes may sit in a
  // buffer, so their failure shows only if the tool also checks the final flush.
  const std::vector<std::string> kRuns[] = {{"info", "tirveksu"},
                                            {"dump", "tirveksu"},
                                            {"dump", "--csv", "tirveksu"},
                                            {"dump", "--json", "tirveksu"},
                                            {"get", "tirveksu", "1", "2"},
                                            {"--help"},
                                            {"--version"}};
  for (const auto& arguments : kRuns) {
    const Outcome run = Tbl(arguments, full);
    EXPECT_EQ(1, run.status) << arguments[0];
    EXPECT_EQ("krondal-tbl: cannot write to standard output: No space left on device\n", run.err)
        << arguments[0];
  }
  // set writes nothing to standard output, so it does its work.
  EXPECT_EQ(0, Tbl({"set", "tirveksu", "1", "2", "Full"}, full).status);
  // Reads the value back with the output captured again, which shows that the set above did store
  // it.
  EXPECT_EQ("Full\n", Tbl({"get", "tirveksu", "1", "2"}).out);
}

// The tool as cmake --install puts it in place answers as the built one, and its manual
// page lies where man looks.
TEST_F(KrondalTblTest, InstalledToolAnswersAsTheBuiltOne) {
  const std::string prefix = Path("prefix");
  // Installs under the test's own directory, which TearDown deletes, and leaves the system alone.
  // The list of files that cmake prints is thrown away.
  const std::string command = std::string("'") + CMAKE_COMMAND_PATH + "' --install '" +
                              KRONDAL_BUILD_DIR + "' --component krondal-tbl --prefix '" + prefix +
                              "' >/dev/null";
  ASSERT_EQ(0, std::system(command.c_str()));
  RunWith installed;
  installed.program = prefix + "/" + KRONDAL_INSTALL_BINDIR + "/krondal-tbl";
  EXPECT_TRUE(file_exists(prefix + "/" + KRONDAL_INSTALL_MANDIR + "/man1/krondal-tbl.1"));
  // A mix of success, refusal and usage error, so that all three exit statuses are compared.
  const std::vector<std::string> kRuns[] = {{"--version"},
                                            {"dump", "tirveksu"},
                                            {"get", "tirveksu", "1", "19"},
                                            {"--help", "x"},
                                            {"set", "tirveksu", "1", "3", "-32768"},
                                            {"set", "tirveksu", "1", "2", "Zo\u00eb"},
                                            {"--raw", "get", "tirveksu", "1", "2"}};
  for (const auto& arguments : kRuns) {
    // Both programs work on the same table, the built one first. That is fair for set as well,
    // since storing the same text a second time gives the same result.
    const Outcome built = Tbl(arguments);
    const Outcome run = Tbl(arguments, installed);
    EXPECT_EQ(built.status, run.status) << arguments[0];
    EXPECT_EQ(built.out, run.out) << arguments[0];
    EXPECT_EQ(built.err, run.err) << arguments[0];
  }
  // The last set in the list stored "Zoë" from a UTF-8 locale, so its ë is the single byte 0x89
  // here.
  EXPECT_EQ("Zo\x89\n", Tbl({"--raw", "get", "tirveksu", "1", "2"}, installed).out);
}

// A pseudo-terminal whose slave side a run writes to, as a person's terminal.
class Terminal {
 public:
  // On a failure this returns with slave_ still -1, which ok() reports; a constructor cannot stop
  // the test with ASSERT. O_NOCTTY keeps the terminal from becoming the test's own controlling
  // terminal.
  Terminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    // The slave side can be opened only after grantpt and unlockpt.
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    // ptsname returns a buffer that its next call overwrites, so the path is copied.
    slave_path_ = ptsname(master_);
    // Held open here too, so that the master keeps what the run wrote after it ends.
    slave_ = open(slave_path_.c_str(), O_RDWR | O_NOCTTY);
  }
  ~Terminal() {
    if (slave_ >= 0) close(slave_);
    // Checked apart from the slave, because the master may be open when a later step of the
    // constructor failed.
    if (master_ >= 0) close(master_);
  }
  // A copy would close the same two descriptors a second time.
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  bool ok() const { return slave_ >= 0; }
  const char* slave_path() const { return slave_path_.c_str(); }
  // Everything written so far, as the terminal got it (line ends as "\r\n").
  std::string output() const {
    // Call this after the run has ended. The slave is still held open here, so no end of file
    // arrives, and a plain read would block once the text is used up; 200 ms without new bytes
    // count as the end. What is read is gone from the terminal, so a second call does not return
    // it again.
    std::string text;
    char buffer[256];
    pollfd ready = {master_, POLLIN, 0};
    while (poll(&ready, 1, 200) > 0) {
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) break;
      text.append(buffer, static_cast<size_t>(got));
    }
    return text;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slave_path_;
};

TEST_F(KrondalTblTest, GetShowsAControlByteAsItsGlyphOnATerminalAndGivesItExactlyElsewhere) {
  TableHandle* t = tOpen(Path("tirveksu").c_str());
  ASSERT_NE(nullptr, t);
  // ESC ]0;X BEL is the sequence by which many terminals set their window title, here to X; sent
  // as it is, a stored text could act on the user's terminal. The DEL byte at the end lies outside
  // the range 0 to 31 and needs its own handling.
  ASSERT_EQ(1, tPutField(t, 7, "C:\\\x1b]0;X\x07\x7f"));
  ASSERT_EQ(0, tClose(t));
  // To a file or a pipe, the text as stored, with --raw or without.
  EXPECT_EQ("C:\\\x1b]0;X\x07\x7f\n", Tbl({"get", "tirveksu", "1", "7"}).out);
  EXPECT_EQ("C:\\\x1b]0;X\x07\x7f\n", Tbl({"--raw", "get", "tirveksu", "1", "7"}).out);
  // With UTF-8 the bytes 0x1B, 0x07 and 0x7F appear as their PC pictures, with --raw as well as
  // without. The C locale has no such characters, so \x1b, \x07 and \x7f are written. The line end
  // is "\r\n" because the terminal adds the carriage return.
  const struct {
    const char* locale;
    bool raw;
    const char* shown;
  } kCases[] = {
      {"C.UTF-8", false, "C:\\\xE2\x86\x90]0;X\xE2\x80\xA2\xE2\x8C\x82\r\n"},  // ← • ⌂
      {"C.UTF-8", true, "C:\\\xE2\x86\x90]0;X\xE2\x80\xA2\xE2\x8C\x82\r\n"},
      {"C", false, "C:\\\\x1b]0;X\\x07\\x7f\r\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.locale << (c.raw ? " --raw" : ""));
    // A new terminal for each row, so that no output of an earlier run is mixed in.
    Terminal terminal;
    ASSERT_TRUE(terminal.ok());
    std::vector<std::string> arguments = {"get", "tirveksu", "1", "7"};
    if (c.raw) arguments.insert(arguments.begin(), "--raw");
    RunWith with;
    with.locale = c.locale;
    // The child opens this path as its standard output, so the tool finds a terminal there;
    // standard error still goes to the capture file.
    with.out_path = terminal.slave_path();
    EXPECT_EQ(0, Tbl(arguments, with).status);
    EXPECT_EQ(c.shown, terminal.output());
  }
}

TEST_F(KrondalTblTest, AnErrorLineShowsNoControlByteOfWhatItEchoes) {
  RunWith c_locale;
  c_locale.locale = "C";
  const struct {
    std::vector<std::string> arguments;
    const char* err;
  } kCases[] = {
      {{"get", "tirveksu", "1", "\x1b]0;X\x07"},
       "krondal-tbl: no field \\x1b]0;X\\x07 in tirveksu (fields 1 to 18)\n"},
      {{"get", "t\x1b[2J", "1", "1"},
       "krondal-tbl: no table t\\x1b[2J: the file t\\x1b[2J.db does not exist\n"},
      {{"\x1b[2J"}, "krondal-tbl: unknown command '\\x1b[2J'; see 'krondal-tbl --help'\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const Outcome run = Tbl(c.arguments, c_locale);
    EXPECT_EQ(c.err, run.err);
    EXPECT_EQ("", run.out);
  }
}

}  // namespace
