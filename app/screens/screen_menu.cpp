/*
 * Carries one menu at a time through the global current_menu: it is opened, given its items, shown
 * and then read, in that order. Reading ends the menu's life, so another one starts with
 * open_screen_menu again.
 */
#include "app/screens/screen_menu.h"

#include "app/screens/error_exit.h"
#include "app/screens/menu_key_table.h"

void open_screen_menu(int16_t rows, int16_t columns, int line) {
  menu_set_key_table(kMenuKeyTable);
  current_menu = checked(menu_create(rows, columns, kAttributeNormal, kAttributeInverse,
                                     kAttributeNormal, kAttributeNormal),
                         line);
}

void add_screen_menu_item(MenuPosition at, int16_t protected_flag, const char* text,
                          const char* keys, int line) {
  if (menu_add_item(current_menu, at.row, at.column, protected_flag, text, keys,
                    kMenuItemChooses) == nullptr) {
    program_error_exit(line);
  }
}

void show_screen_menu(MenuPosition at, int line) {
  // Only the position is set here; border_spec is used as it stands, so the caller fills it in
  // first.
  placement.row = at.row;
  placement.column = at.column;
  if (!menu_display(current_menu, &placement, &border_spec)) program_error_exit(line);
}

MenuPosition read_screen_menu(MenuPosition start) {
  MenuPosition taken = start;  // menu_read sets nothing when it fails
  int16_t out_character = 0;
  int16_t out_scan_code = 0;
  menu_read(current_menu, start.row, start.column, &taken.row, &taken.column, &out_character,
            &out_scan_code, kMenuReadOptions);
  current_menu = nullptr;  // menu_read has destroyed it
  return taken;
}
