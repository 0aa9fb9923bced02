// The "Change Settings" menu: its picture, its keys and the screens they run.
#include "app/screens/change_settings_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/testing/app_test_support.h"

namespace {

using ChangeSettingsMenuTest = AppTest;

// In the order of the menu's items, so that an index here is also the number of the screen an item
// runs. Each heading is looked for at row 1, column 2.
constexpr const char* kHeadings[] = {
    "HELP SYSTEM",
    "ERROR CHECKING",
    "PROGRAM SIZE",
    "MONOCHROME MONITORS WITH COLOR ADAPTERS",
    "MOUSE",
    "RAMDISK",
    "TIRVEKMN DRIVE and PATH",
    "TIRVEKLN DRIVE and PATH",
    "TIRVEKHK DRIVE and PATH",
    "TIRVEKCK DRIVE and PATH",
    "TIRVEKHP DRIVE and PATH",
};
// Stands for the item that runs all eleven screens; it is negative so that it cannot be an index
// into kHeadings.
constexpr int kAll = -1;

using MenuKeysTest = AppTest;

// The keys are laid down before run() plays them: the summary is declined to reach the menu, "h"
// and Enter pass through one screen, and the summary is then accepted to end the program.
TEST_F(ChangeSettingsMenuTest, TheMenuStandsAloneWithTheBarOnHelpSystem) {
  make_settings_table(SettingsValues{});
  decline();
  type("h");
  press("Enter");
  accept();
  ASSERT_EQ(run(), 0);

  const Snapshot& screen = first_screen_with(4, 20, " H. Help System");
  const char* const kRows[] = {
      " H. Help System",
      " E. Error Checking",
      " P. Program Size",
      " D. Display Type",
      " M. Mouse",
      " R. RAMdisk",
      " 1. Path for TIRVEKMN",
      " 2. Path for TIRVEKLN",
      " 3. Path for TIRVEKHK",
      " 4. Path for TIRVEKCK",
      " 5. Path for TIRVEKHP",
      "",
      " A. Change ALL Settings",
      "",
  };
  // The menu's interior is 14 rows by 23 columns with its corner at (4, 20), so 25 cells from
  // column 19 take in the border on both sides. Short items are padded to the full width before
  // they are compared.
  for (int i = 0; i < 14; ++i) {
    std::string expected = kRows[i];
    expected.resize(23, ' ');
    EXPECT_EQ(screen.text(4 + i, 19, 25), "\xBA" + expected + "\xBA") << i;
  }
  const std::string top = screen.text(3, 19, 25);
  EXPECT_EQ(top.front(), '\xC9');
  EXPECT_EQ(top.back(), '\xBB');
  EXPECT_NE(top.find("Change Settings"), std::string::npos);
  EXPECT_EQ(screen.text(18, 19, 25), "\xC8" + std::string(23, '\xCD') + "\xBC");
  // The bar covers the item's text and not the whole row: " H. Help System" is 15 characters in
  // attribute 112, and the other 8 of the 23 columns keep attribute 7.
  EXPECT_TRUE(has_attribute(screen, 4, 20, 15, 112));
  EXPECT_TRUE(has_attribute(screen, 4, 35, 8, 7));
  EXPECT_TRUE(has_attribute(screen, 5, 20, 23, 7));
  EXPECT_FALSE(screen.cursor_visible);
  // The summary has left the screen.
  EXPECT_EQ(screen.text(2), std::string(80, ' '));
  EXPECT_EQ(screen.text(24), std::string(80, ' '));
}

TEST_F(MenuKeysTest, EachKeyPathRunsItsScreen) {
  struct MenuCase {
    std::vector<std::string> keys;
    int screen;  // index into kHeadings, or kAll
    int beeps;
  };
  // Letters work in both cases and take their item at once; Esc takes the item under the bar, as
  // Enter does. A key the menu does not know beeps and leaves the bar alone, so "x", F1 and PgDn
  // give three beeps and Enter still runs the first screen. Ten Downs reach row 10, and the
  // eleventh lands on row 12.
  const MenuCase kCases[] = {
      {{"h"}, 0, 0},
      {{"H"}, 0, 0},
      {{"e"}, 1, 0},
      {{"P"}, 2, 0},
      {{"d"}, 3, 0},
      {{"M"}, 4, 0},
      {{"r"}, 5, 0},
      {{"1"}, 6, 0},
      {{"2"}, 7, 0},
      {{"3"}, 8, 0},
      {{"4"}, 9, 0},
      {{"5"}, 10, 0},
      {{"a"}, kAll, 0},
      {{"A"}, kAll, 0},
      {{"Enter"}, 0, 0},
      {{"Esc"}, 0, 0},
      {{"Down", "Down", "Esc"}, 2, 0},
      {{"Up", "Enter"}, kAll, 0},  // wraps from the top to the bottom
      {{"Up", "Down", "Enter"}, 0, 0},
      {{"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Enter"},
       10,
       0},
      {{"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down",
        "Enter"},
       kAll,
       0},  // row 11 is skipped
      {{"End", "Enter"}, kAll, 0},
      {{"End", "Home", "Enter"}, 0, 0},
      {{"Tab", "Enter"}, 1, 0},
      {{"ShiftTab", "Enter"}, kAll, 0},
      {{"Down", "Right", "Left", "Enter"}, 1, 0},
      {{"keypad1", "Enter"}, 0, 1},
      {{"Alt-h", "Enter"}, 0, 1},
      {{"x", "F1", "PgDn", "Enter"}, 0, 3},
  };
  for (const MenuCase& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.keys));
    // Each case begins with a new settings table and a restarted program, so no value, screen or
    // beep carries over from the case before.
    std::remove(db_file().c_str());
    restart();
    make_settings_table(SettingsValues{});  // mouse and RAMdisk off: no further entries
    decline();
    press_keys(c.keys);
    // One Enter finishes each screen, so the item for all settings needs eleven.
    for (int i = 0; i < (c.screen == kAll ? 11 : 1); ++i) press("Enter");
    accept();
    ASSERT_EQ(run(), 0);

