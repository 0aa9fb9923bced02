/*
 * Presents the screen before each blocking read, so that earlier drawing is visible during the
 * wait.
 */
#include "platform/kit_input.h"

#include "platform/bios.h"

KitInput kit_read_input() {
  pc_present();
  KitInput input;
  input.is_press = bios_read_key_or_press(&input.character, &input.scan_code, &input.press);
  return input;
}

uint8_t kit_read_keystroke(uint8_t* scan_code) {
  pc_present();
  return bios_read_key(scan_code);
}
