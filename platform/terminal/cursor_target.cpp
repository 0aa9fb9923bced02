#include "platform/terminal/cursor_target.h"

#include "platform/kit_state.h"

bool hidden_cursor_target(uint8_t page, int* row, int* column) {
  Window* window = kit().current;
  if (window == nullptr || !kit_window_alive(window) || !window->shown || window->page != page) {
    return false;
  }
  const Menu* menu = window->menu;
  if (menu == nullptr) {
    *row = window->top + window->cursor_row;
    *column = window->left + window->cursor_column;
    return true;
  }
  // The bar is the one item drawn in the highlight attribute; with a highlight that looks
  // like the window's own there is no telling it apart.
  if (menu->highlight_attribute == menu->window_attribute) return false;
  for (const MenuItem& item : menu->items) {
    if (item.is_protected || item.width <= 0) continue;
    if (window->cell(item.row, item.column).attribute != menu->highlight_attribute) continue;
    *row = window->top + item.row;
    *column = window->left + item.column;
    return true;
  }
  return false;
}
