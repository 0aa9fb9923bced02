#include "platform/kit_state.h"

#include <algorithm>
#include <cstdint>
#include <new>

int16_t kit_errno = 0;

namespace {

// How many destroyed records are held back before their memory is given back.
constexpr size_t kRetiredKept = 32;

template <typename T>
bool holds(const std::vector<T*>& list, const T* item) {
  // Compared as numbers: a stale handle is never dereferenced before it is found here.
  const auto address = reinterpret_cast<uintptr_t>(item);
  return std::any_of(list.begin(), list.end(), [address](const T* live) {
    return reinterpret_cast<uintptr_t>(live) == address;
  });
}

template <typename T>
void retire(std::vector<T*>& retired, T* item) {
  item->magic = 0;
  retired.push_back(item);
  if (retired.size() > kRetiredKept) {
    delete retired.front();
    retired.erase(retired.begin());
  }
}

}  // namespace

KitState& kit() {
  // Never destroyed: a program may end through exit() with windows on the screen (an error
  // report), and the kit's records must stay reachable to the end rather than be torn
  // down beneath windows that are still registered.
  static KitState* const state = new KitState;
  return *state;
}

std::nullptr_t kit_fail(KitError error) {
  kit_errno = error;
  return nullptr;
}

bool kit_window_alive(const Window* window) {
  return window != nullptr && holds(kit().windows, window) && window->magic == kWindowMagic;
}

bool kit_menu_alive(const Menu* menu) {
  return menu != nullptr && holds(kit().menus, menu) && menu->magic == kMenuMagic;
}

std::unique_ptr<Cell[]> kit_allocate_cells(size_t count, uint8_t attribute) {
  KitState& state = kit();
  if (state.allocations_left == 0) return nullptr;
  if (state.allocations_left > 0) --state.allocations_left;
  std::unique_ptr<Cell[]> cells(new (std::nothrow) Cell[count]);
  if (cells == nullptr) return nullptr;
  for (size_t i = 0; i < count; ++i) cells[i] = Cell{' ', attribute};
  return cells;
}

Window* kit_new_window(int16_t rows, int16_t columns, int16_t attribute) {
  if (rows < 1 || rows > kMaxWindowRows || columns < 1 || columns > kMaxWindowColumns) {
    return kit_fail(kKitBadSize);
  }
  Window* window = new (std::nothrow) Window;
  if (window == nullptr) return kit_fail(kKitNoMemory);
  window->rows = rows;
  window->columns = columns;
  window->attribute = static_cast<uint8_t>(attribute);
  window->cells = kit_allocate_cells(static_cast<size_t>(rows) * columns, window->attribute);
  if (window->cells == nullptr) {
    delete window;
    return kit_fail(kKitNoMemory);
  }
  kit().windows.push_back(window);
  return window;
}

void kit_delete_window(Window* window) {
  KitState& state = kit();
  if (state.current == window) state.current = nullptr;
  for (Menu* menu : state.menus) {
    if (menu->previous_current == window) menu->previous_current = nullptr;
  }
  state.windows.erase(std::find(state.windows.begin(), state.windows.end(), window));
  window->cells.reset();
  window->frame.reset();
  window->under.reset();
  retire(state.retired_windows, window);
}

void kit_delete_menu(Menu* menu) {
  KitState& state = kit();
  if (menu->window != nullptr) kit_delete_window(menu->window);
  menu->window = nullptr;
  state.menus.erase(std::find(state.menus.begin(), state.menus.end(), menu));
  menu->items.clear();
  retire(state.retired_menus, menu);
}

void kit_set_page(uint8_t page) {
  if (page < kDisplayPages) kit().page = page;
}
