// A line of fixed text on a screen: the window row it stands on and the text.
#ifndef KRONDAL_APP_SCREEN_TEXT_H_
#define KRONDAL_APP_SCREEN_TEXT_H_

#include <cstdint>
#include <span>

struct ScreenLine {
  int16_t row;
  const char* text;
};

// Writes each line at (row, column) of the current window with the window's attribute,
// leaving the window's cursor where it is.
void write_screen_lines(std::span<const ScreenLine> lines, int16_t column);

#endif  // KRONDAL_APP_SCREEN_TEXT_H_
