/*
 * Passes fixed lines to window_write in their given order; an empty span writes nothing.
 */
#include "app/screens/screen_text.h"

#include "app/settings/app_state.h"

void write_screen_lines(std::span<const ScreenLine> lines, int16_t column) {
  for (const ScreenLine& line : lines) {
    window_write(line.row, column, 0, line.text, kWindowColour, kWindowColour, kWriteCursorStays);
  }
}
