#include "app/screens/full_screens.h"

#include <cstdio>
#include <cstring>

#include "app/screens/entry_field.h"
#include "app/screens/error_exit.h"
#include "app/screens/screen_menu.h"
#include "app/screens/screen_window.h"
#include "app/settings/app_state.h"

namespace {

// The summary fills the screen, its two titles in its border.
constexpr int16_t kSummaryRows = 23;
constexpr const char* kSummaryTopTitle = " T I R V E K   S E T T I N G S ";
constexpr const char* kSummaryBottomTitle = " Press any Key to Continue ";

// The most characters a summary line starting at `row` may show without reaching another
// line: the rest of its own row from the text column and, for a line that advances over
// more rows (a path line and its blank row), every cell of those rows, never past the
// window's last row.
std::size_t room_for_line(int16_t row, int16_t advance) {
  int16_t rows = advance;
  if (row + rows > kSummaryRows) rows = static_cast<int16_t>(kSummaryRows - row);
  return static_cast<std::size_t>(kScreenColumns - kTextColumn) +
         static_cast<std::size_t>(rows - 1) * kScreenColumns;
}

static_assert(kScreenColumns - kTextColumn + kScreenColumns < kLineBufferSize,
              "a path line and its blank row fit the line buffer");

// Writes a summary line through the line buffer, cut at the end of the last row it may use.
void write_summary_line(const SummaryLine& line) {
  const std::size_t room = room_for_line(line.row, line.advance);
  std::snprintf(line_buffer, kLineBufferSize, "%.*s", static_cast<int>(room), line.text.c_str());
  window_write(line.row, kTextColumn, 0, line_buffer, kWindowColour, kWindowColour,
               kWriteCursorStays);
}

int16_t centred_column(const char* text, int16_t columns) {
  return static_cast<int16_t>((columns - static_cast<int>(std::strlen(text))) / 2);
}

}  // namespace

void FullScreens::show_title(const TitleScreen& title) {
  open_screen_window(title.rows, title.columns, kAttributeInverse);
  for (const ScreenLine& line : title.lines) {
    window_write(line.row, centred_column(line.text, title.columns), 0, line.text, kWindowColour,
                 kWindowColour, kWriteCursorStays);
  }

  placement.row = title.at.row;
  placement.column = title.at.column;
  border_spec.type = kBorderPlain;
  if (!window_display(screen_window, &placement, &border_spec)) program_error_exit(__LINE__);

  wait_ticks(title.ticks);

  close_window(&screen_window);
}

void FullScreens::show_summary(const std::vector<SummaryLine>& lines) {
  open_screen_window(kSummaryRows);

  for (const SummaryLine& line : lines) write_summary_line(line);

  placement.row = kScreenRow;
  placement.column = kScreenColumn;
  border_spec.type = kBorderBothTitles;
  border_spec.top_title = kSummaryTopTitle;
  border_spec.bottom_title = kSummaryBottomTitle;
  if (!window_display(screen_window, &placement, &border_spec)) program_error_exit(__LINE__);

  int16_t scan_code = 0;
  read_key(&scan_code);  // any key continues
}

void FullScreens::show_screen(const ExplainingScreen& screen) {
  open_screen_window(screen.rows);
  write_screen_lines(screen.lines, kTextColumn);
  window_write(screen.setting_row, kTextColumn, 0, kCurrentSettingText, kWindowColour,
               kWindowColour, kWriteCursorStays);
  // The value line as it stands: a path's value (up to 200 characters) continues at the
  // start of the next row.
  window_write(static_cast<int16_t>(screen.setting_row + 1), kTextColumn, 0, screen.current,
               kWindowColour, kWindowColour, kWriteCursorStays);

  if (screen.title[0] == '\0') {
    show_plain_screen_window();
    return;
  }
  placement.row = kScreenRow;
  placement.column = kScreenColumn;
  border_spec.type = kBorderTitled;
  border_spec.top_title = screen.title;
  border_spec.bottom_title = "";
  if (!window_display(screen_window, &placement, &border_spec)) program_error_exit(__LINE__);
}

void FullScreens::close_screen() { close_window(&screen_window); }

int16_t FullScreens::ask_yes_no(const YesNoQuestion& question, int16_t start_answer) {
  return ::ask_yes_no(question, start_answer);
}

std::size_t FullScreens::choose_menu_item(const SettingsMenu& menu) {
  border_spec.top_title = menu.title;
  border_spec.type = kBorderTitled;

  open_screen_menu(menu.rows, menu.columns);
  for (const MenuItem& item : menu.items) {
    add_screen_menu_item({item.row, menu.item_column}, kItemChoosable, item.text, item.keys);
  }
  show_screen_menu({menu.at.row, menu.at.column});

  // A reading that fails leaves the bar's row where it started: the first item.
  const MenuPosition taken = read_screen_menu({menu.start.row, menu.start.column});
  for (std::size_t i = 0; i < menu.items.size(); ++i) {
    if (menu.items[i].row == taken.row) return i;
  }
  return 0;
}

void FullScreens::open_entry(const EntryLine& entry) {
  entry_ = entry;
  prompt_window = checked(window_create(entry.rows, kScreenColumns, kAttributeNormal));
  window_select(prompt_window);
  window_write(0, kTextColumn, 0, entry.prompt, kWindowColour, kWindowColour, kWriteCursorAfter);
  window_cursor(&entry_row_, &entry_column_);
  // The border stays as the screen above left it (the name screen's carries its title).
  placement.row = kEntryLineRow;
  placement.column = kScreenColumn;
  if (!window_display(prompt_window, &placement, &border_spec)) program_error_exit(__LINE__);
}

std::string FullScreens::read_entry(char* text) {
  read_entry_field(entry_row_, entry_column_, entry_.cells, text, entry_.maximum);
  return "";  // the field takes no more than fits, and only the PC's characters
}

void FullScreens::refuse_entry(const std::string& /*why*/) {}

void FullScreens::close_entry() { close_window(&prompt_window); }
