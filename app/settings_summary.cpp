#include "app/settings_summary.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/app_state.h"
#include "app/ask_yes_no.h"
#include "app/error_exit.h"
#include "app/field_text.h"
#include "app/screen_text.h"
#include "app/settings_layout.h"

namespace {

constexpr int16_t kSummaryRows = 23;
constexpr int16_t kFirstLineRow = 1;
constexpr const char* kTopTitle = " T I R V E K   S E T T I N G S ";
constexpr const char* kBottomTitle = " Press any Key to Continue ";

constexpr const char* kQuestionLabel = "Current Settings OK:";
constexpr int16_t kQuestionWidth = 29;
constexpr int16_t kQuestionYesColumn = 22;
constexpr int16_t kQuestionRow = 4;
constexpr int16_t kQuestionColumn = 48;

enum class LineKind { kFlag, kNumber, kPath };
enum class ShownWhen { kAlways, kMouseOn, kRamdiskOn };

struct SummaryLine {
  LineKind kind;
  int16_t field;
  ShownWhen when;
  const char* text;       // flag lines: the text for 1; the others: the label
  const char* otherwise;  // flag lines: the text for any other value
  int16_t advance;        // rows from this line to the next
};

constexpr SummaryLine kSummaryLines[] = {
    {LineKind::kFlag, kFieldHelpSystem, ShownWhen::kAlways, " H. Help System has been selected.",
     " H. Help System has not been selected.", 1},
    {LineKind::kFlag, kFieldErrorChecking, ShownWhen::kAlways,
     " E. Error Checking has been selected.", " E. Error Checking has not been selected.", 1},
    {LineKind::kFlag, kFieldMemoryLoading, ShownWhen::kAlways,
     " P. Maximun program size has been selected.", " P. Minimun program size has been selected.",
     1},
    {LineKind::kFlag, kFieldAdapter, ShownWhen::kAlways,
     " D. Monochrome Display has been selected.", " D. Color Display has been selected.", 1},
    {LineKind::kFlag, kFieldMouse, ShownWhen::kAlways, " M. Mouse has been selected.",
     " M. Mouse has not been selected.", 1},
    {LineKind::kNumber, kFieldMouseVerpix, ShownWhen::kMouseOn,
     " M(1). Vertical sensitivity in WordPerfect:   ", nullptr, 1},
    {LineKind::kNumber, kFieldMouseHorpix, ShownWhen::kMouseOn,
     " M(2). Horizontal sensitivity in WordPerfect: ", nullptr, 1},
    {LineKind::kNumber, kFieldMouseWverpix, ShownWhen::kMouseOn,
     " M(3). Vertical sensitivity in TIRVEK:        ", nullptr, 1},
    {LineKind::kNumber, kFieldMouseWhorpix, ShownWhen::kMouseOn,
     " M(4). Horizontal sensitivity in TIRVEK:      ", nullptr, 1},
    {LineKind::kFlag, kFieldRamdisk, ShownWhen::kAlways, " R. RAMdisk has been selected.",
     " R. Ramdisk has not been selected.", 1},
    {LineKind::kPath, kFieldRamdiskPath, ShownWhen::kRamdiskOn,
     " R(1). Ramdisk Drive and Directory:         ", nullptr, 2},
    {LineKind::kPath, kFieldPathTirvekmn, ShownWhen::kAlways, " 1. Path for TIRVEKMN: ", nullptr,
     2},
    {LineKind::kPath, kFieldPathTirvekln, ShownWhen::kAlways, " 2. Path for TIRVEKLN: ", nullptr,
     2},
    {LineKind::kPath, kFieldPathTirvekhk, ShownWhen::kAlways, " 3. Path for TIRVEKHK: ", nullptr,
     2},
    {LineKind::kPath, kFieldPathTirvekck, ShownWhen::kAlways, " 4. Path for TIRVEKCK: ", nullptr,
     2},
    {LineKind::kPath, kFieldPathTirvekhp, ShownWhen::kAlways, " 5. Path for TIRVEKHP: ", nullptr,
     2},
};

// The most characters a line starting at `row` may show without reaching another line:
// the rest of its own row from the text column and, for a line that advances over more
// rows (a path line and its blank row), every cell of those rows, never past the window's
// last row.
std::size_t room_for_line(int16_t row, int16_t advance) {
  int16_t rows = advance;
  if (row + rows > kSummaryRows) rows = static_cast<int16_t>(kSummaryRows - row);
  return static_cast<std::size_t>(kScreenColumns - kTextColumn) +
         static_cast<std::size_t>(rows - 1) * kScreenColumns;
}

static_assert(kScreenColumns - kTextColumn + kScreenColumns < kLineBufferSize,
              "a path line and its blank row fit the line buffer");

// Writes the line in the line buffer, cut at the end of the last row it may use.
void write_line(int16_t row, int16_t advance) {
  const std::size_t room = room_for_line(row, advance);
  if (std::strlen(line_buffer) > room) line_buffer[room] = '\0';
  window_write(row, kTextColumn, 0, line_buffer, kWindowColour, kWindowColour, kWriteCursorStays);
}

// The label followed by the field's text, trailing white space removed from the text and
// then from the whole line, composed in the line buffer; then cut where it would run into
// the next line. A value that another program stored (up to 200 characters) is taken only
// as far as the line buffer holds, more than any line shows. The table keeps it whole.
void write_path_line(int16_t row, int16_t advance, int16_t field, const char* label) {
  read_text_field(field, value_buffer, kLongestFieldValue);  // unreadable: an empty value
  string_compress(value_buffer, kCompressTrailing);
  const std::size_t label_length = std::strlen(label);
  const std::size_t value_length =
      std::min(std::strlen(value_buffer), kLineBufferSize - 1 - label_length);
  std::memcpy(line_buffer, label, label_length);
  std::memcpy(line_buffer + label_length, value_buffer, value_length);
  line_buffer[label_length + value_length] = '\0';
  string_compress(line_buffer, kCompressTrailing);
  write_line(row, advance);
}

int16_t read_short(int16_t field) {
  int16_t value = 0;  // a field without a value reads as 0
  tGetShort(settings_table, field, &value);
  return value;
}

}  // namespace

