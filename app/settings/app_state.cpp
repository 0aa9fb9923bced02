/*
 * Defines the one shared set of handles, records and buffers, with a reset that only overwrites
 * them: it closes no table and destroys no window.
 */
#include "app/settings/app_state.h"

TableHandle* settings_table = nullptr;
Window* screen_window = nullptr;
Menu* current_menu = nullptr;
Window* prompt_window = nullptr;
Placement placement = {};
BorderSpec border_spec = {};
char line_buffer[kLineBufferSize] = {};
char value_buffer[kValueBufferSize] = {};
int program_argc = 0;
char** program_argv = nullptr;

void app_state_reset(int argc, char** argv) {
  settings_table = nullptr;
  screen_window = nullptr;
  current_menu = nullptr;
  prompt_window = nullptr;
  placement = {};
  border_spec = {};
  border_spec.top_title = "";
  border_spec.bottom_title = "";
  // A terminator in the first byte empties the text; the bytes behind it keep their old content.
  line_buffer[0] = '\0';
  value_buffer[0] = '\0';
  program_argc = argc;
  program_argv = argv;
}
