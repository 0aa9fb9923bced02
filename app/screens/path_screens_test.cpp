// The five data-file path screens.
#include "app/screens/path_screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/settings/settings_layout.h"
#include "app/testing/app_test_support.h"
#include "table/table.h"

namespace {

using PathScreensTest = AppTest;

// Runs a whole round for each data file: decline() answers NO at the first summary, the key picks
// the path screen, a new path is typed and accept() ends the next summary. The keys are all queued
// before run(), so their order here is the order in which the program asks.
TEST_F(PathScreensTest, EachScreenShowsAndChangesItsOwnField) {
  const struct {
    const char* key;
    const char* stem;
    int16_t field;
    int summary_row;  // of its line in the summary (mouse and RAMdisk off)
  } kCases[] = {
      {"1", "TIRVEKMN", kFieldPathTirvekmn, 8},  {"2", "TIRVEKLN", kFieldPathTirvekln, 10},
      {"3", "TIRVEKHK", kFieldPathTirvekhk, 12}, {"4", "TIRVEKCK", kFieldPathTirvekck, 14},
      {"5", "TIRVEKHP", kFieldPathTirvekhp, 16},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.stem);
    // Each case builds its own table, so the previous case's changed path must not remain in the
    // file.
    std::remove(db_file().c_str());
    restart();
    SettingsValues values;
    // Path i goes into field 7 + i and its text names that field, as "C:\P10\" does for field 10.
    // A screen wired to the wrong field therefore shows a wrong number.
    for (int i = 0; i < 5; ++i) values.paths[i] = "C:\\P" + std::to_string(7 + i) + "\\";
    make_settings_table(values);
    decline();
    type(c.key);
    type("Q:\\NEW");
    press("Enter");
    accept();
    ASSERT_EQ(run(), 0);

    const std::string stem = c.stem;
    const Snapshot& screen = first_screen_with(1, 2, stem + " DRIVE and PATH");
    const std::string value = "C:\\P" + std::to_string(c.field) + "\\";
    // Only ten of the sixteen rows are given; the other six are empty strings, so interior rows 10
    // to 15 must be blank.
    const std::string rows[16] = {
        stem + " DRIVE and PATH",
        "",
        "TIRVEK expects to find its files in the same disk drive and",
        "directory as TIRVEK.EXE.  The follow question will allow you",
        "to specify an alternate location for this TIRVEK file.",
        "",
        "Press [Enter] when finished to accept the path displayed.",
        "",
        "The current setting:",
        value,
    };
    EXPECT_EQ(screen.text(0), "\xC9" + std::string(78, '\xCD') + "\xBB");
    // Interior row 0 is screen row 1. The 80 cells are the border, the blank interior column 0, 77
    // cells of padded text and the border again.
    for (int row = 0; row < 16; ++row) {
      EXPECT_EQ(screen.text(1 + row, 0, 80), "\xBA " + padded(rows[row]) + "\xBA") << row;
    }
    EXPECT_EQ(screen.text(17), "\xC8" + std::string(78, '\xCD') + "\xBC");
    // The entry below, the stored value in black on light grey after the prompt.
    const std::string entry_line = "\xBA " + stem + " Drive and Path: " + value + " ";
    EXPECT_EQ(screen.text(20, 0, static_cast<int>(entry_line.size())), entry_line);
    // The prompt is 8 + 17 = 25 characters from column 2, so the field starts at column 27. It has
    // 52 cells up to column 78 and 78 more on row 21, which makes 130.
    EXPECT_TRUE(has_attribute(screen, 20, 1, 26, 7));
    EXPECT_TRUE(has_attribute(screen, 20, 27, 52, 112));
    EXPECT_TRUE(has_attribute(screen, 21, 1, 78, 112));
    EXPECT_EQ(screen.cursor_column, 27);
    EXPECT_EQ(screen.cursor_row, 20);
    EXPECT_TRUE(screen.cursor_visible);

    const SettingsRecord record = read_record();
    // All five fields are read back, so a write to a neighbouring field shows up too. The changed
    // one has gained a backslash that was not typed.
    for (int16_t field = kFieldPathTirvekmn; field <= kFieldPathTirvekhp; ++field) {
      EXPECT_EQ(record.text[field],
                field == c.field ? "Q:\\NEW\\" : "C:\\P" + std::to_string(field) + "\\")
          << field;
    }
    // The next summary shows the new value on the file's own line.
    const int second_summary =
        index_of_screen_with(2, 2, " H. Help System", index_of_screen_with(1, 2, stem) + 1);
    // The search starts behind the path screen, because the first summary has the same Help line
    // and still shows the old path.
    ASSERT_GE(second_summary, 0);
    // The label takes 23 characters and the new value 7, hence 30.
    EXPECT_EQ(screens()[second_summary].text(c.summary_row, 2, 30),
              " " + std::string(c.key) + ". Path for " + stem + ": Q:\\NEW\\");
  }
}

