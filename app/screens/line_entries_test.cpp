// The sensitivity entries of the Mouse screen and the RAMdisk path entry.
#include "app/screens/line_entries.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/settings/settings_layout.h"
#include "app/testing/app_test_support.h"

namespace {

using LineEntriesTest = AppTest;

constexpr const char* kSensitivityPrompts[] = {
    "Vertical Mouse Sensitivity in WordPerfect (1 - 99): ",
    "Horizontal Mouse Sensitivity in WordPerfect (1 - 99): ",
    "Vertical Mouse Sensitivity in TIRVEK (1 - 99): ",
    "Horizontal Mouse Sensitivity in TIRVEK (1 - 99): ",
};

// Three entries are typed and the second is left with Enter alone, so one run covers both
// replacing a stored value (10 to 12, 4 to 8, 24 to 30) and keeping one (5).
TEST_F(LineEntriesTest, TheFourSensitivitiesAreAskedInTurnBelowTheMouseScreen) {
  SettingsValues values;
  values.mouse = 1;
  values.verpix = 10;
  values.horpix = 5;
  values.wverpix = 4;
  values.whorpix = 24;
  make_settings_table(values);
  decline();
  type("m");
  press("Enter");  // YES, the current setting
  type("12");
  press("Enter");
  press("Enter");
  type("8");
  press("Enter");
  type("30");
  press("Enter");
  accept();
  ASSERT_EQ(run(), 0);

  // The stored values as the two-cell field shows them: a single digit stands at the left with a
  // blank after it.
  const std::string shown[] = {"10", "5 ", "4 ", "24"};
  int previous = 0;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const std::string prompt = kSensitivityPrompts[i];
    // Each search starts at the screen found for the prompt before, and the index must grow, so
    // prompts shown in another order fail here.
    const int at = index_of_screen_with(20, 2, prompt, previous);
    ASSERT_GT(at, previous);
    previous = at;
    const Snapshot& screen = screens()[at];
    // The field follows the prompt, which starts in column 2: the first prompt has 52 characters,
    // so its field is at columns 54 and 55.
    const int entry = 2 + static_cast<int>(prompt.size());
    EXPECT_EQ(screen.text(19), "\xC9" + std::string(78, '\xCD') + "\xBB");
    EXPECT_EQ(screen.text(20, 0, 2), "\xBA ");
    EXPECT_EQ(screen.text(20, entry, 2), shown[i]);
    EXPECT_TRUE(has_attribute(screen, 20, 1, entry - 1, 7));
    EXPECT_TRUE(has_attribute(screen, 20, entry, 2, 112));
    // The rest of the row up to the right border in column 79: for a field at 54 that is 79 - 54 -
    // 2 = 23 cells, columns 56 to 78.
    EXPECT_TRUE(has_attribute(screen, 20, entry + 2, 79 - entry - 2, 7));
    EXPECT_EQ(screen.text(20, entry + 2, 79 - entry - 2), std::string(79 - entry - 2, ' '));
    EXPECT_EQ(screen.text(21), "\xC8" + std::string(78, '\xCD') + "\xBC");
    EXPECT_TRUE(screen.cursor_visible);
    EXPECT_EQ(screen.cursor_row, 20);
    EXPECT_EQ(screen.cursor_column, entry);
    // The Mouse screen stays above the entry.
    EXPECT_EQ(screen.text(1, 2, 5), "MOUSE");
  }
  const SettingsRecord record = read_record();
  EXPECT_EQ(record.number[kFieldMouse], 1);
  EXPECT_EQ(record.number[kFieldMouseVerpix], 12);
  EXPECT_EQ(record.number[kFieldMouseHorpix], 5);
  EXPECT_EQ(record.number[kFieldMouseWverpix], 8);
  EXPECT_EQ(record.number[kFieldMouseWhorpix], 30);
}

