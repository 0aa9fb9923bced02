// The PC keyboard (US layout): which key's scan code comes with a character.
#ifndef KRONDAL_PLATFORM_KEYBOARD_LAYOUT_H_
#define KRONDAL_PLATFORM_KEYBOARD_LAYOUT_H_

#include <cstdint>

// The scan code of the main-keyboard key that types `character` (with or without Shift;
// Enter for 13 and 10, Esc for 27, Backspace for 8, Tab for 9), or 0 when no key of the
// main keyboard types it.
uint8_t keyboard_scan_code(uint8_t character);

#endif  // KRONDAL_PLATFORM_KEYBOARD_LAYOUT_H_
