// krondal --show, --set and --check, in-process, against what the screens show and write.
#include "app/commands/settings_commands.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/screens/error_exit.h"
#include "app/settings/settings_layout.h"
#include "app/testing/app_test_support.h"
#include "table/file_format.h"
#include "table/table.h"

namespace {

namespace fs = std::filesystem;

// A stand-in for the PC's glyphs: byte b shows as U+0100 + b, so that a test sees where
// the glyph was asked for.
char32_t test_glyph(uint8_t byte) { return 0x100 + byte; }

// What one command gave back: its exit status and the whole text it wrote to each of its two
// streams.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Runs the three commands in-process on the table of the AppTest fixture. The using-declarations
// make two inherited members public, because the case tables below hold plain functions that reach
// the fixture through a pointer.
class SettingsCommandsTest : public AppTest {
 public:
  using AppTest::db_file;
  using AppTest::table_name;

  // The streams are new for each call, so an Outcome holds the output of one command and nothing
  // left from the one before.
  Outcome show(bool json = false) {
    CapturedStream out;
    CapturedStream err;
    const int status =
        show_settings(program_.c_str(), json, test_glyph, out.stream(), err.stream());
    return Outcome{status, out.text(), err.text()};
  }
  Outcome check() {
    CapturedStream out;
    CapturedStream err;
    const int status = check_settings(program_.c_str(), test_glyph, out.stream(), err.stream());
    return Outcome{status, out.text(), err.text()};
  }
  // The request is filled in member order and dry_run is set by name. name_repeated keeps its
  // default of false here, so the test of a repeated --name builds its own request.
  Outcome set(const std::vector<std::string>& assignments,
              std::optional<std::string> name = std::nullopt, const char* directory = nullptr,
              bool dry_run = false) {
    CapturedStream out;
    CapturedStream err;
    SetRequest request{assignments, name, directory};
    request.dry_run = dry_run;
    const int status = set_settings(program_.c_str(), request, out.stream(), err.stream());
    return Outcome{status, out.text(), err.text()};
  }

  // Changes single fields of the table's record as another program may have written them
  // (-32768 writes a field without a value).
  void put_short(int16_t field, int16_t value) {
    // The value goes straight through the table engine, past the rules of --set and of the
    // screens, so a test can store what those refuse. A failed ASSERT leaves this helper but not
    // the test that called it.
    TableHandle* table = tOpen(table_name().c_str());
    ASSERT_NE(table, nullptr);
    tPutShort(table, field, value);
    ASSERT_EQ(tClose(table), 0);
  }
  void put_text(int16_t field, const std::string& text) {
    TableHandle* table = tOpen(table_name().c_str());
    ASSERT_NE(table, nullptr);
    tPutField(table, field, text.c_str());
    ASSERT_EQ(tClose(table), 0);
  }

 protected:
  // The interior rows of the summary screen that hold text, without trailing blanks.
  std::vector<std::string> summary_rows() {
    // Works on the screens recorded by a run, so run() has to come first. The summary is
    // recognised by the text of its first interior row.
    const Snapshot& summary = first_screen_with(2, 2, " H. Help System");
    std::vector<std::string> rows;
    for (int row = 2; row <= 23; ++row) {
      std::string text = summary.text(row, 2, 77);
      // For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0. The whole row is
      // then erased, and the next line leaves it out.
      text.erase(text.find_last_not_of(' ') + 1);
      if (!text.empty()) rows.push_back(text);
    }
    return rows;
  }
};

// A final newline adds no empty entry, so "a\nb\n" gives two lines. Empty lines in the middle are
// kept, so a blank row printed by --show would make the comparison with summary_rows fail.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// ---- --show ----

TEST_F(SettingsCommandsTest, ShowPrintsTheLinesTheSummaryShows) {
  // The cases cover mouse and RAMdisk in all four combinations, since these two decide which extra
  // lines appear. The help values 2 and -1 are neither yes nor no and show how both sides count
  // such a flag.
  const struct {
    int16_t mouse, ramdisk, help;
    const char* ramdisk_path;
  } kCases[] = {
      {0, 0, 1, "D:\\"},
      {1, 0, 0, "D:\\"},
      {0, 1, 2, "E:\\RAM\\"},
      {1, 1, -1, ""},  // an empty RAMdisk path leaves the label alone
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.mouse << c.ramdisk << c.help);
    fs::remove(db_file());
    restart();
    SettingsValues values;
    values.mouse = c.mouse;
    values.ramdisk = c.ramdisk;
    values.help = c.help;
    // This sensitivity and the path below stand apart from the other values, so a line that took
    // its value from the wrong field would differ from the screen.
    values.verpix = 33;
    values.ramdisk_path = c.ramdisk_path;
    values.paths[3] = "X:\\CK\\";
    make_settings_table(values);
    const std::string before = file_contents(db_file());

    // The command runs before the screens do, so the comparison of the file's bytes below concerns
    // --show alone.
    const Outcome shown = show();
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.err, "");
    EXPECT_EQ(file_contents(db_file()), before);

    // The answer is queued first and run() then plays it. The run is needed for its recorded
    // summary screen, which is compared with the text line by line.
    accept();
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(lines_of(shown.out), summary_rows());
  }
}

TEST_F(SettingsCommandsTest, ShowPrintsALongPathWholeAndAByteBeyondAsciiAsItsGlyph) {
  SettingsValues values;
  // That makes 3 + 150 + 1 = 154 characters, more than the columns summary_rows reads from a
  // screen row, so this path is compared with the stored value and not with the screen.
  values.paths[0] = "C:\\" + std::string(150, 'L') + "\\";
  values.paths[1] = "C:\\Zo\x89\\";
  make_settings_table(values);
  const std::vector<std::string> lines = lines_of(show().out);
  // With mouse and RAMdisk off there are six lines for the settings and five for the paths, so the
  // paths start at index 6.
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[6], " 1. Path for TIRVEKMN: " + values.paths[0]);
  EXPECT_EQ(lines[7], " 2. Path for TIRVEKLN: C:\\Zo\xC6\x89\\");  // U+0189
}

