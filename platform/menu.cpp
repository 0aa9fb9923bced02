// Lightbar menus: a window of items, a bar over one of them, moved by the key table.
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/cursor_target.h"
#include "platform/hardware_cursor.h"
#include "platform/keyboard_layout.h"
#include "platform/kit.h"
#include "platform/kit_input.h"
#include "platform/kit_state.h"
#include "platform/menu_keys.h"
#include "platform/menu_mouse.h"
#include "platform/menu_navigation.h"
#include "platform/window_stack.h"

namespace {

void paint_item(Menu* menu, const MenuItem& item, uint8_t attribute) {
  Window* window = menu->window;
  for (int16_t i = 0; i < item.width; ++i) {
    const int16_t column = static_cast<int16_t>(item.column + i);
    window->cell(item.row, column).attribute = attribute;
    window_stack_show_cell(window, item.row, column);
  }
}

void show_bar(Menu* menu, int item, bool on) {
  const MenuItem& it = menu->items[static_cast<size_t>(item)];
  paint_item(menu, it, on ? menu->highlight_attribute : menu->window_attribute);
  // A move takes the bar off one item and puts it on the next: the place follows the bar
  // once it stands again.
  if (on) cursor_target_update();
}

// The item whose keys hold the key typed. An item key is the character together with the
// scan code of the main-keyboard key that types it, so the same character from another
// key (the numeric keypad) does not choose the item.
int item_for_key(const Menu* menu, uint8_t character, uint8_t scan_code) {
  if (character == 0) return kNoItem;
  for (size_t i = 0; i < menu->items.size(); ++i) {
    const MenuItem& item = menu->items[i];
    if (item.is_protected || item.keys.find(static_cast<char>(character)) == std::string::npos) {
      continue;
    }
    const uint8_t key_scan_code = keyboard_scan_code(character);
    if (key_scan_code == 0 || key_scan_code == scan_code) return static_cast<int>(i);
  }
  return kNoItem;
}

// What one key or mouse press asks of the menu: an item chosen, or a menu action (0 for
// none). A press that asks nothing is silent; a key that does beeps.
struct MenuStep {
  int item = kNoItem;
  int16_t action = 0;
  bool silent = false;
};

MenuStep menu_step(const Menu* menu, const KitInput& input) {
  if (input.is_press) {
    if (input.press.action == MouseAction::kClick) {
      return {menu_item_at(menu, input.press.row, input.press.column), 0, true};
    }
    return {kNoItem, menu_wheel_action(input.press.action), true};
  }
  const int item = item_for_key(menu, input.character, input.scan_code);
  if (item != kNoItem) return {item, 0, false};
  return {kNoItem, menu_key_action(menu->key_table, input.character, input.scan_code), false};
}

void move_bar(Menu* menu, int* bar, int next) {
  show_bar(menu, *bar, false);
  *bar = next;
  show_bar(menu, *bar, true);
}

// Runs the bar from `bar` until the reading ends; returns the result of menu_read and
// leaves the bar's item in *bar and the last key in *character and *scan_code (0 and 0
// after a click).
int16_t run_bar(Menu* menu, int* bar, uint8_t* character, uint8_t* scan_code, int16_t options) {
  show_bar(menu, *bar, true);
  for (;;) {
    const KitInput input = kit_read_input();
    *character = input.character;
    *scan_code = input.scan_code;
    const MenuStep step = menu_step(menu, input);
    if (step.item != kNoItem) {
      move_bar(menu, bar, step.item);
      return 0;
    }
    switch (step.action) {
      case kMenuSelect:
        return 0;
      case kMenuAbort:
        return kMenuReadAborted;
      case kMenuUp:
      case kMenuDown:
      case kMenuRight:
      case kMenuLeft:
      case kMenuNext:
      case kMenuPrevious:
      case kMenuFirst:
      case kMenuLast:
        move_bar(menu, bar, menu_move(menu->items, *bar, step.action));
        break;
      default:
        if ((options & kMenuReadBeep) != 0 && !step.silent) pc_beep();
        break;
    }
  }
}

}  // namespace

void menu_set_key_table(const MenuKeyBinding* table) { kit().key_table = table; }