// Each case runs the whole program on a new table and changes only the first sensitivity. A
// refused entry must bring the field back, and the "3" typed then is what gets written.
TEST_F(LineEntriesTest, ASensitivityEntryTakesOnlyANumberOfAtLeastOne) {
  struct SensitivityCase {
    int16_t stored;
    const char* typed;
    bool asked_again;  // then "3" is typed
    int16_t written;
    int beeps;
  };
  // The leading number decides: "7x" gives 7, while "x5", "0" and "-5" are refused. Of "123" the
  // field takes two characters and beeps at the third, which leaves 12. The range is not applied
  // to a kept value, so a stored 150 survives Enter alone, but a stored 0 or -3 does not.
  const SensitivityCase kCases[] = {
      {10, "", false, 10, 0},   {10, "0", true, 3, 0},    {10, "-5", true, 3, 0},
      {10, "x5", true, 3, 0},   {10, "7x", false, 7, 0},  {10, "+7", false, 7, 0},
      {10, " 7", false, 7, 0},  {10, "99", false, 99, 0}, {10, "123", false, 12, 1},
      {0, "", true, 3, 0},      {-3, "", true, 3, 0},     {150, "", false, 150, 0},
      {-32768, "", true, 3, 0},  // no value shows as 0, and Enter alone asks again
      {10, "7", false, 7, 0},
  };
  for (const SensitivityCase& c : kCases) {
    SCOPED_TRACE(std::to_string(c.stored) + " / \"" + c.typed + "\"");
    std::remove(db_file().c_str());
    restart();
    SettingsValues values;
    values.mouse = 1;
    values.verpix = c.stored;
    make_settings_table(values);
    decline();
    type("m");
    type("y");
    type(c.typed);
    press("Enter");
    if (c.asked_again) {
      type("3");
      press("Enter");
    }
    // Enter alone at each of the other three sensitivities keeps its stored value.
    for (int i = 0; i < 3; ++i) press("Enter");
    accept();
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(read_record().number[kFieldMouseVerpix], c.written);
    EXPECT_EQ(backend().beeps(), c.beeps);
    const int first = index_of_screen_with(20, 2, kSensitivityPrompts[0]);
    ASSERT_GE(first, 0);
    // The count relies on one screen per key: the typed characters, one for Enter, and two more
    // for "3" and its Enter. "x5" therefore puts the second prompt 2 + 1 + 2 = 5 screens after the
    // first, and "123" puts it 4 after, as the refused character counts too.
    EXPECT_EQ(index_of_screen_with(20, 2, kSensitivityPrompts[1]),
              first + static_cast<int>(std::string(c.typed).size()) + 1 + (c.asked_again ? 2 : 0));
    if (c.asked_again) {
      // The stored value is shown anew, without a message.
      const Snapshot& again = screens()[first + std::string(c.typed).size() + 1];
      // Column 54 is the first prompt's field, 2 + 52.
      EXPECT_EQ(again.text(20, 54, 2), screens()[first].text(20, 54, 2));
      EXPECT_EQ(again.cursor_column, 54);
    }
  }
}

// What the field shows and what is read can differ: after "7" over "10" the cells read "70", yet
// the entry is 7, because only typed characters count.
TEST_F(LineEntriesTest, TypingOverTheShownValueLeavesItsOtherCellVisible) {
  SettingsValues values;
  values.mouse = 1;
  values.verpix = 10;
  values.horpix = 150;
  make_settings_table(values);
  decline();
  type("m");
  type("y");
  type("7");
  press("Enter");
  press("Enter");
  press("Enter");
  press("Enter");
  accept();
  ASSERT_EQ(run(), 0);
  const int first = index_of_screen_with(20, 2, kSensitivityPrompts[0]);
  EXPECT_EQ(screens()[first].text(20, 54, 2), "10");
  EXPECT_EQ(screens()[first + 1].text(20, 54, 2), "70");  // before Enter
  EXPECT_EQ(screens()[first + 1].cursor_column, 55);
  // A stored 150 shows its first two digits, and Enter alone keeps it.
  const Snapshot& second = screens()[index_of_screen_with(20, 2, kSensitivityPrompts[1])];
  // The second prompt is two characters longer, so its field starts at column 56; the third cell
  // read here lies just past the field and must be blank.
  EXPECT_EQ(second.text(20, 56, 3), "15 ");
  const SettingsRecord record = read_record();
  EXPECT_EQ(record.number[kFieldMouseVerpix], 7);
  EXPECT_EQ(record.number[kFieldMouseHorpix], 150);
}

