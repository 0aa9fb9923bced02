// The six yes/no setting screens.
#include "app/screens/yes_no_screens.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/settings/settings_layout.h"
#include "app/testing/app_test_support.h"

namespace {

using YesNoScreensTest = AppTest;

// One case describes a whole run: the value stored beforehand, the key that opens the screen, what
// must be seen there, the answer keys and the value expected afterwards. The stored values include
// 2 and -1, which are neither YES nor NO and must be shown as NO.
struct ScreenCase {
  const char* menu_key;
  int16_t field;
  int rows;  // of the screen window
  int16_t stored;
  // The last entry is "The current setting:", because the test appends setting_line directly after
  // it.
  std::vector<const char*> text;  // interior rows 0 on, from column 1
  const char* setting_line;       // the line below "The current setting:"
  const char* question;           // the question's window, between its borders
  bool bar_on_yes;
  // Given to press_keys one by one. No case answers YES on the Mouse or RAMdisk screen, so no
  // further entry is asked for and no keys for one are needed.
  std::vector<std::string> answer;
  int16_t written;
};

// Every row of every screen's window, as the screen shows it.
const ScreenCase kScreenCases[] = {
    {"h",
     kFieldHelpSystem,
     16,
     1,
     {"HELP SYSTEM", "",
      "TIRVEK includes context-sensitive help for each menu item.  Help displays",
      "valuable information about the item including the relevant pages in the",
      "WordPerfect manual to turn to for additional information.", "",
      "If you asked for Help to be installed, answer YES to the question below.",
      "If you have changed your mind and would now like to disable Help, answer NO.", "",
      "Normally, Help should be turned on by selecting YES.", "",
      "[Note: Help is stored in a file called TIRVEKHP.DB, which occupies 305K of",
      "disk space.  If you turn Help off, you can delete this file to save space.]", "",
      "The current setting:"},
     "Use Help System.",
     " Use Help System:  YES NO ",
     true,
     {"Enter"},
     1},
    {"e",
     kFieldErrorChecking,
     17,
     0,
     {"ERROR CHECKING", "", "TIRVEK has built in safeguards that prevent it from displaying (and",
      "executing) at inappropriate times.  Generally, this \"error checking\"",
      "requires that the word \"Doc\" appears on WordPerfect's status line.  If",
      "TIRVEK doesn't find the word \"Doc\" or certain other valid conditions, it",
      "displays the message \"TIRVEK is designed to work primarily in WordPerfect's",
      "document mode...\" and asks you to cancel the request.", "",
      "If this eror message displays when you select (what you feel is) a valid",
      "TIRVEK option, you may want to turn error checking off. To turn error",
      "checking off, answer NO to the question below.", "",
      "Normally, error checking should be turned on by selecting YES.", "", "The current setting:"},
     "Do not use Error Checking.",
     " Use Error Checking: YES NO ",
     false,
     {"y"},
     1},
    {"p",
     kFieldMemoryLoading,
     17,
     1,
     {"PROGRAM SIZE", "", "If your system has 590K free RAM and NO other memory-resident programs",
      "loaded, you may be able to load TIRVEK entirely in memory.  When loaded",
      "(with maximum size) in memory, TIRVEK displays menus faster because it",
      "no longer has to retrieve information from disk.  To select this (special)",
      "maximum size configuration, answer YES to the question below.", "",
      "Normally, TIRVEK is loaded with the MINIMUM program size by answering NO",
      "to the question below.", "",
      "[Note: If you load TIRVEK entirely in memory you may also want",
      "to turn Help off and delete TIRVEKHP.DB.  This will allow TIRVEK",
      "to run efficiently on systems that have slow (or no) hard disks.]", "",
      "The current setting:"},
     "Maximum program size has been selected.",
     " Maximum Program:  YES NO ",
     true,
     {"o"},
     0},
    {"d",
     kFieldAdapter,
     16,
     2,
     {"MONOCHROME MONITORS WITH COLOR ADAPTERS", "",
      "Some computers have monochrome monitors connected to color adapters.  Many",
      "laptops and portables including Toshibas with LCD's and Compaqs with Gas",
      "Plasma displays have this combination.  Most desktop computers DO NOT ",
      "have this combination; however, ATT&T PC-compatibles with monochrome",
      "monitors (6300, 7300) DO have this combination.", "",
      "If your computer is of the type described above, answer YES to the next",
      "question.  If you don't know or if your are unsure, answer NO.  After",
      "completing this setup, load TIRVEK and WorPerfect, press [F3] to display",
      "TIRVEK, and verify that you can see both the lightbar and the text",
      "underneath the lightbar.", "", "The current setting:"},
     "Color Display has been selected.",
     " Monochrome Display: YES NO ",
     false,
     {"Enter"},
     0},
    {"m",
     kFieldMouse,
     16,
     0,
     {"MOUSE", "", "TIRVEC supports both the Microsoft and Logitech mouse and compatibles.", "",
      "TIRVEK will automatically configure itself for mouse input if a mouse",
      "is connected and the current mouse driver is loaded before TIRVEK.", "",
      "If you do not wish to use your mouse or want to turn off automatic",
      "configuration, answer NO to the following question.", "",
      "[Note: If you select YES, you will be asked to enter the mouse",
      "sensitivities.  Entering a higher number will yield a lower sensitivity.]", "",
      "The current setting:"},
     "Do not automatically configure for a mouse.",
     " Automatically configure for a Mouse:  YES NO ",
     false,
     {"Esc"},
     0},
    {"r",
     kFieldRamdisk,
     16,
     -1,
     {"RAMDISK", "", "TIRVEK will display its menus faster if some of its files are",
      "stored in an \"electronic disk\" called a RAMdisk.  If your",
      "computer has 135,000 bytes of extra memory and the necessary",
      "RAMdisk software loaded.  TIRVEK will automatically copy its",
      "files to RAMdisk and access them as needed.", "",
      "If you wish to use a RAMdisk, answer YES to the following question.", "",
      "The current setting:"},
     "Do not use RAMdisk.",
     " Use a RAMdisk:  YES NO ",
     false,
     {"Enter"},
     0},
};

// Translates a field number into the member of SettingsValues that fills it. A field not listed
// here changes nothing, so a new case with such a field would run on the default and not on its
// stored value.
void store(SettingsValues& values, int16_t field, int16_t value) {
  switch (field) {
    case kFieldHelpSystem:
      values.help = value;
      break;
    case kFieldErrorChecking:
      values.error_checking = value;
      break;
    case kFieldMemoryLoading:
      values.memory_loading = value;
      break;
    case kFieldAdapter:
      values.adapter = value;
      break;
    case kFieldMouse:
      values.mouse = value;
      break;
    case kFieldRamdisk:
      values.ramdisk = value;
      break;
  }
}

// Runs the program once for each case, then checks a picture of the screen taken during the run
// and the record left in the file after it.
TEST_F(YesNoScreensTest, EachScreenShowsItsTextTheSettingAndTheQuestionAndWritesTheAnswer) {
  for (const ScreenCase& c : kScreenCases) {
    SCOPED_TRACE(c.text.front());
    // The file goes before restart, so that no case can read the settings written by the one
    // before it.
    std::remove(db_file().c_str());
    restart();
    SettingsValues values;
    store(values, c.field, c.stored);
    // These two values are set for each case, so that the checks at the end can tell an untouched
    // field from a rewritten one.
    values.verpix = 17;
    values.ramdisk_path = "R:\\";
    make_settings_table(values);
    // All keys are given before run starts, so their order is the path through the program: the
    // menu key must come before the answer, and accept comes last.
    decline();
    type(c.menu_key);
    press_keys(c.answer);
    accept();
    ASSERT_EQ(run(), 0);

    // The heading identifies the screen. It is looked for in row 1, column 2, because the border
    // takes row 0 and column 0 and a blank takes column 1.
    const Snapshot& screen = first_screen_with(1, 2, c.text.front());
    std::vector<const char*> rows = c.text;
    // Builds the full window from the case. Mouse has 14 text rows, the setting line makes 15, and
    // one empty row fills up to 16; RAMdisk has 11 text rows and gets four empty ones.
    rows.push_back(c.setting_line);
    while (static_cast<int>(rows.size()) < c.rows) rows.push_back("");
    // The loop above can only add rows, so a case with too many lines stops here.
    ASSERT_EQ(static_cast<int>(rows.size()), c.rows);
    // Each row is compared over all 80 columns, borders and blanks included, so leftovers from an
    // earlier screen would show up too.
    for (int row = 0; row < c.rows; ++row) {
      EXPECT_EQ(screen.text(1 + row, 0, 80), "\xBA " + padded(rows[row]) + "\xBA") << row;
      EXPECT_TRUE(has_attribute(screen, 1 + row, 0, 80, 7)) << row;
    }
    EXPECT_EQ(screen.text(0), "\xC9" + std::string(78, '\xCD') + "\xBB");
    // The interior takes rows 1 to c.rows, which puts the bottom border in row 17 for a window of
    // 16 rows and in row 18 for one of 17. Both end above the question's box, which starts in row
    // 19.
    EXPECT_EQ(screen.text(c.rows + 1), "\xC8" + std::string(78, '\xCD') + "\xBC");
    EXPECT_FALSE(screen.cursor_visible);

    // The question below the window, the bar on the current setting.
    const std::string question = c.question;
    // Taken from the expected text, so the border checks also test the menu's width: the help
    // question has 26 characters, and its box takes 28 columns with the two borders.
    const int width = static_cast<int>(question.size());
    EXPECT_EQ(screen.text(19, 0, width + 2), "\xC9" + std::string(width, '\xCD') + "\xBB");
    EXPECT_EQ(screen.text(20, 0, width + 2), "\xBA" + question + "\xBA");
    EXPECT_EQ(screen.text(21, 0, width + 2), "\xC8" + std::string(width, '\xCD') + "\xBC");
    // The 1 steps over the left border. In the help question YES is found at position 19, so it
    // stands in screen column 20 and NO, four columns further on, in column 24.
    const int yes = 1 + static_cast<int>(question.find("YES"));
    EXPECT_TRUE(has_attribute(screen, 20, 1, yes - 1, 7));
    // Attribute 112 marks the item under the bar and 7 the other one. Checking both items shows
    // that exactly one of them is marked.
    EXPECT_TRUE(has_attribute(screen, 20, yes, 3, c.bar_on_yes ? 112 : 7));
    EXPECT_TRUE(has_attribute(screen, 20, yes + 4, 2, c.bar_on_yes ? 7 : 112));

    const SettingsRecord record = read_record();
    EXPECT_EQ(record.number[c.field], c.written);
    // A NO leaves the follow-up fields as they were.
    EXPECT_EQ(record.number[kFieldMouseVerpix], 17);
    // Holds for all six screens, including RAMdisk itself, whose case ends with NO.
    EXPECT_EQ(record.text[kFieldRamdiskPath], "R:\\");
  }
}

// Uses the error checking screen, which asks for nothing after YES, so each case needs only its
// answer keys.
TEST_F(YesNoScreensTest, TheAnswerKeysWriteTheFlag) {
  struct AnswerCase {
    int16_t stored;
    std::vector<std::string> answer;
    int16_t written;
  };
  // Enter and Esc both keep a stored 1 or 0. Values such as 2, -1 and -32768 start the bar on NO
  // and are written back as 0. The keys y and o answer at once without Enter, while Left only
  // moves the bar from NO to YES and needs Enter to confirm.
  const AnswerCase kCases[] = {
      {1, {"Enter"}, 1}, {0, {"Enter"}, 0},         {1, {"Esc"}, 1},        {0, {"Esc"}, 0},
      {2, {"Enter"}, 0}, {-1, {"Enter"}, 0},        {-32768, {"Enter"}, 0}, {0, {"y"}, 1},
      {1, {"o"}, 0},     {0, {"Left", "Enter"}, 1},
  };
  for (const AnswerCase& c : kCases) {
    SCOPED_TRACE(c.stored);
    std::remove(db_file().c_str());
    restart();
    SettingsValues values;
    values.error_checking = c.stored;
    make_settings_table(values);
    decline();
    type("e");
    press_keys(c.answer);
    accept();
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(read_record().number[kFieldErrorChecking], c.written);
  }
}

// Starts with the mouse switched on, so the 0 found afterwards can only come from the answer n.
TEST_F(YesNoScreensTest, MouseNoLeavesTheSensitivitiesAndTheSummaryHidesThem) {
  SettingsValues values;
  values.mouse = 1;
  // Four different numbers, so that a value turning up in another field would not pass for the
  // right one.
  values.verpix = 11;
  values.horpix = 12;
  values.wverpix = 13;
  values.whorpix = 14;
  make_settings_table(values);
  decline();
  type("m");
  type("n");
  accept();
  ASSERT_EQ(run(), 0);
  const SettingsRecord record = read_record();
  EXPECT_EQ(record.number[kFieldMouse], 0);
  // The first and the last of the four entries that a YES would have asked for.
  EXPECT_EQ(record.number[kFieldMouseVerpix], 11);
  EXPECT_EQ(record.number[kFieldMouseWhorpix], 14);
  // The summary is recognised by its Mouse line in row 6. The RAMdisk line must follow in row 7,
  // which leaves no row between them for the sensitivities, although their values are still
  // stored.
  const Snapshot& summary =
      screens()[index_of_screen_with(6, 2, " M. Mouse has not been selected.")];
  EXPECT_EQ(summary.text(7, 2, 34), " R. Ramdisk has not been selected.");
}

}  // namespace
