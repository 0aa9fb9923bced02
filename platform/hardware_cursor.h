// The hardware cursor as the kit sets it for a window on the screen.
#ifndef KRONDAL_PLATFORM_HARDWARE_CURSOR_H_
#define KRONDAL_PLATFORM_HARDWARE_CURSOR_H_

#include "platform/kit_state.h"

// Scan lines of the kit's cursor: the underline of a colour mode and of mode 7.
constexpr uint8_t kColourCursorStart = 6;
constexpr uint8_t kColourCursorEnd = 7;
constexpr uint8_t kMonochromeCursorStart = 11;
constexpr uint8_t kMonochromeCursorEnd = 12;

// For a window on the screen: hides the hardware cursor when the window's options say
// so, otherwise puts it on the window's cursor in the kit's cursor shape. Does nothing for
// null or a window that is not on the screen.
void hardware_cursor_follow(const Window* window);

#endif  // KRONDAL_PLATFORM_HARDWARE_CURSOR_H_
