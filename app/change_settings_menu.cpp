#include "app/change_settings_menu.h"

#include "app/app_state.h"
#include "app/path_screens.h"
#include "app/screen_menu.h"
#include "app/yes_no_screens.h"

namespace {

constexpr int16_t kMenuRows = 14;
constexpr int16_t kMenuColumns = 23;
constexpr int16_t kMenuRow = 4;
constexpr int16_t kMenuColumn = 20;
constexpr int16_t kItemColumn = 0;
constexpr const char* kMenuTitle = "Change Settings";
// No item stands in this column, so the bar starts on the first item of row 0.
constexpr int16_t kStartRow = 0;
constexpr int16_t kStartColumn = 20;

// The screen of the data file kDataFiles[kFile].
template <int kFile>
void edit_file_path() {
  edit_data_path(kDataFiles[kFile].stem, kDataFiles[kFile].field);
}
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
    {6, " 1. Path for TIRVEKMN", "1", edit_file_path<0>},
    {7, " 2. Path for TIRVEKLN", "2", edit_file_path<1>},
    {8, " 3. Path for TIRVEKHK", "3", edit_file_path<2>},
    {9, " 4. Path for TIRVEKCK", "4", edit_file_path<3>},
    {10, " 5. Path for TIRVEKHP", "5", edit_file_path<4>},
    {12, " A. Change ALL Settings", "Aa", edit_all_settings},
};

// The eleven screens in the order of the menu.
void edit_all_settings() {
  for (const MenuItem& item : kMenuItems) {
    if (item.run != edit_all_settings) item.run();
  }
}

}  // namespace

void change_settings_menu() {
  border_spec.top_title = kMenuTitle;
  border_spec.type = kBorderTitled;

  open_screen_menu(kMenuRows, kMenuColumns);
  for (const MenuItem& item : kMenuItems) {
    add_screen_menu_item({item.row, kItemColumn}, kItemChoosable, item.text, item.keys);
  }
  show_screen_menu({kMenuRow, kMenuColumn});

  // A reading that fails leaves the bar's row where it started.
  const MenuPosition taken = read_screen_menu({kStartRow, kStartColumn});
  for (const MenuItem& item : kMenuItems) {
    if (item.row == taken.row) {
      item.run();
      return;
    }
  }
}
