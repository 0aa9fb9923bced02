// Where a mouse report falls on the PC's screen, for the terminal keyboard.
//
//  1. The backend owns one ReportCells and tells it, before every read of the keyboard,
//     where the 80x25 screen stands in the window (ScreenPlace); the keyboard asks it for
//     the screen cell under each report. So the keyboard learns the place without knowing
//     the backend.
//  2. Rows and columns of a place count from 0; a report's column x and row y count from 1,
//     as terminals send them.
#ifndef KRONDAL_PLATFORM_TERMINAL_REPORT_CELLS_H_
#define KRONDAL_PLATFORM_TERMINAL_REPORT_CELLS_H_

#include <cstdint>

#include "platform/terminal/keyboard_sources.h"

// Where the 80x25 screen stands in the terminal's window: the window cell of the screen's
// upper-left cell; shown is false while nothing of the screen is drawn.
struct ScreenPlace {
  int row = 0;
  int column = 0;
  bool shown = false;
};

// The screen cell under a mouse report at window column x and row y, in *row and *column;
// false when the report lies outside the screen or the screen is not shown.
bool screen_cell_of_report(const ScreenPlace& place, uint32_t x, uint32_t y, uint8_t* row,
                           uint8_t* column);

// The place as last told, answering the keyboard (platform/terminal/keyboard_sources.h).
class ReportCells : public ScreenCellSource {
 public:
  void place_screen(const ScreenPlace& place) { place_ = place; }
  bool mouse_cell_on_screen(uint32_t x, uint32_t y, uint8_t* row,
                            uint8_t* column) const override {
    return screen_cell_of_report(place_, x, y, row, column);
  }

 private:
  ScreenPlace place_;
};

#endif  // KRONDAL_PLATFORM_TERMINAL_REPORT_CELLS_H_
