// Where the PC's 80x25 screen stands in the terminal window.
//
//  1. A window of at least 80x25 shows the whole screen, centred: its upper-left cell at row
//     (rows - 25) / 2 and column (columns - 80) / 2 of the window (rounded down), the rest of
//     the window blank.
//  2. A smaller window shows none of the screen: the size notice (platform/terminal/
//     size_notice.h) stands in its place.
//  3. Rows and columns are counted from 0, in the window as in the screen.
#ifndef KRONDAL_PLATFORM_TERMINAL_SCREEN_LAYOUT_H_
#define KRONDAL_PLATFORM_TERMINAL_SCREEN_LAYOUT_H_

struct ScreenLayout {
  int window_rows = 0;
  int window_columns = 0;
  bool fits = false;      // the window holds the whole screen
  int row_offset = 0;     // the window row of the screen's row 0 (0 when it does not fit)
  int column_offset = 0;  // the window column of the screen's column 0
};

// The layout of the screen in a window of `rows` by `columns`.
ScreenLayout lay_out_screen(int rows, int columns);

// The screen cell shown at (window_row, window_column) of the window: true with *row and
// *column set when the screen fits and that cell of the window is part of it; false (nothing
// set) for the blank margin around it, outside the window, and while the screen does not fit.
bool screen_cell_at(const ScreenLayout& layout, int window_row, int window_column, int* row,
                    int* column);

#endif  // KRONDAL_PLATFORM_TERMINAL_SCREEN_LAYOUT_H_