    EXPECT_EQ(backend().beeps(), c.beeps);
    // The first screen after the menu is the one chosen.
    const int menu = index_of_screen_with(4, 20, " H. Help System");
    ASSERT_GE(menu, 0);
    int first_screen = -1;
    // Starts past the last screen, so that the first heading found is already earlier. The loop
    // looks for the heading that appears soonest, not the first one in the list, which would hide
    // a wrong screen shown before the right one.
    int earliest = static_cast<int>(screens().size());
    for (int s = 0; s < 11; ++s) {
      const int at = index_of_screen_with(1, 2, kHeadings[s], menu);
      if (at >= 0 && at < earliest) {
        earliest = at;
        first_screen = s;
      }
    }
    EXPECT_EQ(first_screen, c.screen == kAll ? 0 : c.screen);
    if (c.screen == kAll) {
      // The eleven screens follow one another in the order of the menu.
      int previous = menu;
      for (const char* heading : kHeadings) {
        // The search begins after the previous heading's screen, so a heading that is missing or
        // out of order fails here.
        const int at = index_of_screen_with(1, 2, heading, previous + 1);
        EXPECT_GT(at, previous) << heading;
        previous = at;
      }
    }
  }
}

TEST_F(ChangeSettingsMenuTest, DownFromTheLastPathItemSkipsTheEmptyRow) {
  make_settings_table(SettingsValues{});
  decline();
  type("5");  // through the TIRVEKHP screen to the menu again
  press("Enter");
  decline();
  // The bar starts on row 0: ten Downs bring it to row 10 and the eleventh passes over the empty
  // row 11 to row 12. The Up that follows must skip the same row on the way back.
  for (int i = 0; i < 11; ++i) press("Down");
  press("Up");
  press("Enter");  // back on " 5. Path for TIRVEKHP"
  press("Enter");
  accept();
  ASSERT_EQ(run(), 0);
  // The screen before the last Down: the bar on " 5. Path for TIRVEKHP" (screen row 14).
  const int second_menu =
      index_of_screen_with(4, 20, " H. Help System", index_of_screen_with(1, 2, "TIRVEKHP") + 1);
  ASSERT_GE(second_menu, 0);
  // Each key that moves the bar adds one screen, so second_menu + 10 is the picture after ten
  // Downs and + 11 the one after the last.
  const Snapshot& on_path5 = screens()[second_menu + 10];
  EXPECT_TRUE(has_attribute(on_path5, 14, 20, 21, 112));
  const Snapshot& after_down = screens()[second_menu + 11];
  EXPECT_TRUE(has_attribute(after_down, 14, 20, 21, 7));
  // Screen row 15 is the empty menu row 11, which must not take the bar's attribute; the bar is on
  // screen row 16, menu row 12.
  EXPECT_TRUE(has_attribute(after_down, 15, 20, 23, 7));
  EXPECT_TRUE(has_attribute(after_down, 16, 20, 23, 112));
  // Up gives screen + 12 and Enter gives + 13, which must be the TIRVEKHP screen, as the bar went
  // back to its item.
  EXPECT_EQ(index_of_screen_with(1, 2, "TIRVEKHP DRIVE and PATH", second_menu), second_menu + 13);
}

}  // namespace
