// The window and menu kit: overlapping windows over the PC text screen, double-line
// borders with centred titles, lightbar menus driven by a table of key bindings, line
// entry, single key reads, a busy wait on the BIOS clock, and a white-space filter.
//
// Conventions:
//  1. Windows and menus are opaque handles; null means failure. A failing operation sets
//     kit_errno to a positive kit error number (KitError below); success leaves it alone.
//     A null handle, or one whose window or menu was destroyed, is refused with
//     kKitBadHandle; the kit never reads through a handle before it has found it among
//     its live windows and menus.
//  2. A window lives from window_create to window_destroy; a menu from menu_create to the
//     end of menu_read, which takes it off the screen and destroys it.
//  3. Coordinates inside a window count from 0 at the upper-left interior cell; a
//     placement gives screen coordinates of that cell, and the border lies one cell
//     outside the interior all round.
//  4. Attributes are PC text attributes (7 light grey on black, 112 black on light grey).
//  5. The kit draws on the display page given by the last placement (page 0 before any,
//     and the restored page after restore_video_state).
//  6. A window on the screen keeps what its rectangle (interior and border) covered, and
//     a window that is written to while another covers it shows the change when it comes
//     to light: windows may be removed in any order.
//  7. The kit only changes video memory; the screen is shown (pc_present) when the program
//     waits, in read_key and wait_ticks, so that a window appears in one step.
//  8. The hardware cursor follows the current window while it is on the screen: hidden
//     when the window's option says so, otherwise on the window's cursor. It moves when a
//     window is displayed, selected, shown with window_show_cursor or typed into, not on
//     every window_write.
//  9. The kit also keeps pc().cursor_target, the place a hidden cursor rests on for screen
//     readers: the bar of the menu being read, else the current window's cursor (see
//     platform/cursor_target.h). It is kept up to date by every operation.
// 10. The mouse presses that the backend puts among the keys (platform/pc.h) are read in
//     their place among them: menu_read takes a click on an item as the item's key and
//     each notch of the wheel as Up or Down; read_key takes a click as a keystroke; line
//     entry passes every press over. A press that means nothing where it comes does nothing,
//     without a beep.
#ifndef KRONDAL_PLATFORM_KIT_H_
#define KRONDAL_PLATFORM_KIT_H_

#include <cstdint>

struct Window;
struct Menu;

// Kit error numbers, the exit status of the program's "Program Error" report.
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

// Border type bits. A null border_spec, or line style 0, draws no border; every other
// line style draws the double line.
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

// window_write flags: where the window's cursor goes. kWriteCursorAfter puts it on the
// cell after the last one written (the last cell of the window when the text reached it).
constexpr int16_t kWriteCursorAtStart = 0;
constexpr int16_t kWriteCursorAfter = 1;
constexpr int16_t kWriteCursorStays = 4;

// A window of rows (1 to 43) x columns (1 to 80), not on the screen, every cell a blank
// in `attribute`, its cursor at (0, 0), the cursor shown. kKitBadSize, kKitNoMemory.
Window* window_create(int16_t rows, int16_t columns, int16_t attribute);
// Makes the window current: the one window_write, window_cursor and window_read_string
// work on. kKitBadHandle.
Window* window_select(Window* window);
// kOptionHideCursor: value 1 hides the hardware cursor while the window is on the screen
// and current, 0 shows it again. kOptionAttribute: the window's own attribute, used by
// later writes with colours -1 and by line entry (cells already written keep theirs).
// kKitBadHandle; kKitBadArgument for another option.
Window* window_set_option(Window* window, int16_t option, int16_t value);
// Writes into the current window at (row, column); count 0 writes the whole text, another
// count writes exactly count cells (the text, then blanks, in the same colours; a longer
// text is cut to count). Foreground or background -1 takes that half of the window's
// attribute; otherwise the attribute is background * 16 + foreground. The text wraps to
// the next row and is cut at the last cell. Bytes are written as they are: no byte is a
// control code. A null text is the empty text. Returns the number of cells written; 0 with
// kKitNoWindow, kKitBadPosition (row or column outside the window) or kKitBadSize
// (negative count).
int16_t window_write(int16_t row, int16_t column, int16_t count, const char* text,
                     int16_t foreground, int16_t background, int16_t flags);
