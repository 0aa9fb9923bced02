// Waiting for a key: the kit's read_key.
#include "platform/kit.h"
#include "platform/kit_input.h"
#include "platform/pc.h"

int16_t read_key(int16_t* scan_code) {
  KitInput input = kit_read_input();
  // A click is a keystroke here (0 and 0, which no key gives); the wheel is none.
  while (input.is_press && input.press.action != MouseAction::kClick) input = kit_read_input();
  if (scan_code != nullptr) *scan_code = input.scan_code;
  return input.character;
}
