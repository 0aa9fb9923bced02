/*
 * Draws the current value and then reads the new one through the same buffer, so a caller must
 * fill `text` before each call.
 */
#include "app/screens/entry_field.h"

#include "app/settings/app_state.h"

void read_entry_field(int16_t row, int16_t column, int16_t cells, char* text, int16_t maximum) {
  window_write(row, column, cells, text, kEntryForeground, kEntryBackground, kWriteCursorAtStart);
  window_set_option(prompt_window, kOptionAttribute, kAttributeInverse);
  window_show_cursor(prompt_window);
  int16_t last_key = 0;
  window_read_string(text, maximum, &last_key);
}
