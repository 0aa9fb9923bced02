/*
 * Writes the title lines into a new window, displays it with a plain border, holds it for a fixed
 * number of ticks and closes it. Position and border travel through the shared placement and
 * border_spec, which keep these values afterwards, so the next screen must set its own.
 */
#include "app/title_screen.h"

#include <cstring>

#include "app/app_state.h"
#include "app/error_exit.h"
#include "app/screen_text.h"
#include "app/screen_window.h"

namespace {

constexpr int16_t kTitleRows = 16;
constexpr int16_t kTitleColumns = 32;
constexpr int16_t kTitleRow = 4;
constexpr int16_t kTitleColumn = 24;
constexpr int16_t kTitleTicks = 53;  // about 2.9 seconds

// Every line stands centred in the window.
constexpr ScreenLine kTitleLines[] = {
    {1, "TIRVEK SETUP PROGRAM"},
    {3, "VERSION " KRONDAL_VERSION},  // the project's version, given by the build
    {5, "Copyright (C) 1989"},
    {6, "Tirvek Software Associates"},
    {8, "All Rights Reserved"},
    {10, "This program may be copied"},
    {11, "for backup purposes only,"},
    {12, "by its licensed user."},
    {14, "For use with WordPerfect 5.0"},
};

int16_t centred_column(const char* text) {
  // The text must not be wider than the window. 20 characters start at column 6; 19 also do, as 13
  // / 2 rounds down and the odd cell falls on the right.
  return static_cast<int16_t>((kTitleColumns - static_cast<int>(std::strlen(text))) / 2);
}

}  // namespace

void show_title_screen() {
  open_screen_window(kTitleRows, kTitleColumns, kAttributeInverse);
  for (const ScreenLine& line : kTitleLines) {
    window_write(line.row, centred_column(line.text), 0, line.text, kWindowColour, kWindowColour,
                 kWriteCursorStays);
  }

  placement.row = kTitleRow;
  placement.column = kTitleColumn;
  border_spec.type = kBorderPlain;
  if (!window_display(screen_window, &placement, &border_spec)) program_error_exit(__LINE__);

  wait_ticks(kTitleTicks);

  close_window(&screen_window);
}
