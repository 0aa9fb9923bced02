/*
 * Shows an explaining screen, opens a one-line prompt window and asks for a name until
 * take_user_name accepts it. Both windows are then closed, the newer one first, and only after
 * that does the name go into settings_table, which must be ready by then. Placement, border and
 * line buffer are shared with other screens, so they are set here before use.
 */
#include "app/app_state.h"
#include "app/entry_field.h"
#include "app/error_exit.h"
#include "app/first_run.h"
#include "app/screen_text.h"
#include "app/screen_window.h"
#include "app/setting_rules.h"
#include "app/settings_layout.h"

namespace {

constexpr int16_t kScreenRows = 16;
constexpr int16_t kEmptyRow = 7;
constexpr const char* kTitle = "User's Name/Company";

constexpr ScreenLine kNameText[] = {
    {0, "USER'S NAME/COMPANY"},
    {2, "TIRVEK requires that you enter a user's name and or company's"},
    {3, "name.  Please enter this information carefully as it cannot"},
    {4, "be changed.  Press [Enter] when finished."},
    {6, "The current setting:"},
};

constexpr int16_t kEntryRows = 1;
constexpr const char* kPrompt = "User's Name/Company: ";

// Room for the longest name and the terminator.
constexpr int16_t kNameBufferSize = static_cast<int16_t>(kUserNameLongest + 1);
constexpr int16_t kNameCells = kNameBufferSize - 1;

}  // namespace

void enter_user_name() {
  open_screen_window(kScreenRows);
  write_screen_lines(kNameText, kTextColumn);
  // The current setting is shown empty; clearing the shared buffer keeps an earlier screen's text
  // from appearing there.
  line_buffer[0] = '\0';
  window_write(kEmptyRow, kTextColumn, 0, line_buffer, kWindowColour, kWindowColour,
               kWriteCursorStays);

  placement.row = kScreenRow;
  placement.column = kScreenColumn;
  border_spec.type = kBorderTitled;
  border_spec.top_title = kTitle;
  border_spec.bottom_title = "";
  if (!window_display(screen_window, &placement, &border_spec)) program_error_exit(__LINE__);

  // Only the row changes; the column is the one set for the first window.
  placement.row = kEntryLineRow;
  prompt_window = checked(window_create(kEntryRows, kScreenColumns, kAttributeNormal));
  window_select(prompt_window);
  window_write(0, kTextColumn, 0, kPrompt, kWindowColour, kWindowColour, kWriteCursorAfter);
  int16_t entry_row = 0;
  int16_t entry_column = 0;
  // Read after the prompt is written, so that the field starts behind it whatever the prompt's
  // length.
  window_cursor(&entry_row, &entry_column);
  // The border keeps the name screen's type and title.
  if (!window_display(prompt_window, &placement, &border_spec)) program_error_exit(__LINE__);

  char name[kNameBufferSize];
  bool acceptable = false;
  do {
    name[0] = '\0';  // the field shows empty each time
    read_entry_field(entry_row, entry_column, kNameCells, name, kNameBufferSize);
    acceptable = take_user_name(name);  // an unacceptable name is asked for again
  } while (!acceptable);

  close_window(&prompt_window);
  close_window(&screen_window);

  tPutField(settings_table, kFieldUserName, name);
}
