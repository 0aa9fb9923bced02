// The kit's own records: the window and menu records behind the opaque handles, the
// registry of live handles, the stack of windows on the screen, the current window, the
// display page, the key table, and the kit's allocator.
//
// Internal to the kit; the program sees only platform/kit.h.
#ifndef KRONDAL_PLATFORM_KIT_STATE_H_
#define KRONDAL_PLATFORM_KIT_STATE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/pc.h"

constexpr uint32_t kWindowMagic = 0x57494E44;
constexpr uint32_t kMenuMagic = 0x4D454E55;
constexpr int16_t kMaxWindowRows = 43;
constexpr int16_t kMaxWindowColumns = 80;

struct Window {
  uint32_t magic = kWindowMagic;
  int16_t rows = 0;
  int16_t columns = 0;
  uint8_t attribute = 7;
  std::unique_ptr<Cell[]> cells;  // the interior, row by row
  int16_t cursor_row = 0;
  int16_t cursor_column = 0;
  bool hide_cursor = false;
  Menu* menu = nullptr;  // the menu whose window this is, if any

  // Where the window stands while it is on the screen.
  bool shown = false;
  uint8_t page = 0;
  int16_t top = 0;  // screen position of the interior's upper-left cell
  int16_t left = 0;
  int16_t frame_top = 0;  // the rectangle of interior and border
  int16_t frame_left = 0;
  int16_t frame_rows = 0;
  int16_t frame_columns = 0;
  std::unique_ptr<Cell[]> frame;  // the border's cells (interior positions unused)
  std::unique_ptr<Cell[]> under;  // what the rectangle covered

  Cell& cell(int16_t row, int16_t column) { return cells[row * columns + column]; }
};

struct MenuItem {
  int16_t row;
  int16_t column;
  int16_t width;  // cells of the text inside the window
  bool is_protected;
  std::string keys;
};

struct Menu {
  uint32_t magic = kMenuMagic;
  Window* window = nullptr;
  uint8_t window_attribute = 7;
  uint8_t highlight_attribute = 112;
  uint8_t protected_attribute = 7;
  uint8_t fourth_attribute = 7;
  const MenuKeyBinding* key_table = nullptr;
  std::vector<MenuItem> items;
  Window* previous_current = nullptr;  // current before the menu was displayed
};

struct KitState {
  std::vector<Window*> windows;  // live windows
  std::vector<Menu*> menus;      // live menus
  std::vector<Window*> shown;    // windows on the screen, bottom first
  Window* current = nullptr;
  uint8_t page = 0;
  const MenuKeyBinding* key_table = nullptr;
  // Records of recently destroyed handles, kept a while so that their addresses are not
  // handed out again at once and a stale handle is still seen to be dead.
  std::vector<Window*> retired_windows;
  std::vector<Menu*> retired_menus;
  // Cell buffers that may still be allocated before the allocator reports no memory;
  // negative: no limit. Lets tests run the kit out of memory.
  long allocations_left = -1;
};

KitState& kit();

// Sets kit_errno and returns null, for the operations that return a handle.
std::nullptr_t kit_fail(KitError error);

bool kit_window_alive(const Window* window);
bool kit_menu_alive(const Menu* menu);

// A buffer of `count` blank cells in `attribute`, or null when there is no memory.
std::unique_ptr<Cell[]> kit_allocate_cells(size_t count, uint8_t attribute);

// Creates and registers a window (null and kit_errno set on failure).
Window* kit_new_window(int16_t rows, int16_t columns, int16_t attribute);
// Unregisters and frees a window that is off the screen (window_stack_remove takes it
// off); a current window leaves no current window behind.
void kit_delete_window(Window* window);
// Unregisters and frees a menu and its window, which must be off the screen.
void kit_delete_menu(Menu* menu);

// Sets the display page the kit works on.
void kit_set_page(uint8_t page);

#endif  // KRONDAL_PLATFORM_KIT_STATE_H_
