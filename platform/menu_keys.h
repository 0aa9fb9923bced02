// The menu key table: what a keystroke means to a menu.
#ifndef KRONDAL_PLATFORM_MENU_KEYS_H_
#define KRONDAL_PLATFORM_MENU_KEYS_H_

#include <cstdint>

#include "platform/kit.h"

// The action bound to the key (character, scan code) in a table that ends with the entry
// whose action is kMenuTableEnd; 0 when no binding matches both the character and the
// scan code.
int16_t menu_key_action(const MenuKeyBinding* table, uint8_t character, uint8_t scan_code);

#endif  // KRONDAL_PLATFORM_MENU_KEYS_H_
