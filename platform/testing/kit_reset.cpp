/*
 * Tears down the shared kit state between tests, live menus first, then windows, then the retired
 * records.
 */
#include "platform/testing/kit_reset.h"

#include "platform/kit_state.h"
#include "platform/window_stack.h"

void kit_reset() {
  KitState& state = kit();
  // The loop relies on kit_delete_menu taking the menu off this list.
  while (!state.menus.empty()) {
    Menu* menu = state.menus.back();
    window_stack_remove(menu->window);
    kit_delete_menu(menu);
  }
  while (!state.windows.empty()) {
    Window* window = state.windows.back();
    window_stack_remove(window);
    kit_delete_window(window);
  }
  for (Window* window : state.retired_windows) delete window;
  for (Menu* menu : state.retired_menus) delete menu;
  // These lists hold dangling pointers after the deletes.
  state.retired_windows.clear();
  state.retired_menus.clear();
  state.shown.clear();
  state.current = nullptr;
  state.page = 0;
  state.key_table = nullptr;
  state.allocations_left = -1;
  kit_errno = 0;
}
