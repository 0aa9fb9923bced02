// The PC keyboard (US layout): which key's scan code comes with a character.
#ifndef KRONDAL_PLATFORM_KEYBOARD_LAYOUT_H_
#define KRONDAL_PLATFORM_KEYBOARD_LAYOUT_H_

#include <cstdint>

// Scan codes of the PC keyboard's keys that the program and its backends name.
constexpr uint8_t kScanEsc = 1;
constexpr uint8_t kScanBackspace = 14;
constexpr uint8_t kScanTab = 15;  // Tab, and Shift-Tab with character 0
constexpr uint8_t kScanEnter = 28;
constexpr uint8_t kScanF1 = 59;  // F1 to F10 are 59 to 68
constexpr uint8_t kScanHome = 71;
constexpr uint8_t kScanUp = 72;
constexpr uint8_t kScanPgUp = 73;
constexpr uint8_t kScanLeft = 75;
constexpr uint8_t kScanRight = 77;
constexpr uint8_t kScanEnd = 79;
constexpr uint8_t kScanDown = 80;
constexpr uint8_t kScanPgDn = 81;
constexpr uint8_t kScanIns = 82;
constexpr uint8_t kScanDel = 83;

// The scan code of the main-keyboard key that types `character` (with or without Shift;
// Enter for 13 and 10, Esc for 27, Backspace for 8, Tab for 9), or 0 when no key of the
// main keyboard types it.
uint8_t keyboard_scan_code(uint8_t character);

#endif  // KRONDAL_PLATFORM_KEYBOARD_LAYOUT_H_
