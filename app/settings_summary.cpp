#include "app/settings_summary.h"

#include <cstdio>

#include "app/app_state.h"
#include "app/ask_yes_no.h"
#include "app/error_exit.h"
#include "app/screen_text.h"
#include "app/screen_window.h"
#include "app/summary_lines.h"

namespace {

constexpr int16_t kSummaryRows = 23;
constexpr const char* kTopTitle = " T I R V E K   S E T T I N G S ";
constexpr const char* kBottomTitle = " Press any Key to Continue ";

constexpr const char* kQuestionLabel = "Current Settings OK:";
constexpr int16_t kQuestionWidth = 29;
constexpr int16_t kQuestionYesColumn = 22;
constexpr int16_t kQuestionRow = 4;
constexpr int16_t kQuestionColumn = 48;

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

// Writes the line through the line buffer, cut at the end of the last row it may use.
void write_line(const SummaryLine& line) {
  const std::size_t room = room_for_line(line.row, line.advance);
  std::snprintf(line_buffer, kLineBufferSize, "%.*s", static_cast<int>(room), line.text.c_str());
  window_write(line.row, kTextColumn, 0, line_buffer, kWindowColour, kWindowColour,
               kWriteCursorStays);
}

}  // namespace

int16_t show_settings_summary() {
  open_screen_window(kSummaryRows);

  for (const SummaryLine& line : compose_summary_lines()) write_line(line);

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

  close_window(&screen_window);
  return answer;
}
