#include "platform/terminal/report_cells.h"

#include "platform/pc.h"

bool screen_cell_of_report(const ScreenPlace& place, uint32_t x, uint32_t y, uint8_t* row,
                           uint8_t* column) {
  if (!place.shown || x == 0 || y == 0) return false;
  // Reports count from 1; the place from 0.
  const int64_t screen_row = static_cast<int64_t>(y) - 1 - place.row;
  const int64_t screen_column = static_cast<int64_t>(x) - 1 - place.column;
  if (screen_row < 0 || screen_row >= kScreenRows || screen_column < 0 ||
      screen_column >= kScreenColumns) {
    return false;
  }
  *row = static_cast<uint8_t>(screen_row);
  *column = static_cast<uint8_t>(screen_column);
  return true;
}
