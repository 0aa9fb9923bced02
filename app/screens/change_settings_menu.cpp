#include "app/screens/change_settings_menu.h"

#include <cstddef>
#include <iterator>

#include "app/screens/path_screens.h"
#include "app/screens/presentation.h"
#include "app/screens/yes_no_screens.h"

namespace {

// The screen of the data file kDataFiles[kFile].
template <int kFile>
void edit_file_path() {
  edit_data_path(kDataFiles[kFile].stem, kDataFiles[kFile].field);
}

// Rows 11 and 13 stay empty.
constexpr MenuItem kMenuItems[] = {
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

// The screens of the items above, in the same order; the last item runs them all.
void (*const kItemScreens[])() = {
    edit_help_system,  edit_error_checking, edit_program_size, edit_display_type,
    edit_mouse,        edit_ramdisk,        edit_file_path<0>, edit_file_path<1>,
    edit_file_path<2>, edit_file_path<3>,   edit_file_path<4>,
};
constexpr std::size_t kAllSettingsItem = std::size(kItemScreens);
static_assert(std::size(kMenuItems) == kAllSettingsItem + 1, "one screen for each item but ALL");

// The bar starts at row 0, column 20, where no item stands: menu_read then starts it on
// the first item of row 0, " H. Help System".
constexpr SettingsMenu kMenu = {.items = kMenuItems,
                                .title = "Change Settings",
                                .rows = 14,
                                .columns = 23,
                                .item_column = 0,
                                .at = {4, 20},
                                .start = {0, 20}};

}  // namespace

void change_settings_menu() {
  const std::size_t chosen = presentation().choose_menu_item(kMenu);
  if (chosen < kAllSettingsItem) {
    kItemScreens[chosen]();
    return;
  }
  for (void (*screen)() : kItemScreens) screen();
}
