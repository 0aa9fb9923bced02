// Where the terminal's cursor rests while the PC's cursor is hidden. Screen readers and
// braille displays follow the terminal's cursor, hidden or not; left where the BIOS cursor
// last stood it tells them nothing, so it goes where the user's attention is. This is read
// from the kit's own records: the current window, its menu, and the menu item whose cells
// carry the menu's highlight attribute (the bar).
#ifndef KRONDAL_PLATFORM_TERMINAL_CURSOR_TARGET_H_
#define KRONDAL_PLATFORM_TERMINAL_CURSOR_TARGET_H_

#include <cstdint>

// For the kit's current window, when it is shown on display page `page`: a menu's window
// gives the first cell of the item under the bar, any other window its own cursor (in an
// entry the cell where the next character goes). Stores the screen row and column and
// returns true; returns false and leaves both alone when there is no such place (no
// current window, not shown, another page, a menu without a bar).
bool hidden_cursor_target(uint8_t page, int* row, int* column);

#endif  // KRONDAL_PLATFORM_TERMINAL_CURSOR_TARGET_H_
