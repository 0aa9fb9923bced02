#include "app/line_entries.h"

#include <cstdio>

#include "app/app_state.h"
#include "app/entry_field.h"
#include "app/error_exit.h"
#include "app/field_text.h"
#include "app/screen_text.h"
#include "app/screen_window.h"
#include "app/setting_rules.h"

namespace {

constexpr int16_t kSensitivityRows = 1;
constexpr int16_t kPathRows = 2;

// A sensitivity is shown in two cells and typed as at most two characters; its text
// holds the decimal form of any 16-bit value.
constexpr int16_t kSensitivityCells = 2;
constexpr int16_t kSensitivityMaximum = static_cast<int16_t>(kSensitivityEntryLength + 1);
constexpr std::size_t kSensitivityTextSize = 7;

// The path field runs from the entry position to the window's last cell.
constexpr int16_t kPathCells = 199;
constexpr int16_t kPathMaximum = 200;

// Shows prompt_window at the entry row after `prompt`; gives the entry position.
void open_prompt_window(int16_t rows, const char* prompt, int16_t* entry_row,
                        int16_t* entry_column) {
  prompt_window = checked(window_create(rows, kScreenColumns, kAttributeNormal));
  window_select(prompt_window);
  window_write(0, kTextColumn, 0, prompt, kWindowColour, kWindowColour, kWriteCursorAfter);
  window_cursor(entry_row, entry_column);
  placement.row = kEntryLineRow;
  placement.column = kScreenColumn;
  if (!window_display(prompt_window, &placement, &border_spec)) program_error_exit(__LINE__);
}

}  // namespace

void enter_sensitivity(const char* prompt, int16_t field) {
  int16_t entry_row = 0;
  int16_t entry_column = 0;
  open_prompt_window(kSensitivityRows, prompt, &entry_row, &entry_column);

  char text[kSensitivityTextSize];
  int16_t number = 0;
  do {
    int16_t value = 0;  // a field without a value reads as 0
    tGetShort(settings_table, field, &value);
    std::snprintf(text, sizeof text, "%d", value);
    read_entry_field(entry_row, entry_column, kSensitivityCells, text, kSensitivityMaximum);
    number = sensitivity_from_entry(text, value);  // an empty entry keeps the value
  } while (number == 0);

  close_window(&prompt_window);
  tPutShort(settings_table, field, number);
}

void enter_path(const char* prompt, int16_t field) {
  int16_t entry_row = 0;
  int16_t entry_column = 0;
  open_prompt_window(kPathRows, prompt, &entry_row, &entry_column);

  read_text_field(field, value_buffer, kLongestFieldValue);
  read_entry_field(entry_row, entry_column, kPathCells, value_buffer, kPathMaximum);
  if (value_buffer[0] == '\0') read_text_field(field, value_buffer, kLongestFieldValue);  // keep it

  close_window(&prompt_window);

  normalise_path(value_buffer);  // room for a full value and the backslash
  tPutField(settings_table, field, value_buffer);
}
