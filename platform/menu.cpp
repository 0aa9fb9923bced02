// Lightbar menus.
#include "platform/kit.h"
#include "platform/kit_state.h"

void menu_set_key_table(const MenuKeyBinding* table) { kit().key_table = table; }

Menu* menu_create(int16_t rows, int16_t columns, int16_t window_attribute,
                  int16_t highlight_attribute, int16_t protected_attribute,
                  int16_t fourth_attribute) {
  (void)rows;
  (void)columns;
  (void)window_attribute;
  (void)highlight_attribute;
  (void)protected_attribute;
  (void)fourth_attribute;
  return kit_fail(kKitNoMemory);
}

Menu* menu_add_item(Menu* menu, int16_t row, int16_t column, int16_t protected_flag,
                    const char* text, const char* keys, int16_t how) {
  (void)menu;
  (void)row;
  (void)column;
  (void)protected_flag;
  (void)text;
  (void)keys;
  (void)how;
  return kit_fail(kKitBadHandle);
}

Menu* menu_display(Menu* menu, const Placement* placement, const BorderSpec* border) {
  (void)menu;
  (void)placement;
  (void)border;
  return kit_fail(kKitBadHandle);
}

int16_t menu_read(Menu* menu, int16_t start_row, int16_t start_column, int16_t* out_row,
                  int16_t* out_column, int16_t* out_character, int16_t* out_scan_code,
                  int16_t options) {
  (void)menu;
  (void)start_row;
  (void)start_column;
  (void)out_row;
  (void)out_column;
  (void)out_character;
  (void)out_scan_code;
  (void)options;
  kit_errno = kKitBadHandle;
  return kKitBadHandle;
}
