/*
 * Runs whole menus through the kit's public calls: build and display a menu, script the keys or
 * mouse presses, read it, then check the item, the key reported, the beeps and the screen cells.
 * Reading with kMenuReadOptions takes the menu away, so a fresh one is built for the next read.
 * Tests that loop over cases attach a ScriptedBackend local to each pass, which keeps beeps and
 * snapshots separate, and attach the fixture's backend again at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/pc.h"
#include "platform/testing/kit_test_support.h"

namespace {

// The program's key bindings.
constexpr MenuKeyBinding kKeyTable[] = {
    {0, 72, kMenuUp},      {0, 80, kMenuDown},  {0, 77, kMenuRight},       {0, 75, kMenuLeft},
    {0, 71, kMenuFirst},   {0, 79, kMenuLast},  {9, 15, kMenuNext},        {0, 15, kMenuPrevious},
    {13, 28, kMenuSelect}, {27, 1, kMenuAbort}, {255, 255, kMenuTableEnd},
};

constexpr BorderSpec kTitled = {kBorderDouble | kBorderTopTitle, 7, 0, "Change Settings", "", 7, 7};
constexpr BorderSpec kPlain = {kBorderDouble, 7, 0, "", "", 7, 7};

struct ItemRow {
  int16_t row;
  const char* text;
  const char* keys;
};

// Row 11 stays empty so that movements and clicks have a gap to deal with. The text of A is 23
// cells, exactly the window's width, while H has 15 and R has 11, so the bars and the clickable
// cells differ in length.
constexpr ItemRow kSettingsItems[] = {
    {0, " H. Help System", "Hh"},
    {1, " E. Error Checking", "Ee"},
    {2, " P. Program Size", "Pp"},
    {3, " D. Display Type", "Dd"},
    {4, " M. Mouse", "Mm"},
    {5, " R. RAMdisk", "Rr"},
    {6, " 1. Path for TIRVEKMN", "1"},
    {7, " 2. Path for TIRVEKLN", "2"},
    {8, " 3. Path for TIRVEKHK", "3"},
    {9, " 4. Path for TIRVEKCK", "4"},
    {10, " 5. Path for TIRVEKHP", "5"},
    {12, " A. Change ALL Settings", "Aa"},
};

// The settings menu: 14 x 23 at row 4, column 20.
Menu* show_settings_menu() {
  // The table has to be set before menu_create, which fails with kKitNoKeyTable when there is
  // none.
  menu_set_key_table(kKeyTable);
  Menu* menu = menu_create(14, 23, 7, 112, 7, 7);
  for (const ItemRow& item : kSettingsItems) {
    EXPECT_EQ(menu_add_item(menu, item.row, 0, 0, item.text, item.keys, kMenuItemChooses), menu);
  }
  const Placement placement = {1, 0, 4, 20};
  EXPECT_EQ(menu_display(menu, &placement, &kTitled), menu);
  return menu;
}

// A yes/no question: protected label, YES at column 22, NO at column 26; 1 x 29 at (4, 48).
Menu* show_question() {
  menu_set_key_table(kKeyTable);
  Menu* menu = menu_create(1, 29, 7, 112, 7, 7);
  menu_add_item(menu, 0, 1, 1, "Current Settings OK:", "", kMenuItemChooses);
  menu_add_item(menu, 0, 22, 0, "YES", "YyEeSs", kMenuItemChooses);
  menu_add_item(menu, 0, 26, 0, "NO", "NnOo", kMenuItemChooses);
  // The first cell inside the border is screen cell (4, 48), so the label lies at columns 49 to
  // 68, YES at 70 to 72 and NO at 74 to 75.
  const Placement placement = {1, 0, 4, 48};
  EXPECT_EQ(menu_display(menu, &placement, &kPlain), menu);
  return menu;
}

// A string of one character is typed as text; a longer one is a key name, two of which are spelled
// out here as raw character and scan code.
void push_script(ScriptedBackend& backend, const std::vector<std::string>& script) {
  for (const std::string& key : script) {
    if (key.size() == 1) {
      backend.push_text(key);
    } else if (key == "Keypad1") {
      // Scan code 79 is bound to kMenuLast only with character 0, and this key is expected to beep
      // rather than choose item 1, although the character matches.
      backend.push_key('1', 79);  // the digit from the numeric keypad
    } else if (key == "AltH") {
      backend.push_key(0, 35);
    } else {
      backend.push_named(key);
    }
  }
}

using MenuTest = KitTest;

// Mouse presses typed ahead, as the backend puts them among the keys.
void press_mouse(MouseAction action, uint8_t row = 0, uint8_t column = 0) {
  // The press enters the buffer at once, so the reader meets it before the scripted keys, even
  // those pushed earlier.
  pc().keys.push_mouse(MousePress{action, row, column});
}

// A click on an item's cells chooses it as its key would; a click on the border, on a row
// or cell of no item, or beside the menu does nothing, without a beep.
TEST_F(MenuTest, AClickChoosesTheItemUnderIt) {
  // Screen row 9 is item row 5, R, whose 11 cells are columns 20 to 30: column 30 hits and 31
  // misses. Row 15 is the empty row 11; rows 3 and 18 and columns 19 and 43 are the border.
  const struct {
    uint8_t row;
    uint8_t column;
    int16_t chosen;  // the item row chosen, or -1: the click does nothing (Enter then takes H)
  } kCases[] = {
      {9, 20, 5},  {9, 30, 5},  {4, 34, 0},   {16, 42, 12}, {10, 40, 6}, {9, 31, -1},  {15, 25, -1},
      {3, 25, -1}, {9, 19, -1}, {18, 30, -1}, {9, 43, -1},  {0, 0, -1},  {24, 79, -1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
    ScriptedBackend script;
    pc_reset(&script);
    push_script(script, {"Enter"});
    Menu* menu = show_settings_menu();
    press_mouse(MouseAction::kClick, c.row, c.column);
    int16_t row = -1, column = -1, character = -1, scan_code = -1;
    // No item is in column 20, so the bar starts on the first item of row 0, which is H.
    EXPECT_EQ(menu_read(menu, 0, 20, &row, &column, &character, &scan_code, kMenuReadOptions), 0);
    EXPECT_EQ(row, c.chosen < 0 ? 0 : c.chosen);
    // A click that chooses reports the key (0, 0), while an ignored one leaves Enter to report
    // (13, 28). This tells a click on H from an ignored click, since both end on row 0.
    EXPECT_EQ(character, c.chosen < 0 ? 13 : 0);
    EXPECT_EQ(scan_code, c.chosen < 0 ? 28 : 0);
    EXPECT_EQ(script.beeps(), 0);
  }
  // The last script is gone with its loop pass, so the machine must not keep pointing at it.
  pc_reset(&backend);
}

// The wheel moves the bar as Up and Down do, one item a notch; at a question it has nowhere
// to go. A click on the question's label does nothing; one on NO answers NO.
TEST_F(MenuTest, TheWheelMovesTheBarAndAQuestionTakesAClick) {
  // Three Enters serve four readings, because the last one ends with the click on NO.
  push_script(backend, {"Enter", "Enter", "Enter"});
  Menu* menu = show_settings_menu();
  for (int i = 0; i < 3; ++i) press_mouse(MouseAction::kWheelDown);
  int16_t row = -1, column = -1;
  menu_read(menu, 0, 20, &row, &column, nullptr, nullptr, kMenuReadOptions);
  EXPECT_EQ(row, 3);
  menu = show_settings_menu();
  press_mouse(MouseAction::kWheelUp);
  menu_read(menu, 0, 20, &row, &column, nullptr, nullptr, kMenuReadOptions);
  EXPECT_EQ(row, 12);
  menu = show_question();
  press_mouse(MouseAction::kWheelDown);
  press_mouse(MouseAction::kWheelUp);
  menu_read(menu, 0, 22, &row, &column, nullptr, nullptr, kMenuReadOptions);
  EXPECT_EQ(column, 22);  // still YES
  menu = show_question();
  press_mouse(MouseAction::kClick, 4, 50);  // the label, protected
  press_mouse(MouseAction::kClick, 4, 75);  // NO
  menu_read(menu, 0, 22, &row, &column, nullptr, nullptr, kMenuReadOptions);
  EXPECT_EQ(column, 26);
  EXPECT_EQ(backend.beeps(), 0);
}

// A menu that another window covers takes no click, even where its item shows.
TEST_F(MenuTest, ACoveredMenuTakesNoClick) {
  push_script(backend, {"Enter"});
  Menu* menu = show_settings_menu();
  Window* over = window_create(1, 5, 7);
  // The window lies clear of the menu, whose border ends at row 18, so the click is refused
  // because the menu is no longer on top, not because its cell is hidden.
  const Placement placement = {1, 0, 22, 1};
  ASSERT_EQ(window_display(over, &placement, nullptr), over);
  press_mouse(MouseAction::kClick, 9, 20);
  int16_t row = -1, column = -1;
  menu_read(menu, 0, 20, &row, &column, nullptr, nullptr, kMenuReadOptions);
  EXPECT_EQ(row, 0);
  window_destroy(over);
}

// A key with no meaning beeps and leaves the bar where it is, so the last case counts five beeps
// and still ends on H. Tab, Tab, ShiftTab goes through rows 1 and 2 and back to 1; Up, Up wraps to
// 12 and then steps over the empty row to 10.
TEST_F(MenuTest, KeysMoveTheBarAndEndTheReading) {
  struct Case {
    std::vector<std::string> keys;
    int16_t result;
    int16_t row;  // of the item under the bar at the end
    int beeps;
    int16_t character;
    int16_t scan_code;
  } const kCases[] = {
      {{"Enter"}, 0, 0, 0, 13, 28},
      {{"Esc"}, kMenuReadAborted, 0, 0, 27, 1},
      {{"Down", "Esc"}, kMenuReadAborted, 1, 0, 27, 1},
      {{"e"}, 0, 1, 0, 'e', 18},
      {{"E"}, 0, 1, 0, 'E', 18},
      {{"a"}, 0, 12, 0, 'a', 30},
      {{"A"}, 0, 12, 0, 'A', 30},
      {{"3"}, 0, 8, 0, '3', 4},
      {{"Up", "Enter"}, 0, 12, 0, 13, 28},
      {{"Up", "Up", "Enter"}, 0, 10, 0, 13, 28},
      {{"End", "Down", "Enter"}, 0, 0, 0, 13, 28},
      {{"End", "Home", "Enter"}, 0, 0, 0, 13, 28},
      {{"Tab", "Tab", "ShiftTab", "Enter"}, 0, 1, 0, 13, 28},
      {{"ShiftTab", "Enter"}, 0, 12, 0, 13, 28},
      {{"Left", "Right", "Enter"}, 0, 0, 0, 13, 28},
      {{"Keypad1", "AltH", "x", "F1", "PgDn", "Enter"}, 0, 0, 5, 13, 28},
  };
  for (const Case& c : kCases) {
    ScriptedBackend script;
    pc_reset(&script);
    push_script(script, c.keys);
    Menu* menu = show_settings_menu();
    int16_t row = -1, column = -1, character = -1, scan_code = -1;
    const int16_t result =
        menu_read(menu, 0, 20, &row, &column, &character, &scan_code, kMenuReadOptions);
    std::string what;
    for (const std::string& key : c.keys) what += key + " ";
    EXPECT_EQ(result, c.result) << what;
    EXPECT_EQ(row, c.row) << what;
    EXPECT_EQ(column, 0) << what;
    EXPECT_EQ(script.beeps(), c.beeps) << what;
    EXPECT_EQ(character, c.character) << what;
    EXPECT_EQ(scan_code, c.scan_code) << what;
  }
  pc_reset(&backend);
}

TEST_F(MenuTest, TheBarAsShownWhileReading) {
  push_script(backend, {"Down", "Down", "Enter"});
  Menu* menu = show_settings_menu();
  int16_t row = -1, column = -1;
  menu_read(menu, 0, 20, &row, &column, nullptr, nullptr, kMenuReadOptions);
  // One snapshot is taken for each key waited for, so index 0 shows the menu before the first Down
  // and index 2 after the second.
  ASSERT_EQ(backend.snapshots().size(), 3u);
  const Snapshot& first = backend.snapshots()[0];
  // Columns 19 to 43 are the 23 inner cells and both borders; the title of 15 cells leaves four
  // border cells on each side.
  EXPECT_EQ(first.text(3, 19, 25), cp437("╔════Change Settings════╗"));
  EXPECT_EQ(first.text(4, 19, 25), cp437("║ H. Help System        ║"));
  EXPECT_EQ(first.text(16, 19, 25), cp437("║ A. Change ALL Settings║"));
  EXPECT_EQ(first.text(15, 19, 25), cp437("║                       ║"));
  EXPECT_FALSE(first.cursor_visible);
  // The bar covers the item's text, not the rest of the row.
  for (int column = 20; column < 43; ++column) {
    EXPECT_EQ(first.attribute(4, column), column < 35 ? 112 : 7) << column;
    EXPECT_EQ(first.attribute(5, column), 7) << column;
  }
  const Snapshot& third = backend.snapshots()[2];
  EXPECT_EQ(third.attribute(4, 20), 7);
  EXPECT_EQ(third.attribute(5, 20), 7);
  EXPECT_EQ(third.attribute(6, 20), 112);
  EXPECT_EQ(third.attribute(6, 35), 112);  // " P. Program Size" is 16 cells
  EXPECT_EQ(third.attribute(6, 36), 7);
  EXPECT_EQ(row, 2);
}

// The bar has only YES and NO to rest on, so Right from NO wraps past the label to YES, and Home
// goes to YES although the label was added first.
TEST_F(MenuTest, QuestionKeepsItsLabelOutOfTheBar) {
  struct Case {
    int16_t start_column;
    std::vector<std::string> keys;
    int16_t column;
    int beeps;
  } const kCases[] = {
      {22, {"Enter"}, 22, 0},
      {26, {"Esc"}, 26, 0},
      {22, {"o"}, 26, 0},
      {26, {"s"}, 22, 0},
      {22, {"Right", "Enter"}, 26, 0},
      {26, {"Right", "Enter"}, 22, 0},
      {22, {"Left", "Enter"}, 26, 0},
      {22, {"Tab", "Tab", "Enter"}, 22, 0},
      {26, {"Home", "Enter"}, 22, 0},
      {22, {"End", "Enter"}, 26, 0},
      {22, {"Up", "Down", "Enter"}, 22, 0},
      {22, {"C", "1", "Enter"}, 22, 2},  // 'C' is in "Current Settings OK:" but that is protected
  };
  for (const Case& c : kCases) {
    ScriptedBackend script;
    pc_reset(&script);
    push_script(script, c.keys);
    Menu* menu = show_question();
    int16_t row = -1, column = -1;
    menu_read(menu, 0, c.start_column, &row, &column, nullptr, nullptr, kMenuReadOptions);
    EXPECT_EQ(column, c.column) << c.keys[0];
    EXPECT_EQ(script.beeps(), c.beeps) << c.keys[0];
    // The label fills columns 49 to 68, and the bar must not touch it in a single snapshot of the
    // reading.
    for (const Snapshot& shot : script.snapshots()) {
      for (int cell = 49; cell < 69; ++cell) ASSERT_EQ(shot.attribute(4, cell), 7) << cell;
    }
  }
  pc_reset(&backend);
}

TEST_F(MenuTest, ReadingEndsWithTheMenuGoneAndThePreviousWindowCurrent) {
  fill_screen_with_pattern();
  Window* summary = window_create(23, 78, 7);
  window_select(summary);
  window_set_option(summary, kOptionHideCursor, 1);
  window_write(3, 40, 0, "under the question", -1, -1, kWriteCursorStays);
  const Placement whole = {1, 0, 1, 1};
  window_display(summary, &whole, &kPlain);
  const std::string row4 = screen_text(4, 0, 80);
  const std::string row5 = screen_text(5, 0, 80);

  backend.push_named("Enter");
  Menu* menu = show_question();
  // Shows that the question really covered the row; otherwise the comparison after the reading
  // would prove nothing.
  EXPECT_NE(screen_text(4, 0, 80), row4);
  int16_t row = -1, column = -1;
  EXPECT_EQ(menu_read(menu, 0, 22, &row, &column, nullptr, nullptr, kMenuReadOptions), 0);
  EXPECT_EQ(screen_text(4, 0, 80), row4);
  EXPECT_EQ(screen_text(5, 0, 80), row5);
  EXPECT_EQ(window_cursor(nullptr, nullptr), summary);
  // The hidden cursor is the summary window's option, in force again once that window is current.
  EXPECT_FALSE(backend.take_snapshot(pc()).cursor_visible);
  EXPECT_EQ(menu_add_item(menu, 0, 0, 0, "x", "", kMenuItemChooses), nullptr);  // dead
  EXPECT_EQ(kit_errno, kKitBadHandle);
  EXPECT_EQ(menu_read(menu, 0, 0, &row, &column, nullptr, nullptr, kMenuReadOptions),
            kKitBadHandle);
}

TEST_F(MenuTest, AMenuWithNothingToChooseFailsButStillLeaves) {
  fill_screen_with_pattern();
  const std::string row4 = screen_text(4, 0, 80);
  menu_set_key_table(kKeyTable);
  Menu* menu = menu_create(1, 29, 7, 112, 7, 7);
  menu_add_item(menu, 0, 1, 1, "Label only", "", kMenuItemChooses);
  const Placement placement = {1, 0, 4, 48};
  menu_display(menu, &placement, &kPlain);
  int16_t row = -1, column = -1;
  // No key is scripted, so the reading has to fail before it waits for one.
  EXPECT_EQ(menu_read(menu, 0, 1, &row, &column, nullptr, nullptr, kMenuReadOptions), kKitNoItem);
  EXPECT_EQ(kit_errno, kKitNoItem);
  EXPECT_EQ(row, -1);
  EXPECT_EQ(screen_text(4, 0, 80), row4);
  EXPECT_EQ(menu_display(menu, &placement, &kPlain), nullptr);
  EXPECT_EQ(backend.beeps(), 0);
}

TEST_F(MenuTest, CreatingAndFillingFailures) {
  EXPECT_EQ(menu_create(1, 10, 7, 112, 7, 7), nullptr);
  EXPECT_EQ(kit_errno, kKitNoKeyTable);
  menu_set_key_table(kKeyTable);
  EXPECT_EQ(menu_create(0, 10, 7, 112, 7, 7), nullptr);
  EXPECT_EQ(kit_errno, kKitBadSize);
  EXPECT_EQ(menu_create(1, 81, 7, 112, 7, 7), nullptr);
  EXPECT_EQ(kit_errno, kKitBadSize);

  Menu* menu = menu_create(2, 6, 7, 112, 7, 7);
  ASSERT_NE(menu, nullptr);
  // Rows run from 0 to 1 and columns from 0 to 5, so row 2 here and column 6 below are the first
  // ones outside.
  EXPECT_EQ(menu_add_item(menu, 2, 0, 0, "x", "", kMenuItemChooses), nullptr);
  EXPECT_EQ(kit_errno, kKitBadItem);
  EXPECT_EQ(menu_add_item(menu, 0, 6, 0, "x", "", kMenuItemChooses), nullptr);
  EXPECT_EQ(kit_errno, kKitBadItem);
  EXPECT_EQ(menu_add_item(nullptr, 0, 0, 0, "x", "", kMenuItemChooses), nullptr);
  EXPECT_EQ(kit_errno, kKitBadHandle);

  // An item's text is cut at the window's right edge, and so is its bar.
  EXPECT_EQ(menu_add_item(menu, 1, 3, 0, "longer", "l", kMenuItemChooses), menu);
  // Inner cell (1, 3) is screen cell (2, 4), so only "lon" fits in columns 4 to 6 before the
  // border at 7.
  const Placement placement = {1, 0, 1, 1};
  EXPECT_EQ(menu_display(menu, &placement, &kPlain), menu);
  EXPECT_EQ(screen_text(2, 0, 8), cp437("║   lon║"));
  // The menu's window goes only with its menu.
  EXPECT_NE(window_destroy(window_cursor(nullptr, nullptr)), 0);
  EXPECT_EQ(kit_errno, kKitBadHandle);
  backend.push_text("l");
  int16_t row = -1, column = -1;
  menu_read(menu, 1, 3, &row, &column, nullptr, nullptr, 0);  // stays on the screen
  EXPECT_EQ(screen_attribute(2, 4), 112);
  EXPECT_EQ(screen_attribute(2, 6), 112);
  EXPECT_EQ(screen_attribute(2, 7), 7);  // the border
  EXPECT_EQ(screen_text(2, 0, 8), cp437("║   lon║"));
}

}  // namespace
