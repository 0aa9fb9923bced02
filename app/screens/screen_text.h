// The layout of the full-width screens, and their lines of fixed text.
#ifndef KRONDAL_APP_SCREENS_SCREEN_TEXT_H_
#define KRONDAL_APP_SCREENS_SCREEN_TEXT_H_

#include <cstdint>
#include <span>

// The full-width screens (the name entry, the setting screens, the summary): 78 columns,
// the interior's upper-left cell at screen row 1, column 1, every text line at column 1.
// Their entry line or question stands below them, on screen row 20 from column 1.
constexpr int16_t kScreenColumns = 78;
constexpr int16_t kScreenRow = 1;
constexpr int16_t kScreenColumn = 1;
constexpr int16_t kTextColumn = 1;
constexpr int16_t kEntryLineRow = 20;

// The line above the current value of a setting screen (and of the name screen).
constexpr const char* kCurrentSettingText = "The current setting:";

struct ScreenLine {
  int16_t row;
  const char* text;
};

// Writes each line at (row, column) of the current window with the window's attribute,
// leaving the window's cursor where it is.
void write_screen_lines(std::span<const ScreenLine> lines, int16_t column);

#endif  // KRONDAL_APP_SCREENS_SCREEN_TEXT_H_
