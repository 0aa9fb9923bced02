// The window and menu kit: overlapping windows over the PC text screen, double-line
// borders with centred titles, lightbar menus driven by a table of key bindings, line
// entry, single key reads, a busy wait on the BIOS clock, and a white-space filter.
//
// Conventions:
//  1. Windows and menus are opaque handles; null means failure. A failing operation sets
//     kit_errno to a positive kit error number (KitError below); success leaves it alone.
//  2. A window lives from window_create to window_destroy; a menu from menu_create to the
//     end of menu_read, which takes it off the screen and destroys it.
//  3. Coordinates inside a window count from 0 at the upper-left interior cell; a
//     placement gives screen coordinates of that cell, and the border lies one cell
//     outside the interior all round.
//  4. Attributes are PC text attributes (7 light grey on black, 112 black on light grey).
//  5. The kit draws on the display page given by the last placement (page 0 before any).
#ifndef KRONDAL_PLATFORM_KIT_H_
#define KRONDAL_PLATFORM_KIT_H_

#include <cstdint>

struct Window;
struct Menu;

// Kit error numbers.
enum KitError : int16_t {
  kKitBadSize = 1,       // rows or columns outside their range
  kKitNoMemory = 2,      // no memory for a window or menu
  kKitBadHandle = 3,     // a null or dead window or menu handle
  kKitDoesNotFit = 4,    // window and border do not fit the screen at the placement
  kKitNotShown = 5,      // removing a window that is not on the screen
  kKitAlreadyShown = 6,  // displaying a window that is already on the screen
  kKitBadItem = 7,       // a menu item outside its menu window
  kKitNoItem = 8,        // reading a menu that has no item that can be chosen
  kKitNoKeyTable = 9,    // creating a menu before a key table was handed over
  kKitNoWindow = 10,     // an operation on the current window when there is none
  kKitBadPosition = 11,  // a position outside the window, or a display page that is not there
  kKitBadArgument = 12,  // a null placement, buffer or text where one is needed
};

extern int16_t kit_errno;

// Where a window or menu appears: device (0 monochrome, 1 colour), display page, and the
// screen row and column of the interior's upper-left cell.
struct Placement {
  int16_t device;
  int16_t page;
  int16_t row;
  int16_t column;
};

// Border type bits.
constexpr int16_t kBorderStyleMask = 0x1F;  // line style: 16 double line, 0 none
constexpr int16_t kBorderDouble = 16;
constexpr int16_t kBorderTopTitle = 0x40;      // top title centred in the top line
constexpr int16_t kBorderBottomTitle = 0x200;  // bottom title centred in the bottom line

struct BorderSpec {
  int16_t type;
  int16_t attribute;
  uint8_t fill;  // always 0
  const char* top_title;
  const char* bottom_title;
  int16_t top_title_attribute;
  int16_t bottom_title_attribute;
};

// Window options.
constexpr int16_t kOptionHideCursor = 6;  // value 1: cursor hidden while shown and current
constexpr int16_t kOptionAttribute = 20;  // value: the window's own attribute

// window_write flags: where the window's cursor goes.
constexpr int16_t kWriteCursorAtStart = 0;
constexpr int16_t kWriteCursorAfter = 1;
constexpr int16_t kWriteCursorStays = 4;

Window* window_create(int16_t rows, int16_t columns, int16_t attribute);  // 1-43, 1-80
Window* window_select(Window* window);
Window* window_set_option(Window* window, int16_t option, int16_t value);
// Writes into the current window at (row, column); count 0 writes the whole text, another
// count writes exactly count cells (the text, then blanks). foreground and background -1
// use the window's attribute. The text wraps to the next row and is cut at the last cell.
// Returns the number of cells written.
int16_t window_write(int16_t row, int16_t column, int16_t count, const char* text,
                     int16_t foreground, int16_t background, int16_t flags);
Window* window_display(Window* window, const Placement* placement, const BorderSpec* border);
Window* window_remove(Window* window);
int16_t window_destroy(Window* window);  // 0 on success
Window* window_cursor(int16_t* row, int16_t* column);
Window* window_show_cursor(Window* window);
// Reads a line into buffer at the current window's cursor, at most maximum - 1 characters.
// Returns 13 or 10 for the key that ended it, 0 for a key without a character; *last_key
// receives that character, or the scan code for a key without one.
int16_t window_read_string(char* buffer, int16_t maximum, int16_t* last_key);

// One menu key binding; a table of them ends with the entry (255, 255, 1267).
struct MenuKeyBinding {
  int16_t character;
  int16_t scan_code;
  int16_t action;
};

// Menu actions.
enum MenuAction : int16_t {
  kMenuUp = 1,
  kMenuDown = 2,
  kMenuRight = 3,
  kMenuLeft = 4,
  kMenuNext = 5,
  kMenuPrevious = 6,
  kMenuFirst = 7,
  kMenuLast = 8,
  kMenuSelect = 16,
  kMenuAbort = 256,
  kMenuTableEnd = 1267,
};

constexpr int16_t kMenuItemChooses = 25;  // how: put the bar on the item and end
// menu_read option bits, and the options the program reads every menu with.
constexpr int16_t kMenuReadBeep = 0x01;     // a key without a binding beeps
constexpr int16_t kMenuReadRemove = 0x02;   // the menu leaves the screen at the end
constexpr int16_t kMenuReadDestroy = 0x10;  // the menu is destroyed at the end
constexpr int16_t kMenuReadOptions = 19;    // all three
constexpr int16_t kMenuReadAborted = 110;   // menu_read result after Esc

// Hands the key bindings to the kit; menus created afterwards use them. The table must
// stay alive while those menus are read.
void menu_set_key_table(const MenuKeyBinding* table);
Menu* menu_create(int16_t rows, int16_t columns, int16_t window_attribute,
                  int16_t highlight_attribute, int16_t protected_attribute,
                  int16_t fourth_attribute);
Menu* menu_add_item(Menu* menu, int16_t row, int16_t column, int16_t protected_flag,
                    const char* text, const char* keys, int16_t how);
Menu* menu_display(Menu* menu, const Placement* placement, const BorderSpec* border);
// Moves the bar until an item is chosen; *out_row and *out_column receive the position of
// the item under the bar. Returns 0 after Enter or an item key, kMenuReadAborted after Esc,
// another number on failure (and then the out arguments are not set).
int16_t menu_read(Menu* menu, int16_t start_row, int16_t start_column, int16_t* out_row,
                  int16_t* out_column, int16_t* out_character, int16_t* out_scan_code,
                  int16_t options);

// Busy-waits until `ticks` BIOS clock ticks have passed; the keyboard is not read.
int16_t wait_ticks(int16_t ticks);
// Waits for one keystroke; returns its character and stores its scan code.
int16_t read_key(int16_t* scan_code);
// flags 1: remove every white-space character; 4: remove trailing white space;
// 2: remove leading white space. Returns text.
char* string_compress(char* text, int16_t flags);
// Every cell of the kit's display page becomes a blank in attribute 7.
void screen_clear();

#endif  // KRONDAL_PLATFORM_KIT_H_