// Puts the window on the screen at the placement, over what is there, with the border
// described; saves what window and border cover first; makes the window current and sets
// the hardware cursor by its options. kKitBadHandle, kKitBadArgument (null placement),
// kKitAlreadyShown, kKitBadPosition (no such page), kKitDoesNotFit (window and border
// not inside the 80 x 25 screen), kKitNoMemory; nothing on the screen changes then.
Window* window_display(Window* window, const Placement* placement, const BorderSpec* border);
// Takes window and border off the screen and brings back what they covered. When the
// window was current, the topmost window still on the screen becomes current (none when
// there is none). kKitBadHandle, kKitNotShown.
Window* window_remove(Window* window);
// Frees the window, taking it off the screen first if it is there. Returns 0, or
// kKitBadHandle (also for the window of a menu, which goes with its menu).
int16_t window_destroy(Window* window);
// The current window's cursor position. kKitNoWindow.
Window* window_cursor(int16_t* row, int16_t* column);
// Puts the hardware cursor on the window's cursor (hidden under kOptionHideCursor) when
// the window is on the screen. kKitBadHandle.
Window* window_show_cursor(Window* window);
// Reads a line into buffer at the current window's cursor, at most maximum - 1 characters;
// mouse presses do nothing to it.
// Each character is echoed at the cursor in the window's attribute (Esc and Tab too, as
// their glyphs) and the cursor moves on, wrapping to the next row; cells not typed over
// keep what they showed. Backspace (character 8) takes the last character back and blanks
// its cell. A beep, and nothing else, for Backspace with nothing typed, a character past
// the maximum, and a character typed while the cursor stands on the window's last cell.
// Returns 13 or 10 for the key that ended it, 0 for a key without a character; *last_key
// receives that character, or the scan code for a key without one. The buffer is always
// terminated. 0 with kKitNoWindow, kKitBadArgument (null buffer) or kKitBadSize (maximum
// below 1), without reading a key.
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
// A menu whose window has the size (as window_create) and the window attribute, with the
// cursor hidden and the key table last handed over. The fourth attribute is kept but not
// used. kKitNoKeyTable, kKitBadSize, kKitNoMemory.
Menu* menu_create(int16_t rows, int16_t columns, int16_t window_attribute,
                  int16_t highlight_attribute, int16_t protected_attribute,
                  int16_t fourth_attribute);
// Draws the item's text at (row, column) of the menu window, cut at its right edge, in
// the window attribute, or in the protected attribute for protected_flag 1 (never
// highlighted or chosen). Every character of keys chooses the item when typed on the main
// keyboard: the key must bring both the character and the scan code of the key that types
// it, so a digit from the numeric keypad is not a digit key. how is always
// kMenuItemChooses. kKitBadHandle, kKitBadItem (position outside the window),
// kKitBadArgument (null text).
Menu* menu_add_item(Menu* menu, int16_t row, int16_t column, int16_t protected_flag,
                    const char* text, const char* keys, int16_t how);
// As window_display, for the menu's window; the window current before comes back as the
// current window when menu_read ends.
Menu* menu_display(Menu* menu, const Placement* placement, const BorderSpec* border);
// Puts the bar (the item's cells in the highlight attribute) on the item at exactly
// (start_row, start_column), else on the first item in the start column, else on the
// first in the start row, else on the first item (protected items never count), and moves
// it by the key table until an item key, Enter or Esc ends the reading; a key that matches
// nothing beeps (kMenuReadBeep). A click on an item ends the reading as the item's key
// does; a click on a protected item, on a cell of no item, on the border or outside the
// menu does nothing; a notch of the wheel moves the bar as Up or Down. *out_row and
// *out_column receive the window position of the item under the bar, *out_character and
// *out_scan_code the key that ended the reading (0 and 0 after a click; any may be null). Returns 0
// after Enter or an item key, kMenuReadAborted after Esc. Fails with kKitBadHandle, or kKitNoItem
// when no item can be chosen; it returns that number, and the out arguments are not set. With
// kMenuReadRemove and kMenuReadDestroy (both in kMenuReadOptions) the menu leaves the
// screen and is destroyed at the end, also when the reading failed, and the window that
// was current before menu_display becomes current again.
int16_t menu_read(Menu* menu, int16_t start_row, int16_t start_column, int16_t* out_row,
                  int16_t* out_column, int16_t* out_character, int16_t* out_scan_code,
                  int16_t options);

// Shows the screen, then busy-waits until `ticks` BIOS clock ticks have passed, counting
// on past midnight; the keyboard is not read. Returns ticks (0 for none or fewer).
int16_t wait_ticks(int16_t ticks);
// Shows the screen, then waits for one keystroke (one typed earlier first); returns its
// character and stores its scan code (scan_code may be null). A click anywhere on the
// screen is a keystroke too, with character 0 and scan code 0 (which no key gives); the
// wheel is none.
int16_t read_key(int16_t* scan_code);
// flags 1: remove every white-space character (space, tab, carriage return, line feed,
// vertical tab, form feed); 2: remove leading white space; 4: remove trailing white
// space; the flags add up (6: both ends). Works in place; returns text.
char* string_compress(char* text, int16_t flags);
// Every cell of the kit's display page becomes a blank in attribute 7.
void screen_clear();

#endif  // KRONDAL_PLATFORM_KIT_H_
