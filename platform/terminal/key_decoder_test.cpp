#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#define NCURSES_NOMACROS
#include <curses.h>

namespace {

struct KeyCase {
  const char* name;
  TerminalKey key;
  uint8_t character;
  uint8_t scan_code;
};

TerminalKey ch(uint32_t c) { return {false, c, false}; }
TerminalKey fn(int code) { return {true, static_cast<uint32_t>(code), false}; }
TerminalKey alt(uint32_t c) { return {false, c, true}; }

const KeyCase kCases[] = {
    {"a", ch('a'), 'a', 30},
    {"A", ch('A'), 'A', 30},
    {"z", ch('z'), 'z', 44},
    {"q", ch('q'), 'q', 16},
    {"m", ch('m'), 'm', 50},
    {"1", ch('1'), '1', 2},
    {"0", ch('0'), '0', 11},
    {"!", ch('!'), '!', 2},
    {")", ch(')'), ')', 11},
    {"space", ch(' '), ' ', 57},
    {"-", ch('-'), '-', 12},
    {"=", ch('='), '=', 13},
    {"backslash", ch('\\'), '\\', 43},
    {"/", ch('/'), '/', 53},
    {"~", ch('~'), '~', 41},
    {"Enter", ch(13), 13, 28},
    {"Esc", ch(27), 27, 1},
    {"Tab", ch(9), 9, 15},
    {"Backspace as DEL", ch(127), 8, 14},
    {"Backspace as BS", ch(8), 8, 14},
    {"Backspace key", fn(KEY_BACKSPACE), 8, 14},
    {"Ctrl-A", ch(1), 1, 30},
    {"Ctrl-Z", ch(26), 26, 44},
    {"Ctrl-J", ch(10), 10, 36},
    {"Ctrl-2", ch(0), 0, 3},
    {"Ctrl-]", ch(29), 29, 27},
    {"Up", fn(KEY_UP), 0, 72},
    {"Down", fn(KEY_DOWN), 0, 80},
    {"Left", fn(KEY_LEFT), 0, 75},
    {"Right", fn(KEY_RIGHT), 0, 77},
    {"Home", fn(KEY_HOME), 0, 71},
    {"End", fn(KEY_END), 0, 79},
    {"PgUp", fn(KEY_PPAGE), 0, 73},
    {"PgDn", fn(KEY_NPAGE), 0, 81},
    {"Ins", fn(KEY_IC), 0, 82},
    {"Del", fn(KEY_DC), 0, 83},
    {"Shift-Tab", fn(KEY_BTAB), 0, 15},
    {"Shift-Up", fn(KEY_SR), 0, 72},
    {"F1", fn(KEY_F(1)), 0, 59},
    {"F10", fn(KEY_F(10)), 0, 68},
    {"F11", fn(KEY_F(11)), 0, 133},
    {"F12", fn(KEY_F(12)), 0, 134},
    {"Shift-F1", fn(KEY_F(13)), 0, 84},
    {"Ctrl-F10", fn(KEY_F(34)), 0, 103},
    {"Alt-F1", fn(KEY_F(49)), 0, 104},
    {"Alt-F12", fn(KEY_F(60)), 0, 140},
    {"Alt-x", alt('x'), 0, 45},
    {"Alt-X", alt('X'), 0, 45},
    {"Alt-h", alt('h'), 0, 35},
    {"Alt-1", alt('1'), 0, 120},
    {"Alt-0", alt('0'), 0, 129},
    {"Alt-=", alt('='), 0, 131},
    {"keypad 7 (upper left)", fn(KEY_A1), '7', 71},
    {"keypad 5 (centre)", fn(KEY_B2), '5', 76},
    {"keypad 3 (lower right)", fn(KEY_C3), '3', 81},
    {"keypad 8", fn(kKeypadCodeBase + 8), '8', 72},
    {"keypad 0", fn(kKeypadCodeBase + 0), '0', 82},
    {"keypad .", fn(kKeypadCodeBase + 13), '.', 83},
    {"keypad Enter", fn(KEY_ENTER), 13, 28},
    {"e acute", ch(0x00E9), 0x82, 0},
    {"one half", ch(0x00BD), 0xAB, 0},
    {"double corner", ch(0x2554), 0xC9, 0},
    {"no-break space", ch(0x00A0), 0xFF, 0},
};

TEST(KeyDecoderTest, TerminalKeysBecomeBiosPairs) {
  for (const KeyCase& c : kCases) {
    Key pair = {0xEE, 0xEE};
    ASSERT_TRUE(decode_terminal_key(c.key, &pair)) << c.name;
    EXPECT_EQ(pair.character, c.character) << c.name;
    EXPECT_EQ(pair.scan_code, c.scan_code) << c.name;
  }
}

TEST(KeyDecoderTest, KeysWithoutAPairGiveNone) {
  const struct {
    const char* name;
    TerminalKey key;
  } kNone[] = {
      {"a character outside the PC set", ch(0x20AC)},  // euro sign
      {"a C1 control character", ch(0x0085)},
      {"Alt with punctuation", alt(';')},
      {"Alt with Enter", alt(13)},
      {"Alt with a function key", {true, static_cast<uint32_t>(KEY_UP), true}},
      {"Ctrl-Shift-F1", fn(KEY_F(37))},
      {"an unknown key", fn(KEY_MOUSE)},
  };
  for (const auto& c : kNone) {
    Key pair;
    EXPECT_FALSE(decode_terminal_key(c.key, &pair)) << c.name;
  }
}

}  // namespace