int16_t show_settings_summary() {
  screen_window = checked(window_create(kSummaryRows, kScreenColumns, kAttributeNormal));
  window_select(screen_window);
  window_set_option(screen_window, kOptionHideCursor, 1);

  int16_t mouse = 0;
  int16_t ramdisk = 0;
  int16_t row = kFirstLineRow;
  for (const SummaryLine& line : kSummaryLines) {
    if (line.when == ShownWhen::kMouseOn && mouse != 1) continue;
    if (line.when == ShownWhen::kRamdiskOn && ramdisk != 1) continue;
    switch (line.kind) {
      case LineKind::kFlag: {
        const int16_t value = read_short(line.field);
        if (line.field == kFieldMouse) mouse = value;
        if (line.field == kFieldRamdisk) ramdisk = value;
        std::snprintf(line_buffer, kLineBufferSize, "%s", value == 1 ? line.text : line.otherwise);
        write_line(row, line.advance);
        break;
      }
      case LineKind::kNumber:
        std::snprintf(line_buffer, kLineBufferSize, "%s%d", line.text, read_short(line.field));
        write_line(row, line.advance);
        break;
      case LineKind::kPath:
        write_path_line(row, line.advance, line.field, line.text);
        break;
    }
    row = static_cast<int16_t>(row + line.advance);
  }

  placement.row = kScreenRow;
  placement.column = kScreenColumn;
  border_spec.type = kBorderBothTitles;
  border_spec.top_title = kTopTitle;
  border_spec.bottom_title = kBottomTitle;
  if (!window_display(screen_window, &placement, &border_spec)) program_error_exit(__LINE__);

  int16_t scan_code = 0;
  read_key(&scan_code);  // any key continues

  const int16_t answer = ask_yes_no(kQuestionLabel, kQuestionWidth, kQuestionYesColumn,
                                    kQuestionRow, kQuestionColumn, kAnswerYes);

  if (window_remove(screen_window) == nullptr) program_error_exit(__LINE__);
  if (window_destroy(screen_window) != 0) program_error_exit(__LINE__);
  screen_window = nullptr;
  return answer;
}
