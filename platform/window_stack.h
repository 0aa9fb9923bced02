// The windows on the screen, bottom to top. Each shown window keeps what its rectangle
// (interior and border) covered; a cell of a window that lies under another shown window
// lives in that window's saved cells until it comes to light again. This keeps the screen
// right whatever order windows are removed in.
#ifndef KRONDAL_PLATFORM_WINDOW_STACK_H_
#define KRONDAL_PLATFORM_WINDOW_STACK_H_

#include <cstdint>

#include "platform/kit.h"
#include "platform/kit_state.h"

// Puts the window on the screen on top of the others: checks that the placement and the
// border fit the screen, saves what the rectangle covers and draws border and interior.
// Returns 0, or the kit error number (nothing changed then).
int16_t window_stack_display(Window* window, const Placement* placement, const BorderSpec* border);
// Takes the window off the screen and brings back what it covered; nothing for a window
// that is not on the screen.
void window_stack_remove(Window* window);
// Shows the window's interior cell (row, column) where it can be seen: on the screen, or
// in the saved cells of the lowest window above that covers it.
void window_stack_show_cell(Window* window, int16_t row, int16_t column);
// The topmost window on the screen of the kit's page, or null.
Window* window_stack_top();

#endif  // KRONDAL_PLATFORM_WINDOW_STACK_H_