TEST_F(SettingsCommandsTest, ShowJsonGivesEverySettingByName) {
  // A display type of 2 counts as not selected, as on the summary.
  SettingsValues values{.adapter = 2,
                        .mouse = 1,
                        .verpix = 10,
                        .horpix = 5,
                        .wverpix = 4,
                        .whorpix = 24,
                        .ramdisk_path = "E:\\\"R\"\\"};
  // The byte 0x82 becomes U+0182, written as C6 82, while the tab becomes the two characters \t.
  // One path thus covers a glyph and a short escape.
  values.paths[4] = "C:\\\x82\t\\";
  make_settings_table(values);
  // Written after the table is made. The missing value must come out as null, not as a number.
  put_short(kFieldMouseWhorpix, -32768);  // no value
  const Outcome shown = show(true);
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.out,
            "{\"program_type\":\"Single User\",\"name\":\"Bob\",\"mouse\":true,"
            "\"monochrome_display\":false,\"ramdisk\":false,"
            "\"ramdisk_path\":\"E:\\\\\\\"R\\\"\\\\\",\"path_tirvekmn\":\"C:\\\\WP\\\\\","
            "\"path_tirvekln\":\"C:\\\\WP\\\\\",\"path_tirvekhk\":\"C:\\\\WP\\\\\","
            "\"path_tirvekck\":\"C:\\\\WP\\\\\",\"path_tirvekhp\":\"C:\\\\\xC6\x82\\t\\\\\","
            "\"mouse_verpix\":10,\"mouse_horpix\":5,\"mouse_wverpix\":4,\"mouse_whorpix\":null,"
            "\"help_system\":true,\"error_checking\":true,\"maximum_program_size\":false}\n");
}

TEST_F(SettingsCommandsTest, ShowAndCheckReadATableTheUserMayOnlyRead) {
  make_settings_table(SettingsValues{});
  const std::string before = file_contents(db_file());
  // The file loses its write permission and the directory too, so neither the table nor a helper
  // file beside it could be written. Root is not held back by these modes, but the comparisons
  // below still apply then.
  chmod(db_file().c_str(), 0444);
  chmod(dir_.c_str(), 0555);
  const Outcome shown = show();
  const Outcome checked = check();
  // The directory gets its permissions back before anything is checked, so that files in it can be
  // removed again whatever the expectations find.
  chmod(dir_.c_str(), 0755);
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(lines_of(shown.out).size(), 11u);
  EXPECT_EQ(checked.status, 0) << checked.out;
  EXPECT_EQ(file_contents(db_file()), before);
  EXPECT_EQ(fs::directory_iterator(dir_)->path(), db_file());  // nothing beside it
}

