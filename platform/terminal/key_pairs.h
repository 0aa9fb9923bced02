// Keys read from the terminal (platform/terminal/key_decoder.h) turned into the
// (character, scan code) pairs that the PC keyboard BIOS gives for the same keys on a US
// keyboard.
//
// The rules:
//  1. A printable ASCII character: the character and the scan code of its key (shifted or
//     not: 'a' and 'A' both 30, '1' and '!' both 2).
//  2. Enter 13/28 (a bare line feed too: some terminals send it for keypad Enter, so Ctrl-J
//     is Enter as well), Esc 27/1, Tab 9/15, Backspace (8 or 127) 8/14; Ctrl with a letter: 1 to
//     26 with the letter's scan code; the other control bytes as Ctrl with the key that
//     makes them on a PC (0 as Ctrl-2, 28 to 31 as Ctrl-\ ] 6 -).
//  3. Keys without a character: 0 and the scan code: the cursor keys, Home, End, PgUp,
//     PgDn, Ins, Del, Shift-Tab, F1 to F12, with the pairs of their Shift, Ctrl and Alt
//     forms (an enhanced keyboard's: Ctrl-Up 0/141, Alt-Del 0/163 ...). With several
//     modifiers the PC's order decides: Alt before Ctrl before Shift.
//  4. Alt with a letter: 0 and the letter's scan code; Alt with a digit-row key, '-' or '=':
//     0 and 120 to 131; Alt with other punctuation, Enter, Backspace or Tab: 0 and the key's
//     scan code (Alt-Tab 165), as an enhanced keyboard gives them.
//  5. The numeric keypad in the terminal's application keypad mode, whose digit keys the
//     terminals send so only without Num Lock: the cursor and editing key each carries (7 is
//     Home 0/71 ... 0 is Ins 0/82, . is Del 0/83, 5 the centre key 0/76); with Shift its digit
//     and its own scan code ('7'/71), as Shift reverses Num Lock; with Ctrl the cursor key's
//     Ctrl form. With Num Lock on terminals send the digits of the digit row. The keypad's
//     * + - / keep their characters and scan codes; keypad Enter is 13/28.
//  6. Any other character that the PC character set has (é, ü, ½, box lines): its byte with
//     scan code 0, as a PC gives a character entered with Alt and the keypad digits.
//  7. No pair: a character outside the PC set, Alt with one, kUnknown, a mouse report, and
//     the modified forms that a PC keyboard does not have. With Ctrl and Shift together, Ctrl
//     decides, as in the PC's order: Ctrl+Shift+Tab is Ctrl-Tab's 0/148, as a PC gives it.
#ifndef KRONDAL_PLATFORM_TERMINAL_KEY_PAIRS_H_
#define KRONDAL_PLATFORM_TERMINAL_KEY_PAIRS_H_

#include "platform/pc.h"
#include "platform/terminal/key_decoder.h"

// Fills *pair and returns true when the key has a BIOS pair; false when it has none.
bool bios_key_pair(const TerminalKey& key, Key* pair);

#endif  // KRONDAL_PLATFORM_TERMINAL_KEY_PAIRS_H_
