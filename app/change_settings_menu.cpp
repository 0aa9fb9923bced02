#include "app/change_settings_menu.h"

#include "app/app_state.h"
#include "app/error_exit.h"
#include "app/path_screens.h"
#include "app/yes_no_screens.h"

namespace {

constexpr int16_t kMenuRows = 14;
constexpr int16_t kMenuColumns = 23;
constexpr int16_t kMenuRow = 4;
constexpr int16_t kMenuColumn = 20;
constexpr int16_t kItemColumn = 0;
constexpr int16_t kChoosable = 0;
constexpr const char* kMenuTitle = "Change Settings";
// No item stands in this column, so the bar starts on the first item of row 0.
constexpr int16_t kStartRow = 0;
constexpr int16_t kStartColumn = 20;

void edit_tirvekmn_path() { edit_data_path(kDataFiles[0].stem, kDataFiles[0].field); }
void edit_tirvekln_path() { edit_data_path(kDataFiles[1].stem, kDataFiles[1].field); }
void edit_tirvekhk_path() { edit_data_path(kDataFiles[2].stem, kDataFiles[2].field); }
void edit_tirvekck_path() { edit_data_path(kDataFiles[3].stem, kDataFiles[3].field); }
void edit_tirvekhp_path() { edit_data_path(kDataFiles[4].stem, kDataFiles[4].field); }
void edit_all_settings();

struct MenuItem {
  int16_t row;
  const char* text;
  const char* keys;
  void (*run)();
};

// Rows 11 and 13 stay empty.
constexpr MenuItem kMenuItems[] = {
    {0, " H. Help System", "Hh", edit_help_system},
    {1, " E. Error Checking", "Ee", edit_error_checking},
    {2, " P. Program Size", "Pp", edit_program_size},
    {3, " D. Display Type", "Dd", edit_display_type},
    {4, " M. Mouse", "Mm", edit_mouse},
    {5, " R. RAMdisk", "Rr", edit_ramdisk},
    {6, " 1. Path for TIRVEKMN", "1", edit_tirvekmn_path},
    {7, " 2. Path for TIRVEKLN", "2", edit_tirvekln_path},
    {8, " 3. Path for TIRVEKHK", "3", edit_tirvekhk_path},
    {9, " 4. Path for TIRVEKCK", "4", edit_tirvekck_path},
    {10, " 5. Path for TIRVEKHP", "5", edit_tirvekhp_path},
    {12, " A. Change ALL Settings", "Aa", edit_all_settings},
};

// The eleven screens in the order of the menu.
void edit_all_settings() {
  for (const MenuItem& item : kMenuItems) {
    if (item.run != edit_all_settings) item.run();
  }
}

// Adds one item to the menu; a failure is reported with the caller's line.
void add_item(int line, const MenuItem& item) {
  if (menu_add_item(current_menu, item.row, kItemColumn, kChoosable, item.text, item.keys,
                    kMenuItemChooses) == nullptr) {
    program_error_exit(line);
  }
}

}  // namespace

void change_settings_menu() {
  border_spec.top_title = kMenuTitle;
  border_spec.type = kBorderTitled;

  menu_set_key_table(kMenuKeyTable);
  current_menu = checked(menu_create(kMenuRows, kMenuColumns, kAttributeNormal, kAttributeInverse,
                                     kAttributeNormal, kAttributeNormal));
  for (const MenuItem& item : kMenuItems) add_item(__LINE__, item);

  placement.row = kMenuRow;
  placement.column = kMenuColumn;
  if (!menu_display(current_menu, &placement, &border_spec)) program_error_exit(__LINE__);

  // A reading that fails leaves the position where the bar started.
  int16_t out_row = kStartRow;
  int16_t out_column = kItemColumn;
  int16_t out_character = 0;
  int16_t out_scan_code = 0;
  menu_read(current_menu, kStartRow, kStartColumn, &out_row, &out_column, &out_character,
            &out_scan_code, kMenuReadOptions);
  current_menu = nullptr;  // menu_read has destroyed it

  for (const MenuItem& item : kMenuItems) {
    if (item.row == out_row) {
      item.run();
      return;
    }
  }
}
