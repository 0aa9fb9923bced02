/*
 * Draws a border straight into a caller's row-by-row cell array, without looking at the line
 * style; border_drawn is the separate test for whether a border is wanted. Lines go in first, then
 * corners, then titles, which overwrite part of the horizontal lines. The frame must have at least
 * two columns.
 */
#include "platform/border.h"

#include <cstring>

namespace {

void draw_title(Cell* line, int16_t inner_columns, const char* title, int16_t attribute) {
  if (title == nullptr) return;
  int16_t length = static_cast<int16_t>(strnlen(title, static_cast<size_t>(inner_columns)));
  // An odd spare cell ends up on the right: 11 inner columns and a 4-character title give start 3,
  // so cells 4 to 7 of the line, leaving 3 free before and 4 after.
  const int16_t start = static_cast<int16_t>((inner_columns - length) / 2);
  for (int16_t i = 0; i < length; ++i) {
    line[1 + start + i] = Cell{static_cast<uint8_t>(title[i]), static_cast<uint8_t>(attribute)};
  }
}

}  // namespace

bool border_drawn(const BorderSpec* border) {
  // Title bits alone do not count as a border.
  return border != nullptr && (border->type & kBorderStyleMask) != 0;
}

void border_draw(Cell* frame, int16_t frame_rows, int16_t frame_columns, const BorderSpec& border) {
  const BorderGlyphs& glyphs = kDoubleLine;
  const uint8_t attribute = static_cast<uint8_t>(border.attribute);
  Cell* top = frame;
  Cell* bottom = frame + (frame_rows - 1) * frame_columns;
  const int16_t last = static_cast<int16_t>(frame_columns - 1);
  for (int16_t column = 1; column < last; ++column) {
    top[column] = Cell{glyphs.horizontal, attribute};
    bottom[column] = Cell{glyphs.horizontal, attribute};
  }
  for (int16_t row = 1; row < frame_rows - 1; ++row) {
    frame[row * frame_columns] = Cell{glyphs.vertical, attribute};
    frame[row * frame_columns + last] = Cell{glyphs.vertical, attribute};
  }
  top[0] = Cell{glyphs.top_left, attribute};
  top[last] = Cell{glyphs.top_right, attribute};
  bottom[0] = Cell{glyphs.bottom_left, attribute};
  bottom[last] = Cell{glyphs.bottom_right, attribute};
  const int16_t inner_columns = static_cast<int16_t>(frame_columns - 2);
  if ((border.type & kBorderTopTitle) != 0) {
    draw_title(top, inner_columns, border.top_title, border.top_title_attribute);
  }
  if ((border.type & kBorderBottomTitle) != 0) {
    draw_title(bottom, inner_columns, border.bottom_title, border.bottom_title_attribute);
  }
}
