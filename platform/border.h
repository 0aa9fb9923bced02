// Box drawing: the double-line border with centred titles, drawn into a window's frame.
#ifndef KRONDAL_PLATFORM_BORDER_H_
#define KRONDAL_PLATFORM_BORDER_H_

#include <cstdint>

#include "platform/kit.h"
#include "platform/pc.h"

// The glyphs of one line style, as bytes of the PC character set.
struct BorderGlyphs {
  uint8_t top_left;
  uint8_t top_right;
  uint8_t bottom_left;
  uint8_t bottom_right;
  uint8_t horizontal;
  uint8_t vertical;
};

constexpr BorderGlyphs kDoubleLine = {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};

// True when the border_spec asks for a border (a non-zero line style). Every non-zero
// style is drawn with the double line, the one style the kit has.
bool border_drawn(const BorderSpec* border);

// Draws the border round a frame of frame_rows x frame_columns cells (row by row; the
// interior cells are left alone): the lines in the border attribute and, when the type
// asks for them, the titles centred in the top and bottom lines in their own attributes.
// A title longer than the line between the corners is cut to it.
void border_draw(Cell* frame, int16_t frame_rows, int16_t frame_columns, const BorderSpec& border);

#endif  // KRONDAL_PLATFORM_BORDER_H_
