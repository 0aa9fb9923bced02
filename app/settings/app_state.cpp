#include "app/app_state.h"

#include "platform/keyboard_layout.h"

TableHandle* settings_table = nullptr;
Window* screen_window = nullptr;
Menu* current_menu = nullptr;
Window* prompt_window = nullptr;
Placement placement = {};
BorderSpec border_spec = {};
char line_buffer[kLineBufferSize] = {};
char value_buffer[kValueBufferSize] = {};
int program_argc = 0;
char** program_argv = nullptr;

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

void app_state_reset(int argc, char** argv) {
  settings_table = nullptr;
  screen_window = nullptr;
  current_menu = nullptr;
  prompt_window = nullptr;
  placement = {};
  border_spec = {};
  border_spec.top_title = "";
  border_spec.bottom_title = "";
  line_buffer[0] = '\0';
  value_buffer[0] = '\0';
  program_argc = argc;
  program_argv = argv;
}
