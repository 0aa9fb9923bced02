/*
 * Shows the screen on which one data file's path is seen and changed. The fixed text and the
 * current value are written into the screen window before it is shown; enter_path then opens its
 * own prompt window for the typing and stores the result, and the screen window is closed last.
 * The value travels through value_buffer, which enter_path also uses.
 */
#include "app/path_screens.h"

#include <cstdio>

#include "app/app_state.h"
#include "app/field_text.h"
#include "app/line_entries.h"
#include "app/screen_text.h"
#include "app/screen_window.h"
#include "app/settings_layout.h"

// Fields 10 and 11 hold the paths of TIRVEKCK and TIRVEKHP in that order, whatever their
// names say.
const DataFile kDataFiles[5] = {
    {"TIRVEKMN", kFieldPathTirvekmn}, {"TIRVEKLN", kFieldPathTirvekln},
    {"TIRVEKHK", kFieldPathTirvekhk}, {"TIRVEKCK", kFieldPathTirvekck},
    {"TIRVEKHP", kFieldPathTirvekhp},
};

namespace {

constexpr int16_t kScreenRows = 16;
constexpr int16_t kHeadingRow = 0;
constexpr int16_t kValueRow = 9;
constexpr const char* kHeadingFormat = "%s DRIVE and PATH";
constexpr const char* kPromptFormat = "%s Drive and Path: ";
// An eight-letter stem gives 8 + 17 = 25 characters and a null, so 32 is enough; snprintf cuts
// anything longer.
constexpr std::size_t kPromptSize = 32;

constexpr ScreenLine kPathText[] = {
    {2, "TIRVEK expects to find its files in the same disk drive and"},
    {3, "directory as TIRVEK.EXE.  The follow question will allow you"},
    {4, "to specify an alternate location for this TIRVEK file."},
    {6, "Press [Enter] when finished to accept the path displayed."},
    {8, "The current setting:"},
};

}  // namespace

void edit_data_path(const char* stem, int16_t field) {
  open_screen_window(kScreenRows);
  std::snprintf(line_buffer, kLineBufferSize, kHeadingFormat, stem);
  window_write(kHeadingRow, kTextColumn, 0, line_buffer, kWindowColour, kWindowColour,
               kWriteCursorStays);
  write_screen_lines(kPathText, kTextColumn);

  // The value is read into the value buffer, which holds a full 200-character value.
  read_text_field(field, value_buffer, kLongestFieldValue);
  window_write(kValueRow, kTextColumn, 0, value_buffer, kWindowColour, kWindowColour,
               kWriteCursorStays);

  show_plain_screen_window();

  char prompt[kPromptSize];
  std::snprintf(prompt, sizeof prompt, kPromptFormat, stem);
  // enter_path overwrites value_buffer, so the current value must be in the window by now.
  enter_path(prompt, field);

  close_window(&screen_window);
}
