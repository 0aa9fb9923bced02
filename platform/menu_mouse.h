// What a mouse press means to a menu being read: a click chooses the item under it, as the
// item's key would; the wheel moves the bar as Up and Down do, one item a notch.
//
// Internal to the kit; the program sees only platform/kit.h.
#ifndef KRONDAL_PLATFORM_MENU_MOUSE_H_
#define KRONDAL_PLATFORM_MENU_MOUSE_H_

#include <cstdint>

#include "platform/kit_state.h"
#include "platform/pc.h"

// The index of the item whose cells hold the screen cell (row, column) of the kit's page,
// while the menu's window is on the screen and no other window lies over it; kNoItem for a
// protected item, a cell of no item, the border, and everything outside the menu.
int menu_item_at(const Menu* menu, int row, int column);
// The menu action of a wheel notch (kMenuUp or kMenuDown); 0 for a click.
int16_t menu_wheel_action(MouseAction action);

#endif  // KRONDAL_PLATFORM_MENU_MOUSE_H_