Menu* menu_create(int16_t rows, int16_t columns, int16_t window_attribute,
                  int16_t highlight_attribute, int16_t protected_attribute,
                  int16_t fourth_attribute) {
  if (kit().key_table == nullptr) return kit_fail(kKitNoKeyTable);
  Menu* menu = new (std::nothrow) Menu;
  if (menu == nullptr) return kit_fail(kKitNoMemory);
  menu->window = kit_new_window(rows, columns, window_attribute);
  if (menu->window == nullptr) {
    delete menu;
    return nullptr;  // kit_errno set by kit_new_window
  }
  menu->window->hide_cursor = true;
  menu->window->menu = menu;
  menu->window_attribute = static_cast<uint8_t>(window_attribute);
  menu->highlight_attribute = static_cast<uint8_t>(highlight_attribute);
  menu->protected_attribute = static_cast<uint8_t>(protected_attribute);
  menu->fourth_attribute = static_cast<uint8_t>(fourth_attribute);
  menu->key_table = kit().key_table;
  kit().menus.push_back(menu);
  return menu;
}

Menu* menu_add_item(Menu* menu, int16_t row, int16_t column, int16_t protected_flag,
                    const char* text, const char* keys, int16_t how) {
  (void)how;  // every item chooses at once (kMenuItemChooses)
  if (!kit_menu_alive(menu)) return kit_fail(kKitBadHandle);
  Window* window = menu->window;
  if (row < 0 || row >= window->rows || column < 0 || column >= window->columns) {
    return kit_fail(kKitBadItem);
  }
  if (text == nullptr) return kit_fail(kKitBadArgument);
  MenuItem item;
  item.row = row;
  item.column = column;
  item.width = static_cast<int16_t>(strnlen(text, static_cast<size_t>(window->columns - column)));
  item.is_protected = protected_flag != 0;
  item.keys = keys == nullptr ? "" : keys;
  const uint8_t attribute = item.is_protected ? menu->protected_attribute : menu->window_attribute;
  for (int16_t i = 0; i < item.width; ++i) {
    const int16_t c = static_cast<int16_t>(column + i);
    window->cell(row, c) = Cell{static_cast<uint8_t>(text[i]), attribute};
    window_stack_show_cell(window, row, c);
  }
  menu->items.push_back(std::move(item));
  cursor_target_update();
  return menu;
}

Menu* menu_display(Menu* menu, const Placement* placement, const BorderSpec* border) {
  if (!kit_menu_alive(menu)) return kit_fail(kKitBadHandle);
  Window* previous = kit().current;
  const int16_t error = window_stack_display(menu->window, placement, border);
  if (error != 0) return kit_fail(static_cast<KitError>(error));
  if (previous != menu->window) menu->previous_current = previous;
  kit().current = menu->window;
  hardware_cursor_follow(menu->window);
  cursor_target_update();
  return menu;
}

int16_t menu_read(Menu* menu, int16_t start_row, int16_t start_column, int16_t* out_row,
                  int16_t* out_column, int16_t* out_character, int16_t* out_scan_code,
                  int16_t options) {
  if (!kit_menu_alive(menu)) {
    kit_errno = kKitBadHandle;
    return kKitBadHandle;
  }
  int16_t result = kKitNoItem;
  int bar = menu_start_item(menu->items, start_row, start_column);
  if (bar == kNoItem) {
    kit_errno = kKitNoItem;
  } else {
    uint8_t character = 0;
    uint8_t scan_code = 0;
    result = run_bar(menu, &bar, &character, &scan_code, options);
    const MenuItem& item = menu->items[static_cast<size_t>(bar)];
    if (out_row != nullptr) *out_row = item.row;
    if (out_column != nullptr) *out_column = item.column;
    if (out_character != nullptr) *out_character = character;
    if (out_scan_code != nullptr) *out_scan_code = scan_code;
  }

  Window* previous = menu->previous_current;
  if ((options & kMenuReadRemove) != 0 && menu->window->shown) {
    window_stack_remove(menu->window);
    if (kit_window_alive(previous)) {
      kit().current = previous;
      hardware_cursor_follow(previous);
    }
  }
  if ((options & kMenuReadDestroy) != 0) {
    window_stack_remove(menu->window);
    kit_delete_menu(menu);
    if (kit_window_alive(previous)) {
      kit().current = previous;
      hardware_cursor_follow(previous);
    }
  }
  cursor_target_update();
  return result;
}
