#include "app/screens/path_screens.h"

#include <cstdio>
#include <iterator>
#include <vector>

#include "app/screens/line_entries.h"
#include "app/screens/presentation.h"
#include "app/settings/app_state.h"
#include "app/settings/field_text.h"
#include "app/settings/settings_layout.h"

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
constexpr int16_t kSettingRow = 8;  // "The current setting:", the value below it
constexpr const char* kHeadingFormat = "%s DRIVE and PATH";
constexpr const char* kPromptFormat = "%s Drive and Path: ";
constexpr std::size_t kPromptSize = 32;

constexpr ScreenLine kPathText[] = {
    {2, "TIRVEK expects to find its files in the same disk drive and"},
    {3, "directory as TIRVEK.EXE.  The follow question will allow you"},
    {4, "to specify an alternate location for this TIRVEK file."},
    {6, "Press [Enter] when finished to accept the path displayed."},
};

}  // namespace

void edit_data_path(const char* stem, int16_t field) {
  std::snprintf(line_buffer, kLineBufferSize, kHeadingFormat, stem);
  std::vector<ScreenLine> lines = {{kHeadingRow, line_buffer}};
  lines.insert(lines.end(), std::begin(kPathText), std::end(kPathText));

  // The value is read into the value buffer, which holds a full 200-character value; a
  // value longer than a row continues at the start of the next.
  read_text_field(field, value_buffer, kLongestFieldValue);
  Presentation& shown = presentation();
  shown.show_screen(ExplainingScreen{.rows = kScreenRows,
                                     .lines = lines,
                                     .title = "",
                                     .setting_row = kSettingRow,
                                     .current = value_buffer});

  char prompt[kPromptSize];
  std::snprintf(prompt, sizeof prompt, kPromptFormat, stem);
  enter_path(prompt, field);

  shown.close_screen();
}
