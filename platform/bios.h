// BIOS services over the PC model: the INT 10h video calls, INT 11h, INT 16h, the tick
// count and the interrupt vector table, as the program uses them.
#ifndef KRONDAL_PLATFORM_BIOS_H_
#define KRONDAL_PLATFORM_BIOS_H_

#include <cstdint>

#include "platform/pc.h"

// Cursor start value bits: either of bits 5 and 6 set means the cursor is not shown;
// the program hides the cursor by ORing kCursorHideBits into the start value.
constexpr uint8_t kCursorHiddenMask = 0x60;
constexpr uint8_t kCursorHideBits = 0x30;
// The scan line numbers proper are the low four bits of the start and end values.
constexpr uint8_t kCursorScanLineMask = 0x0F;

// Where the INT 33h vector lies in the interrupt vector table (segment 0).
constexpr uint16_t kMouseVectorAddress = 0x33 * 4;

// INT 10h function 0Fh: video mode (bit 7 as reported), column count, active page.
void bios_get_video_mode(uint8_t* mode, uint8_t* columns, uint8_t* page);
// INT 10h function 05h.
void bios_set_active_page(uint8_t page);
// INT 10h function 02h.
void bios_set_cursor_position(uint8_t page, uint8_t row, uint8_t column);
// INT 10h function 03h: position on `page`, and the cursor's start and end scan lines.
void bios_get_cursor(uint8_t page, uint8_t* row, uint8_t* column, uint8_t* start, uint8_t* end);
// INT 10h function 01h: start (0x20 or 0x30 ORed in hides the cursor) and end scan line.
void bios_set_cursor_shape(uint8_t start, uint8_t end);
// INT 11h.
uint16_t bios_equipment_list();
// INT 16h function 00h: waits for a key (asking the backend when the buffer is empty);
// returns the character, stores the scan code. Without a backend and with an empty
// buffer it returns 0 with scan code 0. A paste (platform/pc.h, KeyBuffer) is typed only
// where the cursor shows (an entry), one character a read, up to its first line end (the
// rest is refused with one bell); where it is hidden the paste is refused whole with one
// bell, and a bell after one of its characters refuses the rest.
// A mouse press that waits before the next key is dropped unread: the keyboard service
// knows no mouse.
uint8_t bios_read_key(uint8_t* scan_code);
// INT 16h function 00h together with the mouse presses that the backend puts among the keys
// (platform/pc.h): waits for the next key or press, in the order they came. True for a
// press, stored in *press; false for a key, given as bios_read_key gives it.
bool bios_read_key_or_press(uint8_t* character, uint8_t* scan_code, MousePress* press);
// INT 16h function 01h: 1 when a key (or a mouse press) is waiting (it stays in the buffer).
int bios_key_waiting();
// The tick count at 0040:006C, brought up to date by the backend at every read.
uint32_t bios_tick_count();
// The INT 33h vector at 0000:00CC and the byte at the address it holds.
void bios_mouse_vector(uint16_t* offset, uint16_t* segment);
// Reads one byte of memory. The model knows the four bytes of the INT 33h vector and the
// byte the vector points at; every other byte reads as 0.
uint8_t bios_peek(uint16_t segment, uint16_t offset);

#endif  // KRONDAL_PLATFORM_BIOS_H_
