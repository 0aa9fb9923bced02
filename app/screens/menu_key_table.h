// The keys the program's menus know, as the kit's menu key bindings.
#ifndef KRONDAL_APP_SCREENS_MENU_KEY_TABLE_H_
#define KRONDAL_APP_SCREENS_MENU_KEY_TABLE_H_

#include "platform/kit.h"

// The menu key bindings handed to the kit before every menu_create.
extern const MenuKeyBinding kMenuKeyTable[];

#endif  // KRONDAL_APP_SCREENS_MENU_KEY_TABLE_H_
