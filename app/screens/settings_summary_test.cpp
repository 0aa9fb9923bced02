// The settings summary and its question.
#include "app/screens/settings_summary.h"

#include <gtest/gtest.h>

#include <string>

#include "app/settings/settings_layout.h"
#include "app/testing/app_test_support.h"

namespace {

using SettingsSummaryTest = AppTest;

// Interior row `row` (from 1) of the summary, as the screen shows it from interior
// column 1 on.
std::string summary_row(const Snapshot& screen, int row) { return screen.text(row + 1, 2, 77); }

// With the mouse and the RAMdisk off there are no value lines under them, so the five paths start
// at interior row 7 and each has a blank row below it. Three paths get values of their own, so
// that a line showing another file's path is noticed; the two left alone show the default.
TEST_F(SettingsSummaryTest, MouseAndRamdiskOffShowSixFlagLinesAndFivePathLines) {
  SettingsValues values;
  values.paths[0] = "C:\\MN\\";
  values.paths[3] = "C:\\CK\\";
  values.paths[4] = "C:\\HP\\";
  make_settings_table(values);
  accept();
  ASSERT_EQ(run(), 0);

  const Snapshot& screen = first_screen_with(2, 2, " H. Help System");
  const char* const kRows[] = {
      " H. Help System has been selected.",
      " E. Error Checking has been selected.",
      " P. Minimun program size has been selected.",
      " D. Color Display has been selected.",
      " M. Mouse has not been selected.",
      " R. Ramdisk has not been selected.",
      " 1. Path for TIRVEKMN: C:\\MN\\",
      "",
      " 2. Path for TIRVEKLN: C:\\WP\\",
      "",
      " 3. Path for TIRVEKHK: C:\\WP\\",
      "",
      " 4. Path for TIRVEKCK: C:\\CK\\",
      "",
      " 5. Path for TIRVEKHP: C:\\HP\\",
  };
  EXPECT_EQ(screen.text(1, 1, 78), std::string(78, ' '));  // interior row 0 stays blank
  for (int i = 0; i < 15; ++i) EXPECT_EQ(summary_row(screen, 1 + i), padded(kRows[i])) << i;
  // The last path is on interior row 15, so interior rows 16 to 22, screen rows 17 to 23, have to
  // be blank.
  for (int row = 16; row < 23; ++row) EXPECT_EQ(screen.text(row + 1, 1, 78), std::string(78, ' '));
  EXPECT_TRUE(has_attribute(screen, 2, 1, 78, 7));
  EXPECT_FALSE(screen.cursor_visible);

  // The border fills the screen and carries both titles, centred.
  const std::string top = screen.text(0);
  const std::string bottom = screen.text(24);
  EXPECT_EQ(top.substr(0, 1), "\xC9");
  EXPECT_EQ(top.substr(79, 1), "\xBB");
  EXPECT_EQ(bottom.substr(0, 1), "\xC8");
  EXPECT_EQ(bottom.substr(79, 1), "\xBC");
  const std::string top_title = " T I R V E K   S E T T I N G S ";
  const std::string bottom_title = " Press any Key to Continue ";
  const size_t top_at = top.find(top_title);
  const size_t bottom_at = bottom.find(bottom_title);
  ASSERT_NE(top_at, std::string::npos);
  ASSERT_NE(bottom_at, std::string::npos);
  // Twice the title's middle is compared with the screen's 80 columns. The top title has 31
  // characters, so it cannot be centred exactly: starting at column 24 gives 48 + 31 = 79, at
  // column 25 it gives 81, and both pass.
  EXPECT_LE(std::abs(static_cast<int>(top_at * 2 + top_title.size()) - 80), 1);
  EXPECT_LE(std::abs(static_cast<int>(bottom_at * 2 + bottom_title.size()) - 80), 1);
  EXPECT_EQ(screen.text(12, 0, 1), "\xBA");
  EXPECT_EQ(screen.text(12, 79, 1), "\xBA");
}

// The fullest layout: four mouse lines and one RAMdisk path line with its blank row push the first
// path from interior row 7 down to 13, and the fifth ends up on row 21. The four sensitivities
// differ, so a line that reads another field fails. The misspelt and unevenly capitalised words
// are the program's exact text and have to match letter for letter.
TEST_F(SettingsSummaryTest, MouseAndRamdiskOnShowTheirValueLines) {
  SettingsValues values;
  values.help = 0;
  values.error_checking = 0;
  values.memory_loading = 1;
  values.adapter = 1;
  values.mouse = 1;
  values.verpix = 10;
  values.horpix = 5;
  values.wverpix = -4;
  values.whorpix = 24;
  values.ramdisk = 1;
  values.ramdisk_path = "E:\\RAM\\";
  make_settings_table(values);
  accept();
  ASSERT_EQ(run(), 0);

  const Snapshot& screen = first_screen_with(2, 2, " H. Help System");
  const char* const kRows[] = {
      " H. Help System has not been selected.",
      " E. Error Checking has not been selected.",
      " P. Maximun program size has been selected.",
      " D. Monochrome Display has been selected.",
      " M. Mouse has been selected.",
      " M(1). Vertical sensitivity in WordPerfect:   10",
      " M(2). Horizontal sensitivity in WordPerfect: 5",
      " M(3). Vertical sensitivity in TIRVEK:        -4",
      " M(4). Horizontal sensitivity in TIRVEK:      24",
      " R. RAMdisk has been selected.",
      " R(1). Ramdisk Drive and Directory:         E:\\RAM\\",
      "",
      " 1. Path for TIRVEKMN: C:\\WP\\",
      "",
      " 2. Path for TIRVEKLN: C:\\WP\\",
      "",
      " 3. Path for TIRVEKHK: C:\\WP\\",
      "",
      " 4. Path for TIRVEKCK: C:\\WP\\",
      "",
      " 5. Path for TIRVEKHP: C:\\WP\\",
      "",
  };
  for (int i = 0; i < 22; ++i) EXPECT_EQ(summary_row(screen, 1 + i), padded(kRows[i])) << i;
}

// A flag is on only when it equals 1; zero, other numbers and a field without a value all read as
// not selected, so a test for nonzero would fail here.
TEST_F(SettingsSummaryTest, OnlyOneCountsAsSelected) {
  const int16_t kValues[] = {0, 2, -1, -32768};  // -32768 stores no value
  for (int16_t value : kValues) {
    SCOPED_TRACE(value);
    std::remove(db_file().c_str());
    restart();
    SettingsValues values;
    values.help = value;
    values.mouse = value;
    values.ramdisk = value;
    values.verpix = -32768;
    make_settings_table(values);
    accept();
    ASSERT_EQ(run(), 0);
    const Snapshot& screen = first_screen_with(2, 2, " H. Help System");
    EXPECT_EQ(summary_row(screen, 1), padded(" H. Help System has not been selected."));
    EXPECT_EQ(summary_row(screen, 5), padded(" M. Mouse has not been selected."));
    EXPECT_EQ(summary_row(screen, 6), padded(" R. Ramdisk has not been selected."));
    // This also proves that no value lines were inserted: with both flags on, this path would
    // stand on row 13.
    EXPECT_EQ(summary_row(screen, 7), padded(" 1. Path for TIRVEKMN: C:\\WP\\"));
  }
}

// Fields without a value must not change the layout: the label keeps its row and the lines below
// stay where they are. Here R(1) is on interior row 11 and path 2 on row 15, just as with values
// present.
TEST_F(SettingsSummaryTest, AValuelessSensitivityShowsZeroAndAnEmptyPathOnlyItsLabel) {
  SettingsValues values;
  values.mouse = 1;
  values.verpix = -32768;
  values.ramdisk = 1;
  values.ramdisk_path = "";
  values.paths[1] = "";
  make_settings_table(values);
  accept();
  ASSERT_EQ(run(), 0);
  const Snapshot& screen = first_screen_with(2, 2, " H. Help System");
  EXPECT_EQ(summary_row(screen, 6), padded(" M(1). Vertical sensitivity in WordPerfect:   0"));
  EXPECT_EQ(summary_row(screen, 11), padded(" R(1). Ramdisk Drive and Directory:"));
  EXPECT_EQ(summary_row(screen, 15), padded(" 2. Path for TIRVEKLN:"));
}

// Each path owns two rows, its own and the blank one below. The first has 77 cells, of which the
// label takes 23, so 54 characters of the path fit there and 78 on the next row, 132 in all.
TEST_F(SettingsSummaryTest, ALongPathContinuesOnItsBlankRowAndStopsAtItsEnd) {
  SettingsValues values;
  values.paths[0] = std::string(60, 'a') + "\\";   // 23 + 61 characters: two rows
  values.paths[1] = std::string(131, 'b');         // the longest a path screen stores
  values.paths[4] = std::string(199, 'z') + "\\";  // a full field, from another program
  make_settings_table(values);
  accept();
  ASSERT_EQ(run(), 0);
  const Snapshot& screen = first_screen_with(2, 2, " H. Help System");
  EXPECT_EQ(summary_row(screen, 7), " 1. Path for TIRVEKMN: " + std::string(54, 'a'));
  // Of the 61 characters 54 are above, which leaves six letters and the backslash. padded gives 77
  // cells, and the added blank fills the 78th.
  EXPECT_EQ(screen.text(9, 1, 78), padded(std::string(6, 'a') + "\\") + " ");
  // 23 + 131 characters: two rows but one cell, whole.
  EXPECT_EQ(summary_row(screen, 9), " 2. Path for TIRVEKLN: " + std::string(54, 'b'));
  EXPECT_EQ(screen.text(11, 1, 78), std::string(77, 'b') + " ");
  // Path 5 on interior row 15 is cut at the end of row 16; row 17 stays blank.
  EXPECT_EQ(summary_row(screen, 15), " 5. Path for TIRVEKHP: " + std::string(54, 'z'));
  // The 200 characters lose their last 68 here, the closing backslash among them.
  EXPECT_EQ(screen.text(17, 1, 78), std::string(78, 'z'));
  EXPECT_EQ(screen.text(18, 1, 78), std::string(78, ' '));
  // The table keeps the value whole.
  EXPECT_EQ(read_record().text[kFieldPathTirvekhp], values.paths[4]);
}

// Every row of the summary with the mouse and the RAMdisk on, interior column 0 to 77,
// and the border columns beside them.
void expect_summary_rows(const Snapshot& screen, const std::vector<std::string>& rows) {
  // Checks all 23 interior rows; those beyond the end of the list must be blank.
  for (int row = 0; row < 23; ++row) {
    SCOPED_TRACE(row);
    std::string expected = row < static_cast<int>(rows.size()) ? rows[row] : "";
    // resize also cuts, so a caller has to split a line longer than 78 cells into two rows itself,
    // or its tail goes unchecked.
    expected.resize(78, ' ');
    EXPECT_EQ(screen.text(row + 1, 1, 78), expected);
    EXPECT_EQ(screen.text(row + 1, 0, 1), "\xBA");
    EXPECT_EQ(screen.text(row + 1, 79, 1), "\xBA");
  }
}

// Turns the mouse and the RAMdisk on, so that the lines fill the screen to its last row: 11 rows
// up to the RAMdisk flag, 2 for its path and 10 for the data files make 23. A value running past
// its second row would then overwrite the label of the next line.
TEST_F(SettingsSummaryTest, ALongValueIsCutWhereItWouldOverwriteTheNextLine) {
  SettingsValues values;
  values.mouse = 1;
  values.ramdisk = 1;
  const std::string flags[] = {
      "",
      " H. Help System has been selected.",
      " E. Error Checking has been selected.",
      " P. Minimun program size has been selected.",
      " D. Color Display has been selected.",
      " M. Mouse has been selected.",
      " M(1). Vertical sensitivity in WordPerfect:   1",
      " M(2). Horizontal sensitivity in WordPerfect: 1",
      " M(3). Vertical sensitivity in TIRVEK:        1",
      " M(4). Horizontal sensitivity in TIRVEK:      1",
      " R. RAMdisk has been selected.",
  };
  const std::string ramdisk_label = " R(1). Ramdisk Drive and Directory:         ";
  const std::string path_labels[] = {
      " 1. Path for TIRVEKMN: ", " 2. Path for TIRVEKLN: ", " 3. Path for TIRVEKHK: ",
      " 4. Path for TIRVEKCK: ", " 5. Path for TIRVEKHP: "};
  // A line of 77 + 78 cells: its own row from column 1 and the whole row below.
  const auto shown = [](const std::string& line) {
    // Takes lines of at least 78 characters only, as substr throws when it starts beyond the end.
    // Whatever follows the 156th character is dropped, as on the screen.
    return std::vector<std::string>{line.substr(0, 78), line.substr(78, 78)};
  };

  struct SummaryCase {
    const char* what;
    std::string ramdisk_path;
    std::string path;  // for all five data files
  };
  const SummaryCase kCases[] = {
      {"a RAMdisk path of 130 characters and its backslash", std::string(130, 'r') + "\\",
       "C:\\WP\\"},
      {"paths of 200 characters from another program", std::string(199, 'r') + "\\",
       std::string(199, 'p') + "\\"},
  };
  for (const SummaryCase& c : kCases) {
    SCOPED_TRACE(c.what);
    std::remove(db_file().c_str());
    restart();
    values.ramdisk_path = c.ramdisk_path;
    for (std::string& path : values.paths) path = c.path;
    make_settings_table(values);
    accept();
    ASSERT_EQ(run(), 0);
    const Snapshot& screen = first_screen_with(2, 2, " H. Help System");

    // Interior column 0 is blank; every line starts in column 1.
    std::vector<std::string> rows;
    for (const std::string& flag : flags) rows.push_back(flag.empty() ? "" : " " + flag);
    for (const std::string& row : shown(" " + ramdisk_label + c.ramdisk_path)) rows.push_back(row);
    for (const std::string& label : path_labels) {
      const std::string line = " " + label + c.path;
      rows.push_back(line.substr(0, 78));
      // The short path gives a line of 1 + 23 + 6 = 30 characters, so the row below stays blank
      // and substr must not be called. A path of 200 gives 224, of which 156 are shown.
      rows.push_back(line.size() > 78 ? line.substr(78, 78) : "");
    }
    expect_summary_rows(screen, rows);

    // The cut is one of display only: accepting the summary leaves the long values whole in the
    // table.
    const SettingsRecord record = read_record();
    EXPECT_EQ(record.text[kFieldRamdiskPath], c.ramdisk_path);
    EXPECT_EQ(record.text[kFieldPathTirvekhp], c.path);
  }
}

// The question's interior starts at screen column 48 and is 29 cells wide, so its borders stand at
// columns 47 and 77.
TEST_F(SettingsSummaryTest, TheQuestionStandsOverTheSummaryWithTheBarOnYes) {
  make_settings_table(SettingsValues{});
  accept();
  ASSERT_EQ(run(), 0);
  const Snapshot& screen = first_screen_with(4, 49, "Current Settings OK:");
  EXPECT_EQ(screen.text(3, 47, 31), "\xC9" + std::string(29, '\xCD') + "\xBB");
  EXPECT_EQ(screen.text(4, 47, 31),
            "\xBA"
            " Current Settings OK: YES NO "
            "\xBA");
  EXPECT_EQ(screen.text(5, 47, 31), "\xC8" + std::string(29, '\xCD') + "\xBC");
  EXPECT_TRUE(has_attribute(screen, 4, 48, 22, 7));
  // YES is at interior column 22, which is screen column 48 + 22 = 70. The bar covers just its
  // three letters; the 22 cells before and the 4 behind keep the normal attribute.
  EXPECT_TRUE(has_attribute(screen, 4, 70, 3, 112));
  EXPECT_TRUE(has_attribute(screen, 4, 73, 4, 7));
  // The summary stays visible around it.
  EXPECT_EQ(screen.text(2, 2, 34), " H. Help System has been selected.");
  // This summary line shares screen row 4 with the question but ends at column 44, short of the
  // box at 47, so it can be read whole.
  EXPECT_EQ(screen.text(4, 2, 43), " P. Minimun program size has been selected.");
  EXPECT_NE(screen.text(24).find(" Press any Key to Continue "), std::string::npos);
}

// Each case gives the keys pressed at the question, the answer they lead to and the beeps they
// cause. Letters of YES or NO answer at once in either case, while Enter and Esc both take the
// item under the bar, so Esc is no refusal. The bar wraps round, which is why Left from YES
// reaches NO and two steps Right return to YES. Up and Down leave it in place, and unknown keys
// beep without answering.
TEST_F(SettingsSummaryTest, TheKeysAtTheQuestion) {
  struct QuestionCase {
    std::vector<std::string> keys;
    bool yes;
    int beeps;
  };
  const QuestionCase kCases[] = {
      {{"Enter"}, true, 0},
      {{"Esc"}, true, 0},
      {{"s"}, true, 0},
      {{"Y"}, true, 0},
      {{"E"}, true, 0},
      {{"o"}, false, 0},
      {{"N"}, false, 0},
      {{"Right", "Enter"}, false, 0},
      {{"Left", "Enter"}, false, 0},
      {{"Right", "Right", "Esc"}, true, 0},
      {{"Tab", "Enter"}, false, 0},
      {{"ShiftTab", "Enter"}, false, 0},
      {{"End", "Enter"}, false, 0},
      {{"End", "Home", "Enter"}, true, 0},
      {{"Up", "Down", "Enter"}, true, 0},
      {{"x", "F1", "Enter"}, true, 2},
  };
  for (const QuestionCase& c : kCases) {
    SCOPED_TRACE(c.keys.front() + " ... " + c.keys.back());
    std::remove(db_file().c_str());
    restart();
    make_settings_table(SettingsValues{});
    // The summary waits for a key before the question appears; without this one the first key of
    // the case would be used up there.
    press("F10");  // passes "Press any Key to Continue"
    press_keys(c.keys);
    // NO leads on to the "Change Settings" menu, so the run needs more keys: one harmless visit to
    // a path screen and a YES at the next summary. After YES the program asks nothing more.
    if (!c.yes) {
      type("1");  // the TIRVEKMN path screen, Enter keeps the path
      press("Enter");
      accept();
    }
    ASSERT_EQ(run(), 0);
    // The Help item at row 4, column 20 belongs to the menu, not to the summary, where that text
    // starts at row 2, column 2. Its presence therefore tells which answer was taken.
    EXPECT_EQ(index_of_screen_with(4, 20, " H. Help System") >= 0, !c.yes);
    EXPECT_EQ(backend().beeps(), c.beeps);
  }
}

}  // namespace
