#include "platform/terminal/key_decoder.h"

#include "platform/keyboard_layout.h"
#include "platform/terminal/cp437.h"

#define NCURSES_NOMACROS
#include <curses.h>

namespace {

constexpr uint8_t kNoScan = 0;

// Scan codes of the keys that make the printable ASCII characters 32 to 126 (US layout).
constexpr uint8_t kAsciiScanCodes[95] = {
    57, 2,  40, 4,  5,  6,  8,  40, 10, 11, 9,  13, 51, 12, 52, 53,  //  !"#$%&'()*+,-./
    11, 2,  3,  4,  5,  6,  7,  8,  9,  10, 39, 39, 51, 13, 52, 53,  // 0123456789:;<=>?
    3,  30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24,  // @ABCDEFGHIJKLMNO
    25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44, 26, 43, 27, 7,  12,  // PQRSTUVWXYZ[\]^_
    41, 30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24,  // `abcdefghijklmno
    25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44, 26, 43, 27, 41,      // pqrstuvwxyz{|}~
};
constexpr uint32_t kFirstPrintable = 0x20;
constexpr uint32_t kLastPrintable = 0x7E;

// Control bytes 28 to 31 come from Ctrl with \ ] 6 -; byte 0 from Ctrl-2.
constexpr uint8_t kControlHighScanCodes[4] = {43, 27, 7, 12};
constexpr uint8_t kCtrlTwoScan = 3;

constexpr Key kEnter = {13, 28};
constexpr Key kEsc = {27, 1};
constexpr Key kTab = {9, kScanTab};
constexpr Key kBackspace = {8, kScanBackspace};
constexpr uint8_t kDelByte = 127;

// Keys without a character.
struct NamedKey {
  int code;
  uint8_t scan_code;
};
constexpr NamedKey kNamedKeys[] = {
    {KEY_UP, kScanUp},       {KEY_DOWN, kScanDown},  {KEY_LEFT, kScanLeft},
    {KEY_RIGHT, kScanRight}, {KEY_HOME, kScanHome},  {KEY_END, kScanEnd},
    {KEY_PPAGE, kScanPgUp},  {KEY_NPAGE, kScanPgDn}, {KEY_IC, kScanIns},
    {KEY_DC, kScanDel},      {KEY_BTAB, kScanTab},   {KEY_SR, kScanUp},
    {KEY_SF, kScanDown},     {KEY_SLEFT, kScanLeft}, {KEY_SRIGHT, kScanRight},
    {KEY_SHOME, kScanHome},  {KEY_SEND, kScanEnd},   {KEY_SPREVIOUS, kScanPgUp},
    {KEY_SNEXT, kScanPgDn},  {KEY_SIC, kScanIns},    {KEY_SDC, kScanDel},
};

// Function keys: F1 to F10 are 59 to 68; with Shift 84 to 93, Ctrl 94 to 103, Alt 104 to
// 113. F11 and F12 are 133 and 134, then 135/136, 137/138, 139/140 in the same order. The
// terminal numbers them in groups of twelve: plain, Shift, Ctrl, Ctrl+Shift, Alt.
constexpr int kFunctionKeysPerGroup = 12;
struct FunctionGroup {
  uint8_t first_ten;  // scan code of F1 in this group
  uint8_t eleventh;   // scan code of F11 in this group
};
constexpr FunctionGroup kFunctionGroups[] = {
    {kScanF1, 133}, {84, 135}, {94, 137}, {0, 0} /* Ctrl+Shift: none */, {104, 139},
};
constexpr int kFunctionGroupCount = sizeof(kFunctionGroups) / sizeof(kFunctionGroups[0]);

// Keypad keys in the order of kKeypadFinals, and the curses names of the corner keys.
constexpr Key kKeypadKeys[] = {
    {'0', 82}, {'1', 79}, {'2', 80}, {'3', 81}, {'4', 75}, {'5', 76}, {'6', 77}, {'7', 71},
    {'8', 72}, {'9', 73}, {'*', 55}, {'+', 78}, {'-', 74}, {'.', 83}, {'/', 53}, {13, 28},
};
constexpr int kKeypadKeyCount = sizeof(kKeypadKeys) / sizeof(kKeypadKeys[0]);
static_assert(kKeypadKeyCount == sizeof(kKeypadFinals) - 1);
struct KeypadName {
  int code;
  int index;  // into kKeypadKeys
};
constexpr KeypadName kKeypadNames[] = {
    {KEY_A1, 7}, {KEY_A3, 9}, {KEY_B2, 5}, {KEY_C1, 1}, {KEY_C3, 3}, {KEY_ENTER, 15},
};

// Alt with the digit row, '-' and '=': 120 to 131.
constexpr char kAltDigitRow[] = "1234567890-=";
constexpr uint8_t kAltDigitRowFirstScan = 120;

bool decode_function_key(uint32_t code, Key* pair) {
  if (code == static_cast<uint32_t>(KEY_BACKSPACE)) {
    *pair = kBackspace;
    return true;
  }
  for (const NamedKey& named : kNamedKeys) {
    if (static_cast<uint32_t>(named.code) == code) {
      *pair = {0, named.scan_code};
      return true;
    }
  }
  for (const KeypadName& name : kKeypadNames) {
    if (static_cast<uint32_t>(name.code) == code) {
      *pair = kKeypadKeys[name.index];
      return true;
    }
  }
  if (code >= kKeypadCodeBase && code < kKeypadCodeBase + kKeypadKeyCount) {
    *pair = kKeypadKeys[code - kKeypadCodeBase];
    return true;
  }
  const uint32_t f1 = KEY_F(1);
  if (code >= f1 && code < f1 + kFunctionKeysPerGroup * kFunctionGroupCount) {
    const int number = static_cast<int>(code - f1);
    const FunctionGroup& group = kFunctionGroups[number / kFunctionKeysPerGroup];
    const int index = number % kFunctionKeysPerGroup;
    if (group.first_ten == 0) return false;
    const int scan = index < 10 ? group.first_ten + index : group.eleventh + (index - 10);
    *pair = {0, static_cast<uint8_t>(scan)};
    return true;
  }
  return false;
}

bool decode_character(uint32_t c, Key* pair) {
  if (c >= kFirstPrintable && c <= kLastPrintable) {
    *pair = {static_cast<uint8_t>(c), kAsciiScanCodes[c - kFirstPrintable]};
    return true;
  }
  switch (c) {
    case 13:
      *pair = kEnter;
      return true;
    case 27:
      *pair = kEsc;
      return true;
    case 9:
      *pair = kTab;
      return true;
    case 8:
    case kDelByte:
      *pair = kBackspace;
      return true;
    case 0:
      *pair = {0, kCtrlTwoScan};
      return true;
    default:
      break;
  }
  if (c < 27) {  // Ctrl with a letter
    *pair = {static_cast<uint8_t>(c), kAsciiScanCodes['a' + c - 1 - kFirstPrintable]};
    return true;
  }
  if (c < kFirstPrintable) {
    *pair = {static_cast<uint8_t>(c), kControlHighScanCodes[c - 28]};
    return true;
  }
  uint8_t byte = 0;
  if (c >= 0x80 && cp437_from_unicode(c, &byte)) {
    *pair = {byte, kNoScan};
    return true;
  }
  return false;
}

bool decode_alt(uint32_t c, Key* pair) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
    *pair = {0, kAsciiScanCodes[c - kFirstPrintable]};
    return true;
  }
  for (int i = 0; kAltDigitRow[i] != '\0'; ++i) {
    if (static_cast<uint32_t>(kAltDigitRow[i]) == c) {
      *pair = {0, static_cast<uint8_t>(kAltDigitRowFirstScan + i)};
      return true;
    }
  }
  return false;
}

}  // namespace

bool decode_terminal_key(const TerminalKey& key, Key* pair) {
  if (key.function_key) return !key.alt && decode_function_key(key.code, pair);
  if (key.alt) return decode_alt(key.code, pair);
  return decode_character(key.code, pair);
}
