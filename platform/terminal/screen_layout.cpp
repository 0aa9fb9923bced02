/*
 * Centres the screen in a window and maps window cells back to screen cells by subtracting the
 * same offsets.
 */
#include "platform/terminal/screen_layout.h"

#include "platform/pc.h"

ScreenLayout lay_out_screen(int rows, int columns) {
  ScreenLayout layout;
  layout.window_rows = rows;
  layout.window_columns = columns;
  layout.fits = rows >= kScreenRows && columns >= kScreenColumns;
  if (layout.fits) {
    // An odd spare row or column goes below or to the right: 83 columns leave 3, so the offset is
    // 1.
    layout.row_offset = (rows - kScreenRows) / 2;
    layout.column_offset = (columns - kScreenColumns) / 2;
  }
  return layout;
}

bool screen_cell_at(const ScreenLayout& layout, int window_row, int window_column, int* row,
                    int* column) {
  // Without this check the zero offsets of a small window would pass for a screen at its
  // upper-left corner.
  if (!layout.fits) return false;
  const int screen_row = window_row - layout.row_offset;
  const int screen_column = window_column - layout.column_offset;
  if (screen_row < 0 || screen_row >= kScreenRows || screen_column < 0 ||
      screen_column >= kScreenColumns) {
    return false;
  }
  *row = screen_row;
  *column = screen_column;
  return true;
}
