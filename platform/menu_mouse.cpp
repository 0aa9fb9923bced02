/*
 * Answers two questions for the reader of a menu without changing anything: which item a screen
 * cell belongs to, and which movement a wheel notch stands for.
 */
#include "platform/menu_mouse.h"

#include "platform/kit.h"
#include "platform/menu_navigation.h"
#include "platform/window_stack.h"

namespace {

struct WheelBinding {
  MouseAction notch;
  int16_t action;
};
constexpr WheelBinding kWheelBindings[] = {
    {MouseAction::kWheelUp, kMenuUp},
    {MouseAction::kWheelDown, kMenuDown},
};

}  // namespace

int menu_item_at(const Menu* menu, int row, int column) {
  const Window* window = menu->window;
  if (!window->shown || window->page != pc().active_page || window_stack_top() != window) {
    return kNoItem;
  }
  // With the window at (4, 20), a press on (9, 30) becomes inner cell (5, 10).
  const int inner_row = row - window->top;
  const int inner_column = column - window->left;
  for (size_t i = 0; i < menu->items.size(); ++i) {
    const MenuItem& item = menu->items[i];
    if (item.is_protected || item.row != inner_row) continue;
    // Column 0 and width 15 take inner columns 0 to 14.
    if (inner_column >= item.column && inner_column < item.column + item.width) {
      return static_cast<int>(i);
    }
  }
  return kNoItem;
}

int16_t menu_wheel_action(MouseAction action) {
  for (const WheelBinding& binding : kWheelBindings) {
    if (binding.notch == action) return binding.action;
  }
  return 0;
}
