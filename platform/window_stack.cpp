/*
 * Lets windows overlap by having each shown window save the cells beneath it. kit().shown runs
 * from bottom to top over all pages; a displayed window goes on its end, saves the screen into
 * `under` and paints itself. Writing to or removing a window that others may cover goes through
 * visible_slot, which finds where the cell is held now: in a higher window's saved cells or in
 * video memory. `under` and `frame` exist only while a window is shown.
 */
#include "platform/window_stack.h"

#include <algorithm>

#include "platform/border.h"
#include "platform/hardware_cursor.h"

namespace {

// Tests the whole frame, border included, with the far edges left out: frame_top 2 and 3 frame
// rows cover rows 2 to 4.
bool covers(const Window* window, uint8_t page, int16_t row, int16_t column) {
  return window->page == page && row >= window->frame_top &&
         row < window->frame_top + window->frame_rows && column >= window->frame_left &&
         column < window->frame_left + window->frame_columns;
}

// The position must lie inside the frame, as nothing is checked here. For a frame at (2, 10) that
// is 20 wide, (3, 12) is index 22.
Cell& saved_cell(Window* window, int16_t row, int16_t column) {
  return window
      ->under[(row - window->frame_top) * window->frame_columns + (column - window->frame_left)];
}

// The window must be shown; otherwise the result is the size of the stack, which is no valid
// position.
size_t stack_index(const Window* window) {
  const std::vector<Window*>& shown = kit().shown;
  return static_cast<size_t>(std::find(shown.begin(), shown.end(), window) - shown.begin());
}

// Where the cell at (row, column) of the window at stack position `index` is kept: the
// saved cells of the lowest window above it that covers the cell, or the screen.
Cell& visible_slot(size_t index, uint8_t page, int16_t row, int16_t column) {
  const std::vector<Window*>& shown = kit().shown;
  // The search must go upwards: the first covering window saved this window's cell, while a higher
  // one saved the face of a window in between.
  for (size_t above = index + 1; above < shown.size(); ++above) {
    if (covers(shown[above], page, row, column)) return saved_cell(shown[above], row, column);
  }
  // Set only when the slot is in video memory; a change beneath another window does not alter the
  // picture.
  pc().screen_dirty = true;
  return pc().video[page][row][column];
}

// The window's own cell at screen position (row, column) of its rectangle.
Cell face_cell(Window* window, int16_t row, int16_t column) {
  const int16_t inner_row = static_cast<int16_t>(row - window->top);
  const int16_t inner_column = static_cast<int16_t>(column - window->left);
  // Positions outside the inner area, such as inner row -1 or window->rows, belong to the border.
  if (inner_row >= 0 && inner_row < window->rows && inner_column >= 0 &&
      inner_column < window->columns) {
    return window->cell(inner_row, inner_column);
  }
  return window
      ->frame[(row - window->frame_top) * window->frame_columns + (column - window->frame_left)];
}

}  // namespace

int16_t window_stack_display(Window* window, const Placement* placement, const BorderSpec* border) {
  if (placement == nullptr) return kKitBadArgument;
  if (window->shown) return kKitAlreadyShown;
  if (placement->page < 0 || placement->page >= kDisplayPages) return kKitBadPosition;
  // The placement names the inner corner and a border adds one cell on each side, so a bordered
  // window at row 0 does not fit, nor does one as wide as the screen.
  const int16_t edge = border_drawn(border) ? 1 : 0;
  const int32_t frame_top = placement->row - edge;
  const int32_t frame_left = placement->column - edge;
  const int32_t frame_rows = window->rows + 2 * edge;
  const int32_t frame_columns = window->columns + 2 * edge;
  if (frame_top < 0 || frame_left < 0 || frame_top + frame_rows > kScreenRows ||
      frame_left + frame_columns > kScreenColumns) {
    return kKitDoesNotFit;
  }
  const size_t frame_cells = static_cast<size_t>(frame_rows * frame_columns);
  // Both blocks are obtained before any field of the window changes, so running out of memory
  // leaves it unshown and the stack untouched.
  std::unique_ptr<Cell[]> under = kit_allocate_cells(frame_cells, 7);
  std::unique_ptr<Cell[]> frame = kit_allocate_cells(frame_cells, window->attribute);
  if (under == nullptr || frame == nullptr) return kKitNoMemory;
  if (edge != 0) {
    border_draw(frame.get(), static_cast<int16_t>(frame_rows), static_cast<int16_t>(frame_columns),
                *border);
  }

  const uint8_t page = static_cast<uint8_t>(placement->page);
  window->page = page;
  window->top = placement->row;
  window->left = placement->column;
  window->frame_top = static_cast<int16_t>(frame_top);
  window->frame_left = static_cast<int16_t>(frame_left);
  window->frame_rows = static_cast<int16_t>(frame_rows);
  window->frame_columns = static_cast<int16_t>(frame_columns);
  window->under = std::move(under);
  window->frame = std::move(frame);
  window->shown = true;
  kit().shown.push_back(window);
  kit_set_page(page);

  Cell(*screen)[kScreenColumns] = pc().video[page];
  for (int16_t row = window->frame_top; row < frame_top + frame_rows; ++row) {
    for (int16_t column = window->frame_left; column < frame_left + frame_columns; ++column) {
      // Saving must come before painting, or `under` would hold the window's own face. The screen
      // can be read directly because the new window lies above all others.
      saved_cell(window, row, column) = screen[row][column];
      screen[row][column] = face_cell(window, row, column);
    }
  }
  pc().screen_dirty = true;
  return 0;
}

void window_stack_remove(Window* window) {
  if (!window->shown) return;
  KitState& state = kit();
  const size_t index = stack_index(window);
  for (int16_t row = window->frame_top; row < window->frame_top + window->frame_rows; ++row) {
    for (int16_t column = window->frame_left; column < window->frame_left + window->frame_columns;
         ++column) {
      // Puts each saved cell where this window's own cell was held. Under a higher window that is
      // the higher one's `under`, so its later removal uncovers the right picture.
      visible_slot(index, window->page, row, column) = saved_cell(window, row, column);
    }
  }
  // Erased only after the loop, since visible_slot needs the window's index to find those above
  // it.
  state.shown.erase(state.shown.begin() + static_cast<std::ptrdiff_t>(index));
  window->shown = false;
  window->under.reset();
  window->frame.reset();
  if (state.current == window) {
    // Becomes null when no shown window is left on the kit's page.
    state.current = window_stack_top();
    hardware_cursor_follow(state.current);
  }
}

void window_stack_show_cell(Window* window, int16_t row, int16_t column) {
  // The write is not lost: window_stack_display paints from the window's own cells later.
  if (!window->shown) return;
  visible_slot(stack_index(window), window->page, static_cast<int16_t>(window->top + row),
               static_cast<int16_t>(window->left + column)) = window->cell(row, column);
}

// Skips windows on other pages, so the result can differ from the last entry of the stack.
Window* window_stack_top() {
  const std::vector<Window*>& shown = kit().shown;
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    if ((*it)->page == kit().page) return *it;
  }
  return nullptr;
}
