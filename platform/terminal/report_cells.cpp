/*
 * Turns the 1-based window coordinates of a mouse report into a 0-based cell of the screen, by
 * handing them to screen_cell_at with a layout built from the place.
 */
#include "platform/terminal/report_cells.h"

#include <climits>

#include "platform/terminal/screen_layout.h"

bool screen_cell_of_report(const ScreenPlace& place, uint32_t x, uint32_t y, uint8_t* row,
                           uint8_t* column) {
  // The INT_MAX bound keeps both casts to int below in range.
  if (!place.shown || x == 0 || y == 0 || x > INT_MAX || y > INT_MAX) return false;
  // The place as a layout that holds the screen; reports count from 1, windows from 0.
  ScreenLayout layout;
  layout.fits = true;
  layout.row_offset = place.row;
  layout.column_offset = place.column;
  int screen_row = 0;
  int screen_column = 0;
  if (!screen_cell_at(layout, static_cast<int>(y) - 1, static_cast<int>(x) - 1, &screen_row,
                      &screen_column)) {
    return false;
  }
  *row = static_cast<uint8_t>(screen_row);
  *column = static_cast<uint8_t>(screen_column);
  return true;
}
