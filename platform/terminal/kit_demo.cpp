// kit_demo: the window and menu kit in the real terminal. A double-line window titled
// "Kit Demo" (interior rows 5 to 16, columns 20 to 59) holds a short text, and over it a
// lightbar menu titled "Menu" (interior rows 9 to 13, columns 33 to 46) of five items. The
// cursor keys, Home, End, Tab and the items' letters move the bar; Enter or Esc ends the
// program, which then writes "chosen: <item> (Enter)" or "(Esc)" on standard output with
// the terminal given back. A kit failure is reported on standard error and ends the
// program with the kit error number; a display that is not in an 80-column text mode
// ends it with status 13.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/keyboard_layout.h"
#include "platform/kit.h"
#include "platform/pc.h"
#include "platform/terminal/terminal_backend.h"
#include "platform/video_state.h"

namespace {

constexpr int16_t kNormal = 7;
constexpr int16_t kBar = 112;
constexpr int kNotTextStatus = 13;
constexpr int16_t kModeBlackAndWhiteText = 2;  // 80x25 text without colour burst

constexpr int16_t kWindowRows = 12;
constexpr int16_t kWindowColumns = 40;
constexpr int16_t kWindowRow = 5;
constexpr int16_t kWindowColumn = 20;

constexpr int16_t kMenuRows = 5;
constexpr int16_t kMenuColumns = 14;
constexpr int16_t kMenuRow = 9;
constexpr int16_t kMenuColumn = 33;

struct TextLine {
  int16_t row;
  const char* text;
};
constexpr TextLine kWindowText[] = {
    {1, "  Up and Down move the bar;"},
    {2, "  Enter or Esc ends the demo."},
};

struct MenuLine {
  const char* text;
  const char* keys;
};
constexpr MenuLine kMenuItems[] = {
    {" Alpha        ", "Aa"}, {" Beta         ", "Bb"}, {" Gamma        ", "Gg"},
    {" Delta        ", "Dd"}, {" Epsilon      ", "Ee"},
};

constexpr MenuKeyBinding kMenuKeys[] = {
    {0, kScanUp, kMenuUp},      {0, kScanDown, kMenuDown},    {0, kScanRight, kMenuRight},
    {0, kScanLeft, kMenuLeft},  {0, kScanHome, kMenuFirst},   {0, kScanEnd, kMenuLast},
    {9, kScanTab, kMenuNext},   {0, kScanTab, kMenuPrevious}, {13, kScanEnter, kMenuSelect},
    {27, kScanEsc, kMenuAbort}, {255, 255, kMenuTableEnd},
};

[[noreturn]] void kit_failed(int line) {
  pc_release();
  std::fprintf(stderr, "kit_demo: kit error %d at line %d", kit_errno, line);
  std::exit(kit_errno);
}

// The item text without the blanks around it.
void trimmed(const char* text, char* out, size_t size) {
  while (*text == ' ') ++text;
  std::snprintf(out, size, "%s", text);
  for (size_t n = std::strlen(out); n > 0 && out[n - 1] == ' '; --n) out[n - 1] = '\0';
}

}  // namespace

int main() {
  TerminalBackend backend;
  backend.probe(pc());
  pc_attach(&backend);
  save_video_state();
  if (video_state.mode != kModeColourText && video_state.mode != kModeMonochromeText &&
      video_state.mode != kModeBlackAndWhiteText) {
    std::printf("kit_demo: not a text mode: %d\n", video_state.mode);
    return kNotTextStatus;
  }
  screen_clear();

  Window* window = window_create(kWindowRows, kWindowColumns, kNormal);
  if (window == nullptr) kit_failed(__LINE__);
  window_select(window);
  window_set_option(window, kOptionHideCursor, 1);
  for (const TextLine& line : kWindowText) {
    window_write(line.row, 0, 0, line.text, -1, -1, kWriteCursorStays);
  }
  const Placement window_place = {video_state.adapter, video_state.page, kWindowRow, kWindowColumn};
  const BorderSpec window_border = {
      kBorderDouble | kBorderTopTitle, kNormal, 0, "Kit Demo", nullptr, kNormal, kNormal};
  if (window_display(window, &window_place, &window_border) == nullptr) kit_failed(__LINE__);

  menu_set_key_table(kMenuKeys);
  Menu* menu = menu_create(kMenuRows, kMenuColumns, kNormal, kBar, kNormal, kNormal);
  if (menu == nullptr) kit_failed(__LINE__);
  int16_t row = 0;
  for (const MenuLine& item : kMenuItems) {
    if (menu_add_item(menu, row++, 0, 0, item.text, item.keys, kMenuItemChooses) == nullptr) {
      kit_failed(__LINE__);
    }
  }
  const Placement menu_place = {video_state.adapter, video_state.page, kMenuRow, kMenuColumn};
  const BorderSpec menu_border = {
      kBorderDouble | kBorderTopTitle, kNormal, 0, "Menu", nullptr, kNormal, kNormal};
  if (menu_display(menu, &menu_place, &menu_border) == nullptr) kit_failed(__LINE__);

  int16_t chosen_row = 0;
  int16_t chosen_column = 0;
  int16_t character = 0;
  int16_t scan_code = 0;
  const int16_t result =
      menu_read(menu, 0, 0, &chosen_row, &chosen_column, &character, &scan_code, kMenuReadOptions);

  if (window_remove(window) == nullptr) kit_failed(__LINE__);
  if (window_destroy(window) != 0) kit_failed(__LINE__);
  restore_video_state();
  pc_present();
  pc_release();

  char name[kMenuColumns + 1] = "?";
  if (chosen_row >= 0 && chosen_row < kMenuRows) {
    trimmed(kMenuItems[chosen_row].text, name, sizeof(name));
  }
  std::printf("chosen: %s (%s)\n", name, result == kMenuReadAborted ? "Esc" : "Enter");
  return 0;
}
