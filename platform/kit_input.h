// What the kit's readers take from the keyboard buffer: keys, and the mouse presses that
// the backend puts among them (platform/pc.h). Each reader decides what a press means to
// it: a menu chooses the item clicked and moves its bar with the wheel, read_key takes a
// click as a keystroke, line entry passes presses over.
//
// Internal to the kit; the program sees only platform/kit.h.
#ifndef KRONDAL_PLATFORM_KIT_INPUT_H_
#define KRONDAL_PLATFORM_KIT_INPUT_H_

#include <cstdint>

#include "platform/pc.h"

struct KitInput {
  bool is_press = false;  // a mouse press: `press`; otherwise a key: `character`, `scan_code`
  uint8_t character = 0;
  uint8_t scan_code = 0;
  MousePress press = {};
};

// Shows the screen, then waits for the next key or mouse press.
KitInput kit_read_input();
// Shows the screen, then waits for the next key; the mouse presses before it do nothing.
uint8_t kit_read_keystroke(uint8_t* scan_code);

#endif  // KRONDAL_PLATFORM_KIT_INPUT_H_