TEST_F(SettingsCommandsTest, ShowRefusesATableThatIsMissingHoldsNoRecordOrCannotBeRead) {
  const struct {
    const char* what;
    void (*make)(const std::string& table, const std::string& file);
    const char* err;  // after "krondal: " and the file's name
  } kCases[] = {
      {"missing", [](const std::string&, const std::string&) {}, ""},
      {"no record",
       [](const std::string& table, const std::string&) {
         // tCreate is followed directly by tClose with no tAppend between them, which leaves a
         // table with the right fields and zero records.
         tClose(tCreate(table.c_str(), kSettingsFieldCount, kSettingsFieldNames,
                        kSettingsFieldTypes, 0));
       },
       " holds no settings (the next run of krondal asks for them)\n"},
      {"not a table",
       [](const std::string&, const std::string& file) {
         // A hundred zero bytes are enough not to count as shorter than a header, so the damage is
         // found in the header's contents (error 23, not error 11).
         std::ofstream(file, std::ios::binary) << std::string(100, '\0');
       },
       ": its header is damaged or does not fit the file's length (error 23)\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    fs::remove(db_file());
    c.make(table_name(), db_file());
    const Outcome shown = show();
    EXPECT_EQ(shown.status, 1);
    EXPECT_EQ(shown.out, "");
    // This message has the file's name in its middle, so the whole line is spelled out here and
    // the case's err stays empty. The other two put their text after the name.
    if (std::string(c.what) == "missing") {
      EXPECT_EQ(shown.err, "krondal: no settings table " + db_file() +
                               " (the first run of krondal creates it)\n");
      // Asking for the settings must not create the table as a side effect.
      EXPECT_FALSE(fs::exists(db_file()));
    } else if (std::string(c.what) == "no record") {
      EXPECT_EQ(shown.err, "krondal: " + db_file() + c.err);
    } else {
      EXPECT_EQ(shown.err, "krondal: cannot open " + db_file() + c.err);
    }
  }
}

TEST_F(SettingsCommandsTest, OutputThatCannotBeWrittenEndsWithOneAndSaysWhy) {
  make_settings_table(SettingsValues{});
  // Opening /dev/full succeeds and writing to it fails with "No space left on device", which gives
  // a repeatable output error. A system without the device skips the test.
  std::FILE* full = std::fopen("/dev/full", "w");
  if (full == nullptr) GTEST_SKIP() << "no /dev/full";
  // Command 0 is --show as text, 1 is --show --json and 2 is --check.
  for (int command = 0; command < 3; ++command) {
    SCOPED_TRACE(command);
    CapturedStream err;
    const int status =
        command == 2
            ? check_settings(program_.c_str(), test_glyph, full, err.stream())
            : show_settings(program_.c_str(), command == 1, test_glyph, full, err.stream());
    // For --check this status can come from the failed output alone, since the table itself has no
    // finding.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err.text(), "krondal: cannot write standard output: No space left on device\n");
    // The error mark of a stdio stream stays set until it is cleared, and the same stream serves
    // the next command.
    std::clearerr(full);
  }
  std::fclose(full);
}

// ---- --set against the screens ----

// One setting change made both ways: the same table changed by --set and by the screens.
struct SetCase {
  const char* what;
  std::vector<std::string> assignments;
  std::vector<std::string> keys;  // after NO at the summary (see AppTest::keys)
  // Alters the default values before the table is made, so both ways start from a table that
  // already holds the special value.
  void (*prepare)(SettingsValues*);
};

void no_change(SettingsValues*) {}

// A letter picks the item in the settings menu and the keys after it answer its screen. The menu
// runs one item and returns, so a second change needs "Enter" and "n" to reach it again. An
// "Enter" alone accepts what the screen offers: a flag of 2 is not yes, so the bar starts on NO
// and 0 is stored, the same as help_system=no. In the mouse case the four entries come in field
// order, and a lone "Enter" keeps that number.
const SetCase kSetCases[] = {
    {"help off", {"help_system=no"}, {"h", "n"}, no_change},
    {"flags",
     {"error_checking=NO", "maximum_program_size=Yes", "monochrome_display=yes"},
     {"e", "n", "Enter", "n", "p", "y", "Enter", "n", "d", "y"},
     no_change},
    {"a flag of 2 set again",
     {"help_system=no"},
     {"h", "Enter"},
     [](SettingsValues* v) { v->help = 2; }},
    {"mouse on with two new sensitivities",
     {"mouse=yes", "mouse_verpix=12", "mouse_wverpix=8"},
     {"m", "y", "1", "2", "Enter", "Enter", "8", "Enter", "Enter"},
     [](SettingsValues* v) { v->verpix = 150; }},
    {"a sensitivity read as the entry reads it",
     {"mouse_horpix=7x", "mouse=yes"},
     {"m", "y", "Enter", "7", "x", "Enter", "Enter", "Enter"},
     no_change},
    {"mouse off keeps the sensitivities",
     {"mouse=no"},
     {"m", "n"},
     [](SettingsValues* v) { v->mouse = 1; }},
    {"RAMdisk with a path typed with blanks",
     {"ramdisk=yes", "ramdisk_path= e: \\ram disk"},
     {"r", "y", " ", "e", ":", " ", "\\", "r", "a", "m", " ", "d", "i", "s", "k", "Enter"},
     no_change},
    {"RAMdisk on keeps its stored path, normalised",
     {"ramdisk=yes"},
     {"r", "y", "Enter"},
     [](SettingsValues* v) { v->ramdisk_path = "D: "; }},
    {"TIRVEKCK is field 10",
     {"path_tirvekck=Q:\\NEW"},
     {"4", "Q", ":", "\\", "N", "E", "W", "Enter"},
     no_change},
    {"an empty path keeps the stored one, normalised",
     {"path_tirvekhp="},
     {"5", "Enter"},
     [](SettingsValues* v) { v->paths[4] = "C:\\HP"; }},
};

TEST_F(SettingsCommandsTest, SetWritesExactlyTheBytesTheScreensWrite) {
  for (const SetCase& c : kSetCases) {
    SCOPED_TRACE(c.what);
    fs::remove(db_file());
    restart();
    SettingsValues values;
    c.prepare(&values);
    make_settings_table(values);
    // These bytes are the common start of both ways and are put back before --set runs.
    const std::string before = file_contents(db_file());

    decline();
    press_keys(c.keys);
    accept();
    ASSERT_EQ(run(), 0);
    const std::string by_screens = file_contents(db_file());
    // Guards the test itself: if the keys changed nothing, a --set that did nothing would pass the
    // comparison below.
    ASSERT_NE(by_screens, before);

    // The saved bytes are written back instead of making the table again, because a new table
    // would take its change counters from the clock and could differ for that reason alone.
    std::ofstream(db_file(), std::ios::binary | std::ios::trunc) << before;
    restart();
    const Outcome set_outcome = set(c.assignments);
    EXPECT_EQ(set_outcome.status, 0) << set_outcome.err;
    EXPECT_EQ(set_outcome.err, "");
    EXPECT_EQ(file_contents(db_file()), by_screens);
    // A journal left beside the table would mean the save had not been finished.
    EXPECT_FALSE(fs::exists(db_file() + "-journal"));
  }
}

// The bytes of a table file, its change counters (set from the clock at creation) blanked.
std::string without_change_counters(std::string bytes) {
  // A file too short to hold the counters is returned unchanged, so the comparison still shows its
  // difference.
  if (bytes.size() > kHdrChangeCounterB) bytes[kHdrChangeCounterA] = bytes[kHdrChangeCounterB] = 0;
  return bytes;
}

TEST_F(SettingsCommandsTest, SetWithANameMakesTheTableTheFirstRunMakes) {
  const struct {
    const char* what;
    // The directory has a leading blank and is handed to --set in the same raw form, so any
    // tidying of it has to agree on both sides.
    std::vector<std::string> arguments;  // of the first run of the screens
    std::vector<std::string> assignments;
    std::vector<std::string> keys;
  } kCases[] = {
      {"defaults only", {}, {}, {}},
      {"a directory", {" E:\\MY MENUS"}, {}, {}},
      {"and a change", {}, {"help_system=no"}, {"h", "n"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    fs::remove(db_file());
    restart();
    // The blanks around the name are typed on the screen and passed to --set alike, so the two
    // must also agree on how they treat them.
    type("  Ann Smith ");
    press("Enter");
    // Without keys the summary is accepted as it stands. Otherwise it is declined first to reach
    // the settings menu, and accepted after the change.
    if (c.keys.empty()) {
      accept();
    } else {
      decline();
      press_keys(c.keys);
      accept();
    }
    ASSERT_EQ(run(c.arguments), 0);
    const std::string by_screens = file_contents(db_file());
    // The table made by the screens is removed, so --set has to create one and cannot merely
    // change what is there.
    fs::remove(db_file());

    restart();
    const Outcome made =
        set(c.assignments, "  Ann Smith ", c.arguments.empty() ? nullptr : c.arguments[0].c_str());
    EXPECT_EQ(made.status, 0) << made.err;
    // The two tables were created at different moments, so their counters are blanked; all other
    // bytes must match.
    EXPECT_EQ(without_change_counters(file_contents(db_file())),
              without_change_counters(by_screens));
  }
}

TEST_F(SettingsCommandsTest, SetMakesATableThatHoldsNoRecordAnewOnlyWithAName) {
  tClose(tCreate(table_name().c_str(), kSettingsFieldCount, kSettingsFieldNames,
                 kSettingsFieldTypes, 0));
  const std::string empty_table = file_contents(db_file());
  // A valid value is not enough here: without a name the empty table is refused, and the next line
  // shows that its bytes were left alone.
  EXPECT_EQ(set({"help_system=no"}).status, 1);
  EXPECT_EQ(file_contents(db_file()), empty_table);
  EXPECT_EQ(set({"help_system=no"}, "Carol").status, 0);
  EXPECT_EQ(file_contents(db_file() + "-damaged"), empty_table);  // kept, as the screens keep it
  const SettingsRecord record = read_record();
  EXPECT_EQ(record.text[kFieldUserName], "Carol");
  // The given value is laid over the first run's defaults. error_checking was not named and so
  // keeps its default of 1.
  EXPECT_EQ(record.number[kFieldHelpSystem], 0);
  EXPECT_EQ(record.number[kFieldErrorChecking], 1);
  // The name of a table that has one can be given again, not changed.
  EXPECT_EQ(set({"help_system=yes"}, "Carol").status, 0);
  EXPECT_EQ(read_record().number[kFieldHelpSystem], 1);
}

TEST_F(SettingsCommandsTest, ARefusedValueNamesTheSettingAndTheRuleAndNothingIsWritten) {
  // Several cases sit right at a limit. 0 and 100 lie just outside 1 to 99, and "Al" and thirty
  // N's just outside 3 to 29 characters. The long path has 3 + 197 = 200 characters, and the final
  // backslash would make 201 in a field of 200. Where a good value comes before a bad one, the
  // good one must not be stored either.
  const struct {
    std::vector<std::string> assignments;
    std::optional<std::string> name;
    const char* err;  // after "krondal: "
  } kCases[] = {
      {{"help=no"},
       {},
       "no setting is called 'help' (the settings: mouse, monochrome_display, ramdisk, "
       "ramdisk_path, path_tirvekmn, path_tirvekln, path_tirvekhk, path_tirvekck, "
       "path_tirvekhp, mouse_verpix, mouse_horpix, mouse_wverpix, mouse_whorpix, help_system, "
       "error_checking, maximum_program_size)"},
      {{"name=Eve"},
       {},
       "name cannot be changed: it is given once, with --name, when the table is made"},
      {{"program_type=Multi"}, {}, "program_type cannot be changed"},
      {{"mouse=no", "mouse=no"}, {}, "mouse is given twice"},
      {{"mouse=no", "help_system=maybe"},
       {},
       "help_system: 'maybe' is refused: the screen takes yes or no"},
      {{"help_system=1"}, {}, "help_system: '1' is refused: the screen takes yes or no"},
      {{"help_system="}, {}, "help_system: '' is refused: the screen takes yes or no"},
      {{"mouse_verpix=0"},
       {},
       "mouse_verpix: '0' is refused: the Mouse screen takes a number from 1 to 99"},
      {{"mouse_verpix=100"},
       {},
       "mouse_verpix: '100' is refused: the Mouse screen takes a number from 1 to 99"},
      {{"mouse_horpix=-5"},
       {},
       "mouse_horpix: '-5' is refused: the Mouse screen takes a number from 1 to 99"},
      {{"mouse_horpix=x5"},
       {},
       "mouse_horpix: 'x5' is refused: the Mouse screen takes a number from 1 to 99"},
      {{"mouse_wverpix="},
       {},
       "mouse_wverpix: the stored 0 is refused (the Mouse screen takes a number from 1 to 99): "
       "give mouse_wverpix=1 to 99"},
      {{"help_system=no", "mouse=yes"},
       {},
       "mouse_wverpix: the stored 0 is refused (the Mouse screen takes a number from 1 to 99): "
       "give mouse_wverpix=1 to 99"},
      {{"path_tirvekmn=C:\\" + std::string(197, 'P')},
       {},
       "path_tirvekmn: 'C:\\PPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPP"
       "PPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPP"
       "PPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPP' is refused: with its white space "
       "removed and its final \\ the path is longer than its field's 200 characters"},
      {{"path_tirvekmn=C:\\Zo\xC3\xAB"},
       {},
       "path_tirvekmn: 'C:\\Zo\xC3\xAB' is refused: only printable ASCII characters and white "
       "space are taken"},
      {{"help_system=no"},
       "Al",
       "--name: 'Al' is refused: a name has 3 to 29 letters, digits, punctuation characters or "
       "blanks"},
      {{"help_system=no"},
       std::string(30, 'N'),
       "--name: 'NNNNNNNNNNNNNNNNNNNNNNNNNNNNNN' is refused: a name has 3 to 29 letters, digits, "
       "punctuation characters or blanks"},
      {{"help_system=no"}, "Eve", "--name: the table's name is 'Bob'; it cannot be changed"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.err);
    fs::remove(db_file());
    restart();
    SettingsValues values;
    // A stored 0 is outside the Mouse screen's range. Both mouse=yes and an empty mouse_wverpix=
    // would keep it, so they are refused until a new number is given with them.
    values.wverpix = 0;
    values.ramdisk = 1;
    make_settings_table(values);
    const std::string before = file_contents(db_file());
    const Outcome refused = set(c.assignments, c.name);
    EXPECT_EQ(refused.status, 1);
    // The whole text is compared, so the refusal must be exactly one line with nothing before or
    // after it.
    EXPECT_EQ(refused.err, std::string("krondal: ") + c.err + "\n");
    EXPECT_EQ(file_contents(db_file()), before);
  }
}

TEST_F(SettingsCommandsTest, AnEmptyPathKeepsTheStoredOneOnlyWhenItStillFitsItsField) {
  // Another program stored 200 characters without the final backslash: Enter alone on the
  // screen would add it, and the field cannot hold 201.
  SettingsValues values;
  values.paths[0] = std::string(200, 'P');
  make_settings_table(values);
  const std::string before = file_contents(db_file());
  // The first assignment is good and the second is refused; the unchanged bytes below show that
  // the first was not stored on its own.
  const Outcome refused = set({"help_system=no", "path_tirvekmn="});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "krondal: path_tirvekmn: '" + values.paths[0] +
                             "' is refused: with its white space removed and its final \\ the "
                             "path is longer than its field's 200 characters\n");
  EXPECT_EQ(file_contents(db_file()), before);
}

TEST_F(SettingsCommandsTest, WithoutATableSetAsksForTheNameAndMakesNothing) {
  // The value is valid, so the refusal comes from the missing name alone.
  const Outcome refused = set({"help_system=no"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "krondal: no settings in " + db_file() +
                             ": the first run needs the user's name; give it with --name TEXT\n");
  EXPECT_FALSE(fs::exists(db_file()));
  // A damaged table is kept as it is, name or no name.
  std::ofstream(db_file(), std::ios::binary) << std::string(100, '\0');
  // A name allows --set to make a missing or empty table but not to replace a damaged one, whose
  // contents might still be wanted.
  const Outcome damaged = set({"help_system=no"}, "Carol");
  EXPECT_EQ(damaged.status, 1);
  EXPECT_EQ(damaged.err,
            "krondal: cannot open " + db_file() +
                ": its header is damaged or does not fit the file's length (error 23)\n");
  EXPECT_EQ(file_contents(db_file()), std::string(100, '\0'));
}

TEST_F(SettingsCommandsTest, ASaveThatFailsIsReportedAndLeavesTheTableAsItWas) {
  make_settings_table(SettingsValues{});
  // No write may reach past the file's first kilobyte: the block cannot be written back.
  const auto set_with_writes_cut_short = [this] {
    // std::exit ends the process without destroying this function's local objects, which a leak
    // checker would otherwise report.
    ignore_leaks_from_here_on();
    cut_writes_short();
    // EXPECT_EXIT matches the standard error of the child process, so the command gets the real
    // streams here and not captured ones.
    std::exit(set_settings(program_.c_str(), SetRequest{{"help_system=no"}, {}, nullptr}, stdout,
                           stderr));
  };
  // The statement runs in a child process, so the limit on writes ends with it and the parent can
  // read the table normally afterwards. The pattern leaves the system's own words for the error
  // open.
  EXPECT_EXIT(set_with_writes_cut_short(), testing::ExitedWithCode(1),
              testing::MatchesRegex("krondal: cannot save the settings in .*tirveksu\\.db: "
                                    "unable to write: .* \\(error 20\\)\n"));
  // Both fields still hold what the table was made with, so the failed save left a readable record
  // and not half of a new one.
  EXPECT_EQ(read_record().number[kFieldHelpSystem], 1);
  EXPECT_EQ(read_record().text[kFieldUserName], "Bob");
}

// A damaged settings table reads the same in krondal's options, in krondal's File Error
// report and in krondal-tbl: the same words for what is wrong with the file.
TEST_F(SettingsCommandsTest, ADamagedTableReadsTheSameInBothPrograms) {
  // Each case damages a healthy table in its own way and then compares four reports: --show,
  // --check, the File Error text and the separate krondal-tbl program.
  const struct {
    const char* what;
    void (*spoil)(std::string* bytes);
    const char* reason;
  } kCases[] = {
      {"shorter than a header", [](std::string* bytes) { bytes->resize(11); },
       "it is shorter than its header (error 11)"},
      {"no header at all", [](std::string* bytes) { bytes->assign(100, '\0'); },
       "its header is damaged or does not fit the file's length (error 23)"},
      {"a block's next number beyond the blocks",
       [](std::string* bytes) {
         // The header's own size is also the offset of the first block, so adding it to the start
         // of the file leads to that block's next number. 0x7FFF is far more than the blocks this
         // small file has.
         auto* data = reinterpret_cast<uint8_t*>(bytes->data());
         put_u16(data + get_u16(data + kHdrHeaderSize) + kBlkNext, 0x7FFF);
       },
       "its first record cannot be reached (error 1)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    fs::remove(db_file());
    make_settings_table(SettingsValues{});
    std::string bytes = file_contents(db_file());
    c.spoil(&bytes);
    std::ofstream(db_file(), std::ios::binary | std::ios::trunc) << bytes;
    const std::string reason = c.reason;
    // The File Error report carries no error number, so "it is shorter than its header (error 11)"
    // is cut to "it is shorter than its header" for that comparison.
    const std::string words = reason.substr(0, reason.rfind(" (error "));

    EXPECT_EQ(show().err, "krondal: cannot open " + db_file() + ": " + reason + "\n");
    EXPECT_EQ(check().out, db_file() + ": cannot be opened: " + reason + "\n");
    // This failed opening sets tErrno, tOsErrno and tErrFile, which the next statement reads.
    // Another engine call between the two could change them.
    EXPECT_EQ(tOpen(table_name().c_str()), nullptr);
    EXPECT_EQ(file_error_reason(tErrno, tOsErrno, tErrFile(), TableStep::kOpening),
              "KRONDAL: " + std::string(tErrFile()) + ": " + words);
    // The single quotes keep paths with blanks together as one word for the shell. popen passes on
    // standard output alone, so 2>&1 sends the error line there too.
    const std::string command =
        "'" + std::string(KRONDAL_TBL_PATH) + "' info '" + table_name() + "' 2>&1";
    FILE* tool = popen(command.c_str(), "r");
    ASSERT_NE(tool, nullptr);
    std::string tool_line;
    char buffer[256];
    // Reads until fread returns 0, so the line is gathered whole even if it arrives in pieces or
    // is longer than the buffer.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, tool)) > 0;) tool_line.append(buffer, n);
    EXPECT_NE(pclose(tool), 0);
    EXPECT_EQ(tool_line,
              "krondal-tbl: " + db_file() + " is not a table file or is damaged: " + reason + "\n");
  }
}

// ---- --check ----

TEST_F(SettingsCommandsTest, CheckNamesEverySettingTheScreensWouldNotHaveStored) {
  const struct {
    const char* what;
    // A lambda without captures converts to this plain function pointer, so the fixture is passed
    // as an argument.
    void (*spoil)(SettingsCommandsTest* test);
    std::vector<std::string> findings;  // after the file's name and ": "
  } kCases[] = {
      {"as made", [](SettingsCommandsTest*) {}, {"settings OK"}},
      {"flags",
       [](SettingsCommandsTest* t) {
         // help_system is spoilt before mouse, yet the findings name mouse first: they follow the
         // order of the settings and not that of the writes.
         t->put_short(kFieldHelpSystem, 2);
         t->put_short(kFieldMouse, -32768);
       },
       {"mouse holds no value; the screens store yes (1) or no (0)",
        "help_system holds 2; the screens store yes (1) or no (0)"}},
      {"sensitivities",
       [](SettingsCommandsTest* t) {
         // One value above the range, one below it and one missing. mouse_wverpix is left as made
         // and must not appear among the findings.
         t->put_short(kFieldMouseVerpix, 150);
         t->put_short(kFieldMouseHorpix, 0);
         t->put_short(kFieldMouseWhorpix, -32768);
       },
       {"mouse_verpix holds 150; the Mouse screen takes 1 to 99",
        "mouse_horpix holds 0; the Mouse screen takes 1 to 99",
        "mouse_whorpix holds no value; the Mouse screen takes 1 to 99"}},
      {"paths",
       [](SettingsCommandsTest* t) {
         // One path for each part of the rule: a missing final backslash, a blank inside, and an
         // empty text that normalises to a lone backslash.
         t->put_text(kFieldRamdiskPath, "D:");
         t->put_text(kFieldPathTirvekck, "C:\\A B\\");
         t->put_text(kFieldPathTirvekhp, "");
       },
       {"ramdisk_path 'D:' is not as the screens store it: 'D:\\'",
        "path_tirvekck 'C:\\A B\\' is not as the screens store it: 'C:\\AB\\'",
        "path_tirvekhp '' is not as the screens store it: '\\'"}},
      {"texts",
       [](SettingsCommandsTest* t) {
         t->put_text(kFieldProgramType, "Multi User");
         // " Al" has three characters when its leading blank is counted, so a test of the length
         // alone would let it pass.
         t->put_text(kFieldUserName, " Al");
       },
       {"program_type is 'Multi User', not 'Single User'",
        "name ' Al' is not a name the first run takes (3 to 29 letters, digits, punctuation "
        "characters or blanks)"}},
      {"two records",
       [](SettingsCommandsTest* t) {
         // The table already holds the record it was made with, so this append makes two. The
         // count is then the one finding, because the values are still checked and pass.
         TableHandle* table = tOpen(t->table_name().c_str());
         tAppend(table);
         tClose(table);
       },
       {"the table holds 2 records, not 1"}},
      {"no record",
       [](SettingsCommandsTest* t) {
         // Replaces the made table by one without a record. The check stops after the count, so no
         // "holds no value" findings follow.
         tClose(tCreate(t->table_name().c_str(), kSettingsFieldCount, kSettingsFieldNames,
                        kSettingsFieldTypes, 0));
       },
       {"the table holds 0 records, not 1"}},
      {"other fields",
       [](SettingsCommandsTest* t) {
         const char* names[] = {"Name", "Mouse"};
         const char* types[] = {"A30", "N"};
         // With the wrong number of fields the check ends at once, so neither the names and types
         // nor the values are reported.
         TableHandle* table = tCreate(t->table_name().c_str(), 2, names, types, 0);
         tAppend(table);
         tClose(table);
       },
       {"the table has 2 fields, not the 18 of the settings table"}},
      {"a field renamed and retyped",
       [](SettingsCommandsTest* t) {
         // The layout is copied so that two entries can be changed without touching the shared
         // arrays. Index 9 is field 10 and index 11 is field 12, since fields count from 1.
         const char* names[kSettingsFieldCount];
         const char* types[kSettingsFieldCount];
         for (int i = 0; i < kSettingsFieldCount; ++i) {
           names[i] = kSettingsFieldNames[i];
           types[i] = kSettingsFieldTypes[i];
         }
         names[9] = "Path TIRVEKCK";  // field 10
         types[11] = "N";             // field 12
         TableHandle* table =
             tCreate(t->table_name().c_str(), kSettingsFieldCount, names, types, 0);
         // The table gets its record, but the findings stay at the two layout ones: once the
         // layout is wrong the values are not looked at.
         tAppend(table);
         tClose(table);
       },
       {"field 10 is named 'Path TIRVEKCK', not 'Path TIRVEKHP.DB'",
        "field 12 has the type 'N', not 'S'"}},
      {"missing",
       [](SettingsCommandsTest* t) { fs::remove(t->db_file()); },
       {"no settings table (the first run of krondal creates it)"}},
      {"damaged",
       [](SettingsCommandsTest* t) {
         std::ofstream(t->db_file(), std::ios::binary | std::ios::trunc) << "not a table";
       },
       {"cannot be opened: it is shorter than its header (error 11)"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    fs::remove(db_file());
    // Every case starts from a healthy table, so its findings come from its own spoiling. The case
    // "as made" shows that this start has none.
    make_settings_table(SettingsValues{});
    c.spoil(this);
    const Outcome checked = check();
    std::string expected;
    for (const std::string& finding : c.findings) expected += db_file() + ": " + finding + "\n";
    EXPECT_EQ(checked.out, expected);
    EXPECT_EQ(checked.err, "");
    // The status is 1 as soon as there is a finding, even though the findings go to `out` and
    // `err` stays empty.
    EXPECT_EQ(checked.status, c.findings[0] == "settings OK" ? 0 : 1);
  }
}

TEST_F(SettingsCommandsTest, WhatSetStoresCheckPassesAndShowShows) {
  make_settings_table(SettingsValues{});
  // Both paths are given in a loose form. "R: \" loses its blank and "h:\hk" gains a final
  // backslash, while its small letters stay as typed.
  ASSERT_EQ(set({"mouse=yes", "mouse_verpix=42", "ramdisk=yes", "ramdisk_path=R: \\",
                 "path_tirvekhk=h:\\hk"})
                .status,
            0);
  EXPECT_EQ(check().out, db_file() + ": settings OK\n");
  const std::vector<std::string> lines = lines_of(show().out);
  // Mouse adds four sensitivity lines and RAMdisk one path line to the usual eleven, which makes
  // sixteen. The first path therefore moves from index 6 to 11 and the third stands at 13.
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[5], " M(1). Vertical sensitivity in WordPerfect:   42");
  EXPECT_EQ(lines[10], " R(1). Ramdisk Drive and Directory:         R:\\");
  EXPECT_EQ(lines[13], " 3. Path for TIRVEKHK: h:\\hk\\");
}

// ---- control bytes, idempotent and dry --set ----

// The locale of the character classes, set for one test and put back after it.
class ScopedCtype {
 public:
  // setlocale with a null locale only asks for the current name. The name is copied because the
  // next call may overwrite the storage behind the returned pointer.
  explicit ScopedCtype(const char* locale) : kept_(std::setlocale(LC_CTYPE, nullptr)) {
    ok_ = std::setlocale(LC_CTYPE, locale) != nullptr;
  }
  ~ScopedCtype() { std::setlocale(LC_CTYPE, kept_.c_str()); }
  // False when the system does not have the locale. The old one is then still in force, so a
  // caller must ask before relying on the new one.
  bool ok() const { return ok_; }

 private:
  std::string kept_;
  bool ok_ = false;
};

TEST_F(SettingsCommandsTest, AStoredControlByteIsShownAsItsGlyphNeverWrittenAsItIs) {
  // An Esc that clears the screen, a title sequence ended by BEL, and DEL; TIRVEKLN's path
  // lacks its final backslash, so that --check quotes it.
  SettingsValues values;
  // This path ends with a backslash and is already normal, so --check has nothing to say about it.
  values.paths[0] = "C:\\X\x1b[2J\\";
  values.paths[1] = "C:\\\x1b]0;X\x07\x7f";
  make_settings_table(values);
  // In the UTF-8 locale BEL becomes U+0107, written C4 87, and DEL becomes U+017F, written C5 BF.
  // The C locale has no such characters, so the same bytes show as the four-character texts \x07
  // and \x7f.
  const struct {
    const char* locale;
    const char* clear;  // how ESC [2J shows
    const char* title;  // how ESC ]0;X BEL DEL shows
  } kCases[] = {
      // test_glyph: byte b is U+0100 + b, U+011B in UTF-8 for ESC.
      {"C.UTF-8", "\xC4\x9B[2J", "\xC4\x9B]0;X\xC4\x87\xC5\xBF"},
      {"C", "\\x1b[2J", "\\x1b]0;X\\x07\\x7f"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.locale);
    ScopedCtype ctype(c.locale);
    // A locale that is not installed is passed over instead of failing the test.
    if (!ctype.ok()) continue;
    const std::vector<std::string> lines = lines_of(show().out);
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[6], std::string(" 1. Path for TIRVEKMN: C:\\X") + c.clear + "\\");
    EXPECT_EQ(lines[7], std::string(" 2. Path for TIRVEKLN: C:\\") + c.title);
    const std::string checked = check().out;
    EXPECT_NE(checked.find(std::string("'C:\\") + c.title + "'"), std::string::npos) << checked;
    // Besides matching the expected text, neither output may contain the raw bytes anywhere, other
    // lines included.
    for (const std::string& text : {show().out, checked}) {
      for (const char byte : {'\x1b', '\x07', '\x7f'}) {
        EXPECT_EQ(text.find(byte), std::string::npos) << text;
      }
    }
  }
  // JSON keeps its own escapes.
  EXPECT_NE(show(true).out.find("\"C:\\\\\\u001b]0;X\\u0007\\u007f\""), std::string::npos);
}

TEST_F(SettingsCommandsTest, SetSaysWhatItChangesAndWritesNothingWhenNothingChanges) {
  make_settings_table(SettingsValues{.verpix = 5});
  put_short(kFieldMouseHorpix, -32768);  // no value
  const Outcome changed = set({"help_system=no", "mouse_verpix=12", "mouse_horpix=3",
                               "error_checking=yes", "path_tirvekhp=E:\\HELP"});
  EXPECT_EQ(changed.status, 0) << changed.err;
  EXPECT_EQ(changed.err, "");
  // The lines follow the order of the assignments and not the field order, in which mouse_verpix
  // stands before help_system. Old and new paths are both shown in their stored form, with the
  // final backslash.
  EXPECT_EQ(changed.out,
            "help_system: yes -> no\n"
            "mouse_verpix: 5 -> 12\n"
            "mouse_horpix: (none) -> 3\n"
            "path_tirvekhp: 'C:\\WP\\' -> 'E:\\HELP\\'\n");

  // The same again: the table is opened and closed unsaved, so not a byte, not a time.
  struct stat before = {};
  ASSERT_EQ(stat(db_file().c_str(), &before), 0);
  const std::string bytes = file_contents(db_file());
  // The values are written differently this time, with a capital NO and a path with a leading
  // blank. They are equal to the stored ones only after the same reading that a store would give
  // them.
  const Outcome again = set({"help_system=NO", "mouse_verpix=12", "path_tirvekhp= E:\\HELP\\"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, "nothing changed\n");
  struct stat after = {};
  ASSERT_EQ(stat(db_file().c_str(), &after), 0);
  EXPECT_EQ(file_contents(db_file()), bytes);
  // Seconds and nanoseconds are both compared, because a rewrite with identical bytes would show
  // in the time alone.
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  // The distance between the two iterators counts the directory's entries; 1 means that the table
  // has no other file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(SettingsCommandsTest, ATableMadeBySetSaysSoAndWhatDiffersFromTheDefaults) {
  // error_checking=yes equals the first run's default and so gets no line, while help_system is
  // told as a change from the default yes.
  const Outcome made = set({"help_system=no", "error_checking=yes"}, "Ann Smith");
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.out, db_file() +
                          ": created with the first run's defaults\n"
                          "help_system: yes -> no\n");
}

TEST_F(SettingsCommandsTest, ADryRunChecksAndTellsButWritesNothing) {
  // A table to be made: nothing is made.
  const Outcome to_make =
      set({"mouse=yes", "mouse_verpix=7", "path_tirvekmn=e:\\m"}, "Ann Smith", nullptr, true);
  EXPECT_EQ(to_make.status, 0) << to_make.err;
  EXPECT_EQ(to_make.out, db_file() +
                             ": would be created with the first run's defaults\n"
                             "mouse: (default) -> yes\n"
                             "mouse_verpix: (default) -> 7\n"
                             "path_tirvekmn: (default) -> 'e:\\m\\'\n");
  EXPECT_FALSE(fs::exists(db_file()));

  // The second half runs on an existing table, where the old values are known and appear in place
  // of "(default)".
  make_settings_table(SettingsValues{});
  const std::string bytes = file_contents(db_file());
  struct stat before = {};
  ASSERT_EQ(stat(db_file().c_str(), &before), 0);
  const struct {
    std::vector<std::string> assignments;
    int status;
    const char* out;
    const char* err;
  } kCases[] = {
      {{"help_system=no", "ramdisk=yes"}, 0, "help_system: yes -> no\nramdisk: no -> yes\n", ""},
      {{"help_system=yes"}, 0, "nothing changed\n", ""},
      {{"help_system=perhaps"},
       1,
       "",
       "krondal: help_system: 'perhaps' is refused: the screen "
       "takes yes or no\n"},
  };
  // The table is not made again between the cases: a dry run leaves it alone, so each case starts
  // from the same bytes.
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.assignments));
    const Outcome dry = set(c.assignments, std::nullopt, nullptr, true);
    EXPECT_EQ(dry.status, c.status);
    EXPECT_EQ(dry.out, c.out);
    EXPECT_EQ(dry.err, c.err);
    struct stat after = {};
    ASSERT_EQ(stat(db_file().c_str(), &after), 0);
    EXPECT_EQ(file_contents(db_file()), bytes);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  }
}

TEST_F(SettingsCommandsTest, ATableThatCannotBeSavedIsToldBeforeAnyValue) {
  // A table marked read-only is refused by the engine for every user, root too; so is a
  // value no screen takes. The table comes first, in a dry run as well.
  make_settings_table(SettingsValues{});
  // Taking away the write permission marks the table read-only, and --set has to notice this when
  // it opens the table, before any assignment is judged.
  ASSERT_EQ(chmod(db_file().c_str(), 0444), 0);
  const std::string bytes = file_contents(db_file());
  for (const bool dry_run : {false, true}) {
    SCOPED_TRACE(dry_run);
    const Outcome refused =
        set({"help_system=perhaps", "nosuch=1"}, std::nullopt, nullptr, dry_run);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    // rfind with position 0 can match at the start alone, so this asks whether the message begins
    // with these words. The reason after them is left open.
    EXPECT_EQ(refused.err.rfind("krondal: cannot open " + db_file() + ": ", 0), 0u) << refused.err;
    EXPECT_EQ(refused.err.find("perhaps"), std::string::npos);
  }
  EXPECT_EQ(file_contents(db_file()), bytes);
}

TEST_F(SettingsCommandsTest, ASecondNameIsRefusedAsASecondValueOfASettingIs) {
  make_settings_table(SettingsValues{});
  const std::string bytes = file_contents(db_file());
  // Bob is the name the table already has, so a single --name with it would be taken. The refusal
  // comes from name_repeated alone.
  SetRequest request{{"help_system=no"}, "Bob", nullptr};
  request.name_repeated = true;
  CapturedStream out;
  CapturedStream err;
  EXPECT_EQ(set_settings(program_.c_str(), request, out.stream(), err.stream()), 1);
  EXPECT_EQ(err.text(), "krondal: --name is given twice\n");
  EXPECT_EQ(out.text(), "");
  // A setting given twice is refused as such; neither the first value nor the last one wins.
  EXPECT_EQ(set({"help_system=no", "help_system=yes"}).err,
            "krondal: help_system is given twice\n");
  EXPECT_EQ(file_contents(db_file()), bytes);
}

TEST_F(SettingsCommandsTest, ShowNamesTheTableFileWhenAskedAndAMessageShowsNoControlByte) {
  make_settings_table(SettingsValues{});
  CapturedStream out;
  CapturedStream err;
  ASSERT_EQ(show_settings(program_.c_str(), false, test_glyph, out.stream(), err.stream(), true),
            0);
  const std::vector<std::string> lines = lines_of(out.text());
  // One line for the file's name and then the usual eleven.
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], db_file() + ":");
  EXPECT_EQ(lines[1], " H. Help System has been selected.");
  CapturedStream json;
  ASSERT_EQ(show_settings(program_.c_str(), true, test_glyph, json.stream(), err.stream(), true),
            0);
  // The object starts with its first key, so the request for the file's name adds nothing to the
  // JSON output.
  EXPECT_EQ(json.text().rfind("{\"program_type\":", 0), 0u);

  // In the C locale the Esc has no glyph and is shown as the text \x1b. The expected message
  // therefore has two backslashes in a row, the path's own and the one that begins \x1b.
  ScopedCtype ctype("C");
  const Outcome refused = set({"path_tirvekmn=C:\\\x1b[2J"});
  EXPECT_EQ(refused.err,
            "krondal: path_tirvekmn: 'C:\\\\x1b[2J' is refused: only printable ASCII characters "
            "and white space are taken\n");
}

}  // namespace