// The stored setting is off, so answering "y" both turns it on and leads to the path entry, where
// Enter alone keeps "D:\".
TEST_F(LineEntriesTest, TheRamdiskEntryShowsTheStoredPathInAFieldToTheWindowsEnd) {
  SettingsValues values;
  values.ramdisk = 0;
  values.ramdisk_path = "D:\\";
  make_settings_table(values);
  decline();
  type("r");
  type("y");
  press("Enter");
  accept();
  ASSERT_EQ(run(), 0);

  const Snapshot& screen = first_screen_with(20, 2, "RAMdisk Drive and Path: ");
  EXPECT_EQ(screen.text(19), "\xC9" + std::string(78, '\xCD') + "\xBB");
  EXPECT_EQ(screen.text(20, 0, 30), "\xBA RAMdisk Drive and Path: D:\\ ");
  EXPECT_TRUE(has_attribute(screen, 20, 1, 25, 7));
  // The prompt has 24 characters, so the field starts at column 26. It covers 53 cells up to
  // column 78 and goes on over the 78 inner cells of the next row, 131 in all, with the borders
  // left out.
  EXPECT_TRUE(has_attribute(screen, 20, 26, 53, 112));
  EXPECT_TRUE(has_attribute(screen, 21, 1, 78, 112));
  EXPECT_EQ(screen.text(21, 0, 80), "\xBA" + std::string(78, ' ') + "\xBA");
  EXPECT_EQ(screen.text(22), "\xC8" + std::string(78, '\xCD') + "\xBC");
  EXPECT_TRUE(screen.cursor_visible);
  EXPECT_EQ(screen.cursor_row, 20);
  EXPECT_EQ(screen.cursor_column, 26);
  EXPECT_EQ(screen.text(1, 2, 7), "RAMDISK");
  const SettingsRecord record = read_record();
  EXPECT_EQ(record.number[kFieldRamdisk], 1);
  EXPECT_EQ(record.text[kFieldRamdiskPath], "D:\\");
  // The summary now shows the RAMdisk's path.
  EXPECT_GE(index_of_screen_with(8, 2, " R(1). Ramdisk Drive and Directory:         D:\\"), 0);
}

TEST_F(LineEntriesTest, APathEntryLosesItsWhiteSpaceAndEndsInABackslash) {
  struct PathCase {
    const char* typed;
    const char* end_key;
    const char* written;
  };
  // Three blanks and no typing at all end differently: the test for an empty entry comes before
  // white space is removed, so "   " counts as an entry and shrinks to "\", while "" brings back
  // the stored path.
  const PathCase kCases[] = {
      {"e: \\ram disk", "Enter", "e:\\ramdisk\\"},
      {"D:\\", "Enter", "D:\\"},
      {"D:", "Enter", "D:\\"},
      {"   ", "Enter", "\\"},
      {"", "Enter", "C:\\OLD\\"},    // Enter alone keeps the stored path
      {"F:\\X", "Down", "F:\\X\\"},  // a cursor key ends the entry like Enter
      {"G:\\Y", "F5", "G:\\Y\\"},
      {"E:\x1b", "Enter", "E:\x1b\\"},  // Esc is a character of the path
      {"AB\b\bH:", "Enter", "H:\\"},    // Backspace takes back what was typed
  };
  for (const PathCase& c : kCases) {
    SCOPED_TRACE(c.typed);
    // A table left by the previous case would carry its path into this one, so each case starts
    // from a new file.
    std::remove(db_file().c_str());
    restart();
    SettingsValues values;
    values.ramdisk = 1;
    values.ramdisk_path = "C:\\OLD\\";
    make_settings_table(values);
    decline();
    type("r");
    type("y");
    for (const char* p = c.typed; *p != '\0'; ++p) {
      // A "\b" in the table stands for the Backspace key, which is pressed by name; the other
      // characters are typed one at a time.
      if (*p == '\b') {
        press("Backspace");
      } else {
        type(std::string(1, *p));
      }
    }
    press(c.end_key);
    accept();
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(read_record().text[kFieldRamdiskPath], c.written);
    EXPECT_EQ(backend().beeps(), 0);
  }
}

// The limit comes from the field's 131 cells and not from the 199 characters that the entry's
// maximum would allow: the 131st "p" is refused with a beep. The final backslash is added after
// the entry, so the stored path is one character longer than what can be typed.
TEST_F(LineEntriesTest, ThePathEntryTakesAtMostOneHundredAndThirtyCharacters) {
  make_settings_table(SettingsValues{});
  decline();
  type("r");
  type("y");
  type(std::string(131, 'p'));
  press("Enter");
  accept();
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(backend().beeps(), 1);
  EXPECT_EQ(read_record().text[kFieldRamdiskPath], std::string(130, 'p') + "\\");
}

}  // namespace
