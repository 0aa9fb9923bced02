/*
 * Checks the centring of the screen and the way back from window cells to screen cells, each with
 * a table of cases on both sides of the limits.
 */
#include "platform/terminal/screen_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(ScreenLayoutTest, TheScreenStandsCentredInAWindowThatHoldsIt) {
  // A single spare row or column still gives offset 0, as 1 / 2 rounds down; 100 rows by 79
  // columns shows that height does not make up for a missing column.
  const struct {
    int rows;
    int columns;
    bool fits;
    int row_offset;
    int column_offset;
  } kCases[] = {
      {25, 80, true, 0, 0}, {30, 100, true, 2, 10}, {60, 200, true, 17, 60}, {26, 81, true, 0, 0},
      {27, 83, true, 1, 1}, {24, 80, false, 0, 0},  {25, 79, false, 0, 0},   {20, 60, false, 0, 0},
      {0, 0, false, 0, 0},  {100, 79, false, 0, 0},
  };
  for (const auto& c : kCases) {
    // The trace names columns before rows, the reverse of the fields' order.
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    const ScreenLayout layout = lay_out_screen(c.rows, c.columns);
    EXPECT_EQ(layout.fits, c.fits);
    EXPECT_EQ(layout.row_offset, c.row_offset);
    EXPECT_EQ(layout.column_offset, c.column_offset);
    EXPECT_EQ(layout.window_rows, c.rows);
    EXPECT_EQ(layout.window_columns, c.columns);
  }
}

TEST(ScreenLayoutTest, AWindowCellIsAScreenCellOnlyInsideTheScreen) {
  const ScreenLayout centred = lay_out_screen(30, 100);  // the screen at row 2, column 10
  const struct {
    int window_row;
    int window_column;
    bool on_screen;
    int row;
    int column;
  } kCases[] = {
      {2, 10, true, 0, 0},   {26, 89, true, 24, 79}, {12, 50, true, 10, 40},
      {1, 10, false, 0, 0},  {2, 9, false, 0, 0},    {27, 50, false, 0, 0},
      {12, 90, false, 0, 0}, {-1, -1, false, 0, 0},  {29, 99, false, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.window_row) + "," + std::to_string(c.window_column));
    // No screen cell has -7, so a refused lookup that still wrote its outputs would show up.
    int row = -7;
    int column = -7;
    EXPECT_EQ(screen_cell_at(centred, c.window_row, c.window_column, &row, &column), c.on_screen);
    EXPECT_EQ(row, c.on_screen ? c.row : -7);
    EXPECT_EQ(column, c.on_screen ? c.column : -7);
  }
  // While the notice stands no cell of the window is one of the screen's.
  int row = 0;
  int column = 0;
  // Zero offsets alone would map this window cell to the screen's cell 0, 0; the refusal comes
  // from fits.
  EXPECT_FALSE(screen_cell_at(lay_out_screen(20, 60), 0, 0, &row, &column));
}

}  // namespace
