#include "app/screens/menu_key_table.h"

#include <cstdint>

#include "platform/keyboard_layout.h"

namespace {

// Characters of the keys the menus know (their scan codes are the keyboard's).
constexpr int16_t kCharTab = 9;
constexpr int16_t kCharEnter = 13;
constexpr int16_t kCharEsc = 27;
constexpr int16_t kTableEndKey = 255;

}  // namespace

const MenuKeyBinding kMenuKeyTable[] = {
    {0, kScanUp, kMenuUp},
    {0, kScanDown, kMenuDown},
    {0, kScanRight, kMenuRight},
    {0, kScanLeft, kMenuLeft},
    {0, kScanHome, kMenuFirst},
    {0, kScanEnd, kMenuLast},
    {kCharTab, kScanTab, kMenuNext},
    {0, kScanTab, kMenuPrevious},
    {kCharEnter, kScanEnter, kMenuSelect},
    {kCharEsc, kScanEsc, kMenuAbort},
    {kTableEndKey, kTableEndKey, kMenuTableEnd},
};