// Accepting the shown value is not a no-op: it goes through the same tidying as a typed path, so
// the stored text changes although nothing was typed.
TEST_F(PathScreensTest, EnterAloneStoresTheShownValueWithoutWhiteSpaceAndWithABackslash) {
  SettingsValues values;
  values.paths[4] = "C:\\OLD DIR";  // written by another program
  make_settings_table(values);
  decline();
  type("5");
  press("Enter");
  accept();
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(read_record().text[kFieldPathTirvekhp], "C:\\OLDDIR\\");
}

// The 130th character is refused with the one beep, and the backslash is added after the entry, so
// 130 characters are stored.
TEST_F(PathScreensTest, TheEntryTakesAtMostOneHundredAndTwentyNineCharacters) {
  make_settings_table(SettingsValues{});
  decline();
  type("2");
  type(std::string(130, 'q'));
  press("Enter");
  accept();
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(backend().beeps(), 1);
  EXPECT_EQ(read_record().text[kFieldPathTirvekln], std::string(129, 'q') + "\\");
}

TEST_F(PathScreensTest, LongStoredValuesRunOnOverTheNextRows) {
  const struct {
    size_t length;
    const char* what;
  } kCases[] = {{100, "a hundred characters"}, {200, "a full field"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::remove(db_file().c_str());
    restart();
    std::string value;
    // The running alphabet makes a lost or repeated character at a row break visible, which a
    // single repeated letter would hide.
    for (size_t i = 0; i < c.length; ++i) value += static_cast<char>('a' + i % 26);
    SettingsValues values;
    values.paths[0] = value;
    make_settings_table(values);
    decline();
    type("1");
    press("Enter");
    accept();
    ASSERT_EQ(run(), 0);
    const Snapshot& screen = first_screen_with(1, 2, "TIRVEKMN DRIVE and PATH");
    // The value starts at interior column 1 and has 77 cells on its first row; the rows after it
    // start at column 0 and have 78.
    EXPECT_EQ(screen.text(10, 2, 77), value.substr(0, 77));
    const std::string blanks(78, ' ');
    EXPECT_EQ(screen.text(11, 1, 78), (value.substr(77, 78) + blanks).substr(0, 78));
    // The first two rows hold 77 + 78 = 155 characters, so a full field leaves 45 here. The min
    // keeps substr from throwing for the value of 100, which leaves nothing.
    EXPECT_EQ(screen.text(12, 1, 78),
              (value.substr(std::min<size_t>(155, c.length)) + blanks).substr(0, 78));
    // The entry field shows as much as fits: 130 cells after the prompt.
    EXPECT_EQ(screen.text(20, 27, 52), value.substr(0, 52));
    // A value of 100 puts 52 characters on the prompt's row and 48 here; the 200 are cut after 130
    // cells.
    EXPECT_EQ(screen.text(21, 1, 78), (value.substr(52, 78) + blanks).substr(0, 78));
    const std::string written = read_record().text[kFieldPathTirvekmn];
    if (c.length < 200) {
      EXPECT_EQ(written, value + "\\");
    } else {
      // With the backslash the value no longer fits its field: it stays as it was.
      EXPECT_EQ(written, value);
    }
  }
}

// A table of another program whose path field is wider than the settings layout's: its
// text is shown and taken only as far as the value buffer holds it, and nothing is
// written past the buffer.
TEST_F(PathScreensTest, AWiderPathFieldOfAnotherProgramIsCutToTheValueBuffer) {
  const char* types[kSettingsFieldCount];
  for (int i = 0; i < kSettingsFieldCount; ++i) types[i] = kSettingsFieldTypes[i];
  // Field numbers count from 1 and the array from 0, hence the - 1.
  types[kFieldPathTirvekmn - 1] = "A255";
  TableHandle* table =
      tCreate(table_name().c_str(), kSettingsFieldCount, kSettingsFieldNames, types, 0);
  ASSERT_NE(table, nullptr) << tErrno;
  ASSERT_EQ(tAppend(table), 1);
  const std::string value(255, 'w');
  ASSERT_EQ(tPutField(table, kFieldPathTirvekmn, value.c_str()), 1);
  ASSERT_EQ(tClose(table), 0);

  decline();
  type("1");
  press("Enter");
  accept();
  ASSERT_EQ(run(), 0);
  const Snapshot& summary = first_screen_with(2, 2, " H. Help System");
  // The summary shows 54 characters after the label and 78 on the row below, 132 of the value.
  EXPECT_EQ(summary.text(8, 2, 77), " 1. Path for TIRVEKMN: " + std::string(54, 'w'));
  EXPECT_EQ(summary.text(9, 1, 78), std::string(78, 'w'));
  const Snapshot& screen = first_screen_with(1, 2, "TIRVEKMN DRIVE and PATH");
  EXPECT_EQ(screen.text(10, 2, 77), std::string(77, 'w'));
  // The buffer's 200 characters fill 77 + 78 cells and leave 45 here; an uncut value of 255 would
  // fill this row.
  EXPECT_EQ(screen.text(12, 1, 78), std::string(45, 'w') + std::string(33, ' '));
  // Enter alone keeps what the buffer held: 200 characters, and the backslash.
  EXPECT_EQ(read_record().text[kFieldPathTirvekmn], std::string(200, 'w') + "\\");
}

}  // namespace
