// The window operations of the kit.
#include <algorithm>
#include <cstring>

#include "platform/cursor_target.h"
#include "platform/hardware_cursor.h"
#include "platform/kit.h"
#include "platform/kit_state.h"
#include "platform/window_stack.h"

namespace {

// Asks for the window's own colour in place of a given one.
constexpr int16_t kDefaultColour = -1;
constexpr uint8_t kNibble = 0x0F;

// Packs background and foreground into one byte, each falling back to the window's colour on its
// own: foreground -1 and background 4 in a window of attribute 0x1E give 0x4E. Other values keep
// only their low four bits, so 17 becomes 1.
uint8_t write_attribute(int16_t foreground, int16_t background, uint8_t window_attribute) {
  const uint8_t fg = foreground == kDefaultColour ? (window_attribute & kNibble)
                                                  : static_cast<uint8_t>(foreground & kNibble);
  const uint8_t bg = background == kDefaultColour ? ((window_attribute >> 4) & kNibble)
                                                  : static_cast<uint8_t>(background & kNibble);
  return static_cast<uint8_t>(bg << 4 | fg);
}

}  // namespace

Window* window_create(int16_t rows, int16_t columns, int16_t attribute) {
  return kit_new_window(rows, columns, attribute);
}

// Changes which window is written to, not the stacking order; a window that is not shown can be
// selected too.
Window* window_select(Window* window) {
  if (!kit_window_alive(window)) return kit_fail(kKitBadHandle);
  kit().current = window;
  hardware_cursor_follow(window);
  cursor_target_update();
  return window;
}

Window* window_set_option(Window* window, int16_t option, int16_t value) {
  if (!kit_window_alive(window)) return kit_fail(kKitBadHandle);
  switch (option) {
    case kOptionHideCursor:
      window->hide_cursor = value != 0;
      if (kit().current == window) hardware_cursor_follow(window);
      return window;
    case kOptionAttribute:
      // Cells already written keep their colours; later writes with a default colour use the new
      // value.
      window->attribute = static_cast<uint8_t>(value);
      return window;
    default:
      return kit_fail(kKitBadArgument);
  }
}

// Writes into the current window, shown or not, running on from the end of one row to the next and
// stopping at the last cell without scrolling. In a 3 by 10 window, "abcdef" at row 2, column 6
// starts at cell 26 of 30, so 4 characters are written and 4 is returned. A return of 0 is an
// error only if kit_errno was set: an empty text with count 0 gives 0 as well.
int16_t window_write(int16_t row, int16_t column, int16_t count, const char* text,
                     int16_t foreground, int16_t background, int16_t flags) {
  Window* window = kit().current;
  if (window == nullptr) {
    kit_errno = kKitNoWindow;
    return 0;
  }
  if (row < 0 || row >= window->rows || column < 0 || column >= window->columns) {
    kit_errno = kKitBadPosition;
    return 0;
  }
  if (count < 0) {
    kit_errno = kKitBadSize;
    return 0;
  }
  if (text == nullptr) text = "";
  const int32_t length = static_cast<int32_t>(strlen(text));
  const int32_t start = row * window->columns + column;
  const int32_t total = window->rows * window->columns;
  // A count of 0 means the text's own length; a larger count pads with blanks and a smaller one
  // cuts the text.
  const int32_t wanted = count == 0 ? length : count;
  const int32_t written = std::min(wanted, total - start);
  const uint8_t attribute = write_attribute(foreground, background, window->attribute);
  for (int32_t i = 0; i < written; ++i) {
    const int16_t r = static_cast<int16_t>((start + i) / window->columns);
    const int16_t c = static_cast<int16_t>((start + i) % window->columns);
    const uint8_t character = i < length ? static_cast<uint8_t>(text[i]) : ' ';
    // The window's copy must be stored first, because window_stack_show_cell reads the cell back
    // from it.
    window->cell(r, c) = Cell{character, attribute};
    window_stack_show_cell(window, r, c);
  }
  // kWriteCursorStays wins over kWriteCursorAfter; with neither, the cursor goes to the first cell
  // written. After a write that fills the window it rests on the last cell, since the position
  // behind it does not exist.
  if ((flags & kWriteCursorStays) == 0) {
    int32_t cursor = start;
    if ((flags & kWriteCursorAfter) != 0) cursor = std::min(start + written, total - 1);
    window->cursor_row = static_cast<int16_t>(cursor / window->columns);
    window->cursor_column = static_cast<int16_t>(cursor % window->columns);
  }
  cursor_target_update();
  return static_cast<int16_t>(written);
}

Window* window_display(Window* window, const Placement* placement, const BorderSpec* border) {
  if (!kit_window_alive(window)) return kit_fail(kKitBadHandle);
  const int16_t error = window_stack_display(window, placement, border);
  // On failure the current window stays as it was.
  if (error != 0) return kit_fail(static_cast<KitError>(error));
  kit().current = window;
  hardware_cursor_follow(window);
  cursor_target_update();
  return window;
}

// The window stays alive with its contents and can be displayed again. If it was current,
// window_stack_remove chooses its successor.
Window* window_remove(Window* window) {
  if (!kit_window_alive(window)) return kit_fail(kKitBadHandle);
  if (!window->shown) return kit_fail(kKitNotShown);
  window_stack_remove(window);
  cursor_target_update();
  return window;
}

int16_t window_destroy(Window* window) {
  // A window that belongs to a menu is refused with the same error as a dead handle.
  if (!kit_window_alive(window) || window->menu != nullptr) {
    kit_errno = kKitBadHandle;
    return kKitBadHandle;
  }
  // Must come before the deletion: kit().shown holds plain pointers, and the cells to put back are
  // stored in the window. It does nothing for a window that is not shown.
  window_stack_remove(window);
  kit_delete_window(window);
  cursor_target_update();
  return 0;
}

Window* window_cursor(int16_t* row, int16_t* column) {
  Window* window = kit().current;
  if (window == nullptr) return kit_fail(kKitNoWindow);
  if (row != nullptr) *row = window->cursor_row;
  if (column != nullptr) *column = window->cursor_column;
  return window;
}

Window* window_show_cursor(Window* window) {
  if (!kit_window_alive(window)) return kit_fail(kKitBadHandle);
  hardware_cursor_follow(window);
  return window;
}
