/*
 * Turns a window's cursor settings into BIOS calls, choosing the scan lines by video mode.
 */
#include "platform/hardware_cursor.h"

#include "platform/bios.h"

namespace {
constexpr uint8_t kMonochromeMode = 7;
// For example, a reported mode of 0x87 still counts as mode 7.
constexpr uint8_t kModeNumberMask = 0x7F;  // bit 7 of the reported mode is no part of it
}  // namespace

void hardware_cursor_follow(const Window* window) {
  if (window == nullptr || !window->shown) return;
  const bool monochrome = (pc().video_mode & kModeNumberMask) == kMonochromeMode;
  const uint8_t start = monochrome ? kMonochromeCursorStart : kColourCursorStart;
  const uint8_t end = monochrome ? kMonochromeCursorEnd : kColourCursorEnd;
  if (window->hide_cursor) {
    // Hiding changes the shape alone; the hardware cursor's position stays where it was.
    bios_set_cursor_shape(start | kCursorHideBits, end);
    return;
  }
  bios_set_cursor_position(window->page, static_cast<uint8_t>(window->top + window->cursor_row),
                           static_cast<uint8_t>(window->left + window->cursor_column));
  bios_set_cursor_shape(start, end);
}
