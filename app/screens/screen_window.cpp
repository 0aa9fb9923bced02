/*
 * Takes a window from creation through display to removal, with screen_window, placement and
 * border_spec as shared state. Opening must come before showing, since showing uses whatever
 * screen_window holds.
 */
#include "app/screens/screen_window.h"

#include "app/screens/error_exit.h"

void open_screen_window(int16_t rows, int16_t columns, int16_t attribute, int line) {
  screen_window = checked(window_create(rows, columns, attribute), line);
  window_select(screen_window);
  window_set_option(screen_window, kOptionHideCursor, 1);
}

void show_plain_screen_window(int line) {
  placement.row = kScreenRow;
  placement.column = kScreenColumn;
  border_spec.type = kBorderPlain;
  border_spec.top_title = "";
  border_spec.bottom_title = "";
  if (!window_display(screen_window, &placement, &border_spec)) program_error_exit(line);
}

void close_window(Window** window, int line) {
  // Removal comes before destruction, and the pointer is cleared only after both succeed.
  if (window_remove(*window) == nullptr) program_error_exit(line);
  if (window_destroy(*window) != 0) program_error_exit(line);
  *window = nullptr;
}
