/*
 * Works out the resting place afresh on each call from the current window, its menu and its cell
 * attributes. The helper answers in window coordinates, and the update adds the window's origin to
 * get screen coordinates.
 */
#include "platform/cursor_target.h"

#include "platform/kit_state.h"
#include "platform/pc.h"

namespace {

// The window position of the place for `window` on the screen; false when there is none.
bool target_in_window(Window* window, int16_t* row, int16_t* column) {
  const Menu* menu = window->menu;
  if (menu == nullptr) {
    *row = window->cursor_row;
    *column = window->cursor_column;
    return true;
  }
  if (menu->highlight_attribute == menu->window_attribute) return false;
  for (const MenuItem& item : menu->items) {
    // A protected item may be drawn in the bar's colours, and an item without width owns no cell
    // whose attribute could speak for it.
    if (item.is_protected || item.width <= 0) continue;
    if (window->cell(item.row, item.column).attribute != menu->highlight_attribute) continue;
    *row = item.row;
    *column = item.column;
    return true;
  }
  return false;
}

}  // namespace

void cursor_target_update() {
  CursorTarget& target = pc().cursor_target;
  // Cleared first, so that each early return below leaves no place set.
  target = CursorTarget{};
  Window* window = kit().current;
  if (window == nullptr || !window->shown) return;
  int16_t row = 0;
  int16_t column = 0;
  if (!target_in_window(window, &row, &column)) return;
  target.set = true;
  target.page = window->page;
  target.row = static_cast<uint8_t>(window->top + row);
  target.column = static_cast<uint8_t>(window->left + column);
}
