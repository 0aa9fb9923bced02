// Where the bar of a menu goes: the start position and every movement, over the items'
// positions. Protected items are never a destination.
#ifndef KRONDAL_PLATFORM_MENU_NAVIGATION_H_
#define KRONDAL_PLATFORM_MENU_NAVIGATION_H_

#include <cstdint>
#include <vector>

#include "platform/kit.h"
#include "platform/kit_state.h"

constexpr int kNoItem = -1;

// The item the bar starts on: at exactly (row, column); else the first in that column;
// else the first in that row; else the first item; kNoItem when every item is protected.
int menu_start_item(const std::vector<MenuItem>& items, int16_t row, int16_t column);

// The item the bar moves to from item `from` for a movement action (kMenuUp to
// kMenuLast); `from` itself when there is nowhere else to go.
int menu_move(const std::vector<MenuItem>& items, int from, int16_t action);

#endif  // KRONDAL_PLATFORM_MENU_NAVIGATION_H_
