/*
 * The table that open_settings_table leaves in settings_table stays open through the rounds, and
 * the save closes it, so opening must come first and the save last.
 */
#include "app/start/settings_rounds.h"

#include "app/screens/change_settings_menu.h"
#include "app/screens/settings_summary.h"
#include "app/screens/title_screen.h"
#include "app/settings/program_path.h"
#include "app/start/settings_table.h"

void run_settings_rounds(int argc, char** argv) {
  show_title_screen();

  const char* program_path = argc > 0 ? argv[0] : nullptr;
  const bool in_program_directory = enter_long_program_directory(program_path);
  open_settings_table(settings_table_open_name(program_path, in_program_directory));

  while (show_settings_summary() != 1) change_settings_menu();

  save_settings_table();
}
