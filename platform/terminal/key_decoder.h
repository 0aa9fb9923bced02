// Keys typed on the terminal, as curses reports them, turned into the (character, scan code)
// pairs that the PC keyboard BIOS gives for the same keys on a US keyboard.
//
// The rules:
//  1. A printable ASCII character: the character and the scan code of its key (shifted or
//     not: 'a' and 'A' both 30, '1' and '!' both 2).
//  2. Enter 13/28, Esc 27/1, Tab 9/15, Backspace (8, 127 or the Backspace key) 8/14;
//     Ctrl with a letter: 1 to 26 with the letter's scan code; the other control bytes as
//     Ctrl with the key that makes them on a PC (0 as Ctrl-2, 28 to 31 as Ctrl-\ ] 6 -).
//  3. Keys without a character: 0 and the scan code: the cursor keys, Home, End, PgUp, PgDn,
//     Ins, Del, Shift-Tab, F1 to F12 and their Shift, Ctrl and Alt forms as a terminal of
//     the xterm kind numbers them (F13 to F24 shifted, F25 to F36 with Ctrl, F49 to F60
//     with Alt).
//  4. Alt with a letter: 0 and the letter's scan code; Alt with a digit-row key, '-' or '=':
//     0 and 120 to 131, as on a PC. Alt with any other key has no pair of its own: it comes
//     as an Esc followed by the key, which is what the terminal sent.
//  5. The numeric keypad (in the terminal's application keypad mode): its digit and the
//     keypad key's own scan code (7 is '7'/71 ... 0 is '0'/82), so a keypad digit differs
//     from the digit row as it does on a PC; keypad Enter 13/28.
//  6. Any other character that the PC character set has (é, ü, ½, box lines): its byte with
//     scan code 0, as a PC gives a character entered with Alt and the keypad digits. A
//     character outside the set, and any key not listed, gives no pair.
#ifndef KRONDAL_PLATFORM_TERMINAL_KEY_DECODER_H_
#define KRONDAL_PLATFORM_TERMINAL_KEY_DECODER_H_

#include <cstdint>

#include "platform/pc.h"

// Codes that the backend binds to the application-keypad sequences (Esc O and a final
// character) that the terminal type does not name itself: kKeypadCodeBase + the index of the
// final character in kKeypadFinals. The first ten are the digits 0 to 9.
constexpr uint32_t kKeypadCodeBase = 0x1000;
constexpr char kKeypadFinals[] = "pqrstuvwxyjkmnoM";  // 0-9 * + - . / Enter

// One key as curses delivered it.
struct TerminalKey {
  bool function_key;  // code is a curses KEY_ code (wget_wch returned KEY_CODE_YES)
  uint32_t code;      // otherwise a Unicode character
  bool alt;           // it came right after an Esc (the terminal's way of sending Alt)
};

// Fills *pair and returns true when the key has a BIOS pair; false when it has none (and
// for Alt with a key that has no Alt pair: see rule 4).
bool decode_terminal_key(const TerminalKey& key, Key* pair);

#endif  // KRONDAL_PLATFORM_TERMINAL_KEY_DECODER_H_
