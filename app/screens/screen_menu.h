// The menus of the screens (the Change Settings menu and the YES/NO question), made,
// shown and read the same way by each. A failure ends the program with the Program Error
// report of the line on which the screen calls the helper (the default argument), so that
// each screen's call still reports its own line.
#ifndef KRONDAL_APP_SCREENS_SCREEN_MENU_H_
#define KRONDAL_APP_SCREENS_SCREEN_MENU_H_

#include <cstdint>

#include "app/settings/app_state.h"

// An item the bar stops on, and one it passes over (a label).
constexpr int16_t kItemChoosable = 0;
constexpr int16_t kItemProtected = 1;

// A position in a menu's window.
struct MenuPosition {
  int16_t row;
  int16_t column;
};

// Hands the program's menu keys to the kit and creates current_menu, `rows` by `columns`
// cells of normal text with an inverse bar. The menu is not on the screen yet.
void open_screen_menu(int16_t rows, int16_t columns, int line = __builtin_LINE());

// Adds `text` to current_menu at `at`, chosen by the characters of `keys`; protected_flag
// is kItemChoosable or kItemProtected.
void add_screen_menu_item(MenuPosition at, int16_t protected_flag, const char* text,
                          const char* keys, int line = __builtin_LINE());

// Shows current_menu with its interior at `at` of the screen, inside border_spec.
void show_screen_menu(MenuPosition at, int line = __builtin_LINE());

// Reads current_menu with the bar starting at `start` (as menu_read places it) and gives
// the position of the item taken; a reading that fails gives `start`. The reading removes
// and destroys the menu: current_menu is null afterwards.
MenuPosition read_screen_menu(MenuPosition start);

#endif  // KRONDAL_APP_SCREENS_SCREEN_MENU_H_
