/*
 * Finds a key's action by a linear scan, so the earliest binding of a duplicated key wins.
 */
#include "platform/menu_keys.h"

int16_t menu_key_action(const MenuKeyBinding* table, uint8_t character, uint8_t scan_code) {
  if (table == nullptr) return 0;
  for (const MenuKeyBinding* binding = table; binding->action != kMenuTableEnd; ++binding) {
    if (binding->character == character && binding->scan_code == scan_code) {
      return binding->action;
    }
  }
  return 0;
}
