/*
 * Copies the mode, page, adapter kind and cursor from BIOS calls into one global record, and later
 * writes the page and cursor back. save_video_state must run before restore_video_state, which
 * uses the record unchecked; mode and adapter are recorded but not set again. mouse_driver_present
 * uses none of this state.
 */
#include "platform/video_state.h"

#include "platform/bios.h"
#include "platform/kit_state.h"
#include "platform/pc.h"

VideoState video_state;

namespace {
constexpr uint8_t kModeNumberMask = 0x7F;
constexpr uint8_t kCursorPage = 0;
}  // namespace

void save_video_state() {
  uint8_t mode = 0;
  uint8_t columns = 0;
  uint8_t page = 0;
  bios_get_video_mode(&mode, &columns, &page);
  video_state.mode = mode & kModeNumberMask;
  video_state.page = page;
  const uint16_t equipment = bios_equipment_list();
  // Both bits must be set for monochrome: 0x0010 alone gives adapter 1.
  video_state.adapter = (equipment & kEquipmentVideoMask) == kEquipmentMonochrome ? 0 : 1;
  uint8_t row = 0;
  uint8_t column = 0;
  uint8_t start = 0;
  uint8_t end = 0;
  bios_get_cursor(kCursorPage, &row, &column, &start, &end);
  video_state.cursor_hidden = (start & kCursorHiddenMask) != 0 ? 1 : 0;
  video_state.cursor_row = row;
  video_state.cursor_column = column;
  video_state.cursor_start = start & kCursorScanLineMask;
  video_state.cursor_end = end & kCursorScanLineMask;
}

void restore_video_state() {
  const uint8_t page = static_cast<uint8_t>(video_state.page);
  bios_set_active_page(page);
  kit_set_page(page);
  bios_set_cursor_position(kCursorPage, static_cast<uint8_t>(video_state.cursor_row),
                           static_cast<uint8_t>(video_state.cursor_column));
  uint8_t start = static_cast<uint8_t>(video_state.cursor_start);
  // The saved start has lost its hiding bits, so they are added again: 0x26 is saved as 6 and
  // comes back as 0x36.
  if (video_state.cursor_hidden == 1) start |= kCursorHideBits;
  bios_set_cursor_shape(start, static_cast<uint8_t>(video_state.cursor_end));
}

int16_t mouse_driver_present() {
  uint16_t offset = 0;
  uint16_t segment = 0;
  bios_mouse_vector(&offset, &segment);
  if (offset == 0) return 0;
  if (bios_peek(segment, offset) == kIretOpcode) return 0;
  return 1;
}
