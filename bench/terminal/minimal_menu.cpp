// The yardstick for the terminal benchmark: the smallest plain ncursesw program that shows
// the same 12-item menu as KRONDAL's "Change Settings" menu (the same place, border, title,
// colours and bar) and moves the bar with Down. Like KRONDAL it leaves the hidden cursor on
// the first cell of the item under the bar, where screen readers look. It does nothing
// else: no windows of its own, no key table, no model of a screen. q ends it.
#include <clocale>
#include <cwchar>

#define NCURSES_NOMACROS
#include <curses.h>

namespace {

constexpr int kTop = 4;  // the interior's first row and column on the screen
constexpr int kLeft = 20;
constexpr int kRows = 14;
constexpr int kColumns = 23;
constexpr const wchar_t* kTitle = L"Change Settings";
constexpr short kNormalPair = 1;  // light grey on black
constexpr short kBarPair = 2;     // black on light grey

struct Item {
  int row;
  const char* text;
};
constexpr Item kItems[] = {
    {0, " H. Help System"},
    {1, " E. Error Checking"},
    {2, " P. Program Size"},
    {3, " D. Display Type"},
    {4, " M. Mouse"},
    {5, " R. RAMdisk"},
    {6, " 1. Path for TIRVEKMN"},
    {7, " 2. Path for TIRVEKLN"},
    {8, " 3. Path for TIRVEKHK"},
    {9, " 4. Path for TIRVEKCK"},
    {10, " 5. Path for TIRVEKHP"},
    {12, " A. Change ALL Settings"},
};
constexpr int kItemCount = sizeof(kItems) / sizeof(kItems[0]);

void put(int row, int column, const wchar_t* text) { mvwaddwstr(stdscr, row, column, text); }

void draw_border() {
  const int right = kLeft + kColumns;
  const int bottom = kTop + kRows;
  put(kTop - 1, kLeft - 1, L"╔");
  put(kTop - 1, right, L"╗");
  put(bottom, kLeft - 1, L"╚");
  put(bottom, right, L"╝");
  for (int column = kLeft; column < right; ++column) {
    put(kTop - 1, column, L"═");
    put(bottom, column, L"═");
  }
  for (int row = kTop; row < bottom; ++row) {
    put(row, kLeft - 1, L"║");
    put(row, right, L"║");
  }
  const int title_length = static_cast<int>(std::wcslen(kTitle));
  put(kTop - 1, kLeft + (kColumns - title_length) / 2, kTitle);
}

void draw_item(int index, short pair) {
  wattr_set(stdscr, A_NORMAL, pair, nullptr);
  mvwaddstr(stdscr, kTop + kItems[index].row, kLeft, kItems[index].text);
  wattr_set(stdscr, A_NORMAL, kNormalPair, nullptr);
}

void park_cursor(int index) { wmove(stdscr, kTop + kItems[index].row, kLeft); }

}  // namespace

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  keypad(stdscr, TRUE);
  curs_set(0);
  start_color();
  init_pair(kNormalPair, COLOR_WHITE, COLOR_BLACK);
  init_pair(kBarPair, COLOR_BLACK, COLOR_WHITE);
  wbkgdset(stdscr, static_cast<chtype>(COLOR_PAIR(kNormalPair)) | ' ');
  wattr_set(stdscr, A_NORMAL, kNormalPair, nullptr);
  werase(stdscr);
  draw_border();
  for (int i = 0; i < kItemCount; ++i) draw_item(i, i == 0 ? kBarPair : kNormalPair);
  int bar = 0;
  park_cursor(bar);
  wrefresh(stdscr);
  for (;;) {
    const int key = wgetch(stdscr);
    if (key == 'q') break;
    if (key != KEY_DOWN) continue;
    draw_item(bar, kNormalPair);
    bar = (bar + 1) % kItemCount;
    draw_item(bar, kBarPair);
    park_cursor(bar);
    wrefresh(stdscr);
  }
  endwin();
  return 0;
}
