// Where the kit says the hidden cursor rests: on the bar of the menu being read, on the
// cell an entry's next character goes to, on the current window's cursor; nowhere without
// a current window on the screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/pc.h"
#include "platform/testing/kit_test_support.h"

namespace {

// Arrow keys come with character 0 and are told apart by scan code alone; the last row is the end
// mark that a table needs.
constexpr MenuKeyBinding kKeyTable[] = {
    {0, 72, kMenuUp},      {0, 80, kMenuDown},  {0, 77, kMenuRight},       {0, 75, kMenuLeft},
    {13, 28, kMenuSelect}, {27, 1, kMenuAbort}, {255, 255, kMenuTableEnd},
};
constexpr BorderSpec kPlain = {kBorderDouble, 7, 0, "", "", 7, 7};
constexpr int16_t kNormal = 7;
// Black on light grey, 7 * 16 + 0. It must differ from kNormal, or no item could be recognised as
// the one under the bar.
constexpr int16_t kBar = 112;

// A screen cell, or none.
struct Where {
  bool set;
  int row;
  int column;
  int page = 0;
};
constexpr Where kNowhere = {false, 0, 0};

// Places are compared as text so that a failure reads plainly, and so that all unset targets are
// equal whatever their row and column hold.
std::string describe(const CursorTarget& target) {
  if (!target.set) return "nowhere";
  return "page " + std::to_string(target.page) + " (" + std::to_string(target.row) + ", " +
         std::to_string(target.column) + ")";
}

// Goes through a CursorTarget so that expected and actual places are put into words by the same
// code.
std::string describe(const Where& where) {
  CursorTarget target;
  target.set = where.set;
  target.page = static_cast<uint8_t>(where.page);
  target.row = static_cast<uint8_t>(where.row);
  target.column = static_cast<uint8_t>(where.column);
  return describe(target);
}

// A window of 3 x 20 with its interior at (row, 10) of page `page`, current.
Window* show_window(int16_t row, int16_t page = 0) {
  // A new window's cursor is at (0, 0), so until something moves it the expected place is (row,
  // 10) itself.
  Window* window = window_create(3, 20, kNormal);
  window_select(window);
  const Placement placement = {1, page, row, 10};
  window_display(window, &placement, &kPlain);
  return window;
}

// A one-row menu at (4, 48): the items are (column, text, protected), keys of one letter each.
struct Item {
  int16_t column;
  const char* text;
  int16_t is_protected;
};
Menu* show_menu(const std::vector<Item>& items, int16_t highlight = kBar,
                int16_t protected_attribute = kNormal) {
  // Has to come before menu_create, which fails with kKitNoKeyTable when no table was handed over.
  menu_set_key_table(kKeyTable);
  Menu* menu = menu_create(1, 29, kNormal, highlight, protected_attribute, kNormal);
  for (const Item& item : items) {
    menu_add_item(menu, 0, item.column, item.is_protected, item.text, "", kMenuItemChooses);
  }
  const Placement placement = {1, 0, 4, 48};
  menu_display(menu, &placement, &kPlain);
  return menu;
}

// With the menu's interior at column 48, YES starts at screen column 48 + 22 = 70 and NO at 48 +
// 26 = 74. The label is protected, so the bar never rests on it.
const std::vector<Item> kQuestion = {{1, "Current Settings OK:", 1}, {22, "YES", 0}, {26, "NO", 0}};

using CursorTargetTest = KitTest;

// After window operations, without a key read.
TEST_F(CursorTargetTest, FollowsTheCurrentWindowOnTheScreen) {
  const struct {
    const char* what;
    std::function<void()> run;
    Where where;
  } kCases[] = {
      {"no window", [] {}, kNowhere},
      {"current but not on the screen", [] { window_select(window_create(3, 20, kNormal)); },
       kNowhere},
      {"shown: its cursor", [] { show_window(5); }, {true, 5, 10}},
      {"on page 2", [] { show_window(5, 2); }, {true, 5, 10, 2}},
      {"a write moves the cursor",
       [] {
         show_window(5);
         // The text fills columns 2 to 4 of row 1 and leaves the cursor at column 5, which is (5 +
         // 1, 10 + 5) = (6, 15) on the screen.
         window_write(1, 2, 0, "abc", -1, -1, kWriteCursorAfter);
       },
       {true, 6, 15}},
      {"a write that leaves the cursor",
       [] {
         show_window(5);
         window_write(1, 2, 0, "abc", -1, -1, kWriteCursorStays);
       },
       {true, 5, 10}},
      {"removed, nothing below", [] { window_remove(show_window(5)); }, kNowhere},
      {"destroyed", [] { window_destroy(show_window(5)); }, kNowhere},
      {"removed, the window below becomes current",
       [] {
         show_window(15);
         window_remove(show_window(5));
       },
       {true, 15, 10}},
      {"selected, a window below is current again",
       [] {
         Window* below = show_window(15);
         show_window(5);
         window_select(below);
       },
       {true, 15, 10}},
      {"a menu before its reading: no bar yet",
       [] {
         show_window(15);
         // Displaying the menu makes its window current, but its items are still in attribute 7
         // until menu_read draws the bar. The window at row 15 is not used as a substitute.
         show_menu(kQuestion);
       },
       kNowhere},
      {"a menu read to its end: the window before is current again",
       [this] {
         show_window(15);
         // Leaves the cursor on the first cell written, (2, 3), so the place to return to is (15 +
         // 2, 10 + 3) = (17, 13) and not merely the window's corner.
         window_write(2, 3, 0, "x", -1, -1, kWriteCursorAtStart);
         Menu* menu = show_menu(kQuestion);
         backend.push_named("Enter");
         menu_read(menu, 0, 22, nullptr, nullptr, nullptr, nullptr, kMenuReadOptions);
       },
       {true, 17, 13}},
      {"a menu read and left on the screen: its bar",
       [this] {
         Menu* menu = show_menu(kQuestion);
         backend.push_named("Right");
         backend.push_named("Enter");
         // Options 0 neither remove nor destroy the menu, so the bar stays drawn on NO, where
         // Right took it from YES.
         menu_read(menu, 0, 22, nullptr, nullptr, nullptr, nullptr, 0);
       },
       {true, 4, 74}},
      {"an item drawn over the bar takes it away",
       [this] {
         Menu* menu = show_menu(kQuestion);
         backend.push_named("Enter");
         menu_read(menu, 0, 22, nullptr, nullptr, nullptr, nullptr, 0);
         // Drawing YES again puts its cells back in the window attribute. The menu is still
         // current and shown, but none of its items carries 112 now.
         menu_add_item(menu, 0, 22, 0, "YES", "", kMenuItemChooses);
       },
       kNowhere},
  };
  for (const auto& c : kCases) {
    pc_reset(&backend);
    c.run();
    EXPECT_EQ(describe(pc().cursor_target), describe(c.where)) << c.what;
  }
}

// At each key wait of a menu reading or an entry.
TEST_F(CursorTargetTest, RestsOnTheBarAndOnTheEntrysNextCell) {
  const struct {
    const char* what;
    std::vector<std::string> keys;
    std::function<void()> run;
    // One entry for each key, since the place is noted while the reader waits for that key: the
    // first entry is the place before any key has acted.
    std::vector<Where> at_each_wait;
  } kCases[] = {
      {"the question's bar, past its protected label",
       {"Right", "Right", "Enter"},
       [] {
         // The second Right wraps from NO to YES and passes over the label, giving columns 70, 74,
         // 70.
         menu_read(show_menu(kQuestion), 0, 22, nullptr, nullptr, nullptr, nullptr,
                   kMenuReadOptions);
       },
       {{true, 4, 70}, {true, 4, 74}, {true, 4, 70}}},
      {"a protected item drawn like the bar is no bar",
       {"Enter"},
       [] {
         // The label comes first in the list and its cells carry 112 too. If protected items
         // counted, the place would be column 48 + 1 = 49 instead of 74.
         menu_read(show_menu(kQuestion, kBar, kBar), 0, 26, nullptr, nullptr, nullptr, nullptr,
                   kMenuReadOptions);
       },
       {{true, 4, 74}}},
      {"an item without text has no cell of its own",
       {"Enter"},
       [] {
         Menu* menu = show_menu({{0, "", 0}, {3, "X", 0}});
         // Foreground 0 on background 7 gives 7 * 16 + 0 = 112. If the item's zero width were
         // ignored, the place would be column 48 instead of 48 + 3 = 51.
         window_write(0, 0, 1, " ", 0, 7, kWriteCursorStays);  // the empty item's cell in 112
         menu_read(menu, 0, 3, nullptr, nullptr, nullptr, nullptr, kMenuReadOptions);
       },
       {{true, 4, 51}}},
      {"a bar that looks like the window is no bar",
       {"Right", "Enter"},
       [] {
         // Highlight and window attribute are both 7, so every item would match. The menu can
         // still be read, which is why there are two waits, both without a place.
         menu_read(show_menu(kQuestion, kNormal), 0, 22, nullptr, nullptr, nullptr, nullptr,
                   kMenuReadOptions);
       },
       {kNowhere, kNowhere}},
      {"an entry: the cell the next character goes to",
       {"a", "b", "Backspace", "Enter"},
       [] {
         Window* window = show_window(5);
         // Six characters from column 2 leave the cursor at column 8, so the entry starts at
         // screen column 18. The letters take it to 19 and 20, and Backspace returns it to 19.
         window_write(1, 2, 0, "Name: ", -1, -1, kWriteCursorAfter);
         window_show_cursor(window);
         char buffer[10];
         window_read_string(buffer, sizeof buffer, nullptr);
       },
       {{true, 6, 18}, {true, 6, 19}, {true, 6, 20}, {true, 6, 19}}},
  };
  for (const auto& c : kCases) {
    // A new script for each case, so that its snapshots hold the waits of this case alone.
    ScriptedBackend script;
    pc_reset(&script);
    for (const std::string& key : c.keys) {
      // A string of one character is typed as text; a longer one is the name of a key.
      key.size() == 1 ? script.push_text(key) : script.push_named(key);
    }
    c.run();
    std::vector<std::string> seen;
    for (const Snapshot& shot : script.snapshots()) seen.push_back(describe(shot.cursor_target));
    std::vector<std::string> expected;
    for (const Where& where : c.at_each_wait) expected.push_back(describe(where));
    // Comparing whole lists also catches a wait too many or too few.
    EXPECT_EQ(seen, expected) << c.what;
  }
  // Each script ends with its pass of the loop, so the PC is handed back to the fixture's backend,
  // which outlives the test body.
  pc_reset(&backend);
}

}  // namespace
