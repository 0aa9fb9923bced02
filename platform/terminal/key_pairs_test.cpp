/*
 * Checks the mapping from decoded terminal keys to PC keyboard BIOS pairs, on keys built directly
 * as TerminalKey values, so no escape sequence or timing plays a part. Small builders fill in the
 * kind of key and the fields that go with it, and two tables pass the results to bios_key_pair.
 * The first table expects a pair and compares both of its halves; the second expects a refusal.
 * The rows share no state, so their order does not matter and a new case is just one more row.
 */
#include "platform/terminal/key_pairs.h"

#include <gtest/gtest.h>

namespace {

// The fields not set here keep their defaults: for a character key bios_key_pair reads just the
// character and the modifiers. Enter, Tab, Esc and Backspace given as characters are looked up by
// name, so ch(9, kModShift) must give the same 0/15 as named(KeyName::kTab, kModShift).
TerminalKey ch(char32_t c, uint8_t modifiers = 0) {
  TerminalKey key;
  key.kind = TerminalKeyKind::kCharacter;
  key.character = c;
  key.modifiers = modifiers;
  return key;
}

TerminalKey named(KeyName name, uint8_t modifiers = 0) {
  TerminalKey key;
  key.kind = TerminalKeyKind::kNamed;
  key.name = name;
  key.modifiers = modifiers;
  return key;
}

// Counts from 1 and relies on F1 to F12 being consecutive in KeyName, as the mapping itself does:
// f(11) is kF1 + 10, whose index 10 selects the separate F11 range and gives 133. The number is
// not checked, so it must be 1 to 12.
TerminalKey f(int number, uint8_t modifiers = 0) {
  return named(static_cast<KeyName>(static_cast<int>(KeyName::kF1) + number - 1), modifiers);
}

// Two modifiers at once show which one decides. F1 with Shift and Ctrl must take Ctrl's 94 and not
// Shift's 84; F2 with Ctrl and Alt must take Alt's 104 + 1 = 105 and not Ctrl's 95.
constexpr uint8_t kShiftCtrl = kModShift | kModCtrl;
constexpr uint8_t kCtrlAlt = kModCtrl | kModAlt;

TEST(KeyPairsTest, KeysBecomeTheirBiosPairs) {
  const struct {
    const char* name;
    TerminalKey key;
    // A byte of the PC character set, not a Unicode value: U+00E9 is expected as 0x82.
    uint8_t character;
    uint8_t scan_code;
  } kCases[] = {
      {"a", ch('a'), 'a', 30},
      {"A", ch('A'), 'A', 30},
      {"z", ch('z'), 'z', 44},
      {"1", ch('1'), '1', 2},
      {"!", ch('!'), '!', 2},
      {")", ch(')'), ')', 11},
      {"space", ch(' '), ' ', 57},
      {"=", ch('='), '=', 13},
      {"backslash", ch('\\'), '\\', 43},
      {"~", ch('~'), '~', 41},
      {"Enter", ch(13), 13, 28},
      {"Esc", ch(27), 27, 1},
      {"Tab", ch(9), 9, 15},
      {"Backspace as DEL", ch(127), 8, 14},
      {"Backspace as BS", ch(8), 8, 14},
      {"Ctrl-A", ch(1), 1, 30},
      {"a bare line feed (alacritty's keypad Enter, Ctrl-J)", ch(10), 13, 28},
      {"Ctrl-2", ch(0), 0, 3},
      {"Ctrl-]", ch(29), 29, 27},
      {"Ctrl-6", ch(30), 30, 7},
      {"Up", named(KeyName::kUp), 0, 72},
      {"Shift-Up", named(KeyName::kUp, kModShift), 0, 72},
      {"Ctrl-Up", named(KeyName::kUp, kModCtrl), 0, 141},
      {"Alt-Up", named(KeyName::kUp, kModAlt), 0, 152},
      {"Ctrl-Left", named(KeyName::kLeft, kModCtrl), 0, 115},
      {"Ctrl-Right", named(KeyName::kRight, kModCtrl), 0, 116},
      {"Home", named(KeyName::kHome), 0, 71},
      {"Ctrl-Home", named(KeyName::kHome, kModCtrl), 0, 119},
      {"End", named(KeyName::kEnd), 0, 79},
      {"Ctrl-End", named(KeyName::kEnd, kModCtrl), 0, 117},
      {"PgUp", named(KeyName::kPageUp), 0, 73},
      {"Ctrl-PgUp", named(KeyName::kPageUp, kModCtrl), 0, 132},
      {"PgDn", named(KeyName::kPageDown), 0, 81},
      {"Ins", named(KeyName::kInsert), 0, 82},
      {"Del", named(KeyName::kDelete), 0, 83},
      {"Alt-Del", named(KeyName::kDelete, kModAlt), 0, 163},
      {"Shift-Tab", named(KeyName::kTab, kModShift), 0, 15},
      {"Ctrl-Tab", named(KeyName::kTab, kModCtrl), 0, 148},
      {"Ctrl-Enter", named(KeyName::kEnter, kModCtrl), 10, 28},
      {"F1", f(1), 0, 59},
      {"F10", f(10), 0, 68},
      {"F11", f(11), 0, 133},
      {"F12", f(12), 0, 134},
      {"Shift-F1", f(1, kModShift), 0, 84},
      {"Shift-F12", f(12, kModShift), 0, 136},
      {"Ctrl-F10", f(10, kModCtrl), 0, 103},
      {"Ctrl-F11", f(11, kModCtrl), 0, 137},
      {"Alt-F1", f(1, kModAlt), 0, 104},
      {"Alt-F12", f(12, kModAlt), 0, 140},
      {"Ctrl-Shift-F1: Ctrl comes first", f(1, kShiftCtrl), 0, 94},
      {"Ctrl-Alt-F2: Alt comes first", f(2, kCtrlAlt), 0, 105},
      {"Alt-x", ch('x', kModAlt), 0, 45},
      {"Alt-X", ch('X', kModAlt), 0, 45},
      {"Alt-1", ch('1', kModAlt), 0, 120},
      {"Alt-0", ch('0', kModAlt), 0, 129},
      {"Alt-=", ch('=', kModAlt), 0, 131},
      {"Alt-! (Alt-Shift-1)", ch('!', kModAlt), 0, 120},
      {"Alt-;", ch(';', kModAlt), 0, 39},
      {"Alt-[", ch('[', kModAlt), 0, 26},
      {"Alt-O", ch('O', kModAlt), 0, 24},
      {"Alt-Enter", ch(13, kModAlt), 0, 28},
      {"Alt-Tab", ch(9, kModAlt), 0, 165},
      {"Alt-Backspace", ch(127, kModAlt), 0, 14},
      {"Alt-Ctrl-A", ch(1, kModAlt), 0, 30},
      {"Alt-space", ch(' ', kModAlt), ' ', 57},
      {"Ctrl with a reported a", ch('a', kModCtrl), 1, 30},
      {"Ctrl with a reported c: the interrupt character", ch('c', kModCtrl), 3, 46},
      {"Ctrl with a reported z: the stop character", ch('z', kModCtrl), 26, 44},
      {"Ctrl with a reported [", ch('[', kModCtrl), 27, 26},
      {"Ctrl with a reported Enter", ch(13, kModCtrl), 10, 28},
      {"Ctrl with a reported line feed: Ctrl-Enter", ch(10, kModCtrl), 10, 28},
      {"Alt with a line feed: Alt-Enter", ch(10, kModAlt), 0, 28},
      {"Shift with a reported Tab", ch(9, kModShift), 0, 15},
      {"keypad 7 without Num Lock: Home", named(KeyName::kKeypad7), 0, 71},
      {"keypad 8 without Num Lock: Up", named(KeyName::kKeypad8), 0, 72},
      {"keypad 5 without Num Lock: the centre key", named(KeyName::kKeypad5), 0, 76},
      {"keypad 0 without Num Lock: Ins", named(KeyName::kKeypad0), 0, 82},
      {"keypad . without Num Lock: Del", named(KeyName::kKeypadPoint), 0, 83},
      {"keypad *", named(KeyName::kKeypadMultiply), '*', 55},
      {"keypad /", named(KeyName::kKeypadDivide), '/', 53},
      {"keypad Enter", named(KeyName::kKeypadEnter), 13, 28},
      {"Shift with keypad 8: its digit", named(KeyName::kKeypad8, kModShift), '8', 72},
      {"Shift with the keypad's centre", named(KeyName::kKeypad5, kModShift), '5', 76},
      {"Ctrl with keypad 8", named(KeyName::kKeypad8, kModCtrl), 0, 141},
      {"e acute", ch(0x00E9), 0x82, 0},
      {"one half", ch(0x00BD), 0xAB, 0},
      {"double corner", ch(0x2554), 0xC9, 0},
      {"no-break space", ch(0x00A0), 0xFF, 0},
  };
  for (const auto& c : kCases) {
    // No row expects 0xEE, so a half that bios_key_pair left unwritten would fail the comparison.
    Key pair = {0xEE, 0xEE};
    // Without a pair there is nothing to compare, so a failure here ends the test and later rows
    // do not run; the two checks below let it go on.
    ASSERT_TRUE(bios_key_pair(c.key, &pair)) << c.name;
    EXPECT_EQ(pair.character, c.character) << c.name;
    // Both halves are needed to tell keys apart: Up and Shift with keypad 8 share scan code 72 and
    // differ in the character, 0 against '8'.
    EXPECT_EQ(pair.scan_code, c.scan_code) << c.name;
  }
}

// The rows reach the refusal by different routes: the PC character set lacks the character, Alt
// goes no further than ASCII, Ctrl has no form for '5', Alt with a keypad digit is turned down
// outright, and the paste brackets have no row among the named keys.
TEST(KeyPairsTest, KeysThatAPcDoesNotHaveGiveNone) {
  const struct {
    const char* name;
    TerminalKey key;
  } kCases[] = {
      {"a character outside the PC set", ch(0x20AC)},  // euro sign
      {"a C1 control character", ch(0x0085)},
      {"Alt with a character outside ASCII", ch(0x00E9, kModAlt)},
      {"Ctrl with a digit", ch('5', kModCtrl)},
      {"Alt with a keypad digit", named(KeyName::kKeypad4, kModAlt)},
      {"a paste's opening bracket", named(KeyName::kPasteStart)},
      {"a paste's closing bracket", named(KeyName::kPasteEnd)},
      {"a sequence that names no key", TerminalKey{}},
  };
  for (const auto& c : kCases) {
    // Left unset because it is not read: bios_key_pair writes the pair only when it returns true.
    Key pair;
    EXPECT_FALSE(bios_key_pair(c.key, &pair)) << c.name;
  }
}

}  // namespace
