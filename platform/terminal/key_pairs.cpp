#include "platform/terminal/key_pairs.h"

#include "platform/cp437.h"
#include "platform/keyboard_layout.h"

namespace {

constexpr uint8_t kNoScan = 0;
constexpr Key kNoPair = {0, 0};  // no key of a PC gives (0, 0)

bool is_pair(const Key& pair) { return pair.character != 0 || pair.scan_code != 0; }

// Scan codes of the keys that make the printable ASCII characters 32 to 126 (US layout).
constexpr uint8_t kAsciiScanCodes[95] = {
    57, 2,  40, 4,  5,  6,  8,  40, 10, 11, 9,  13, 51, 12, 52, 53,  //  !"#$%&'()*+,-./
    11, 2,  3,  4,  5,  6,  7,  8,  9,  10, 39, 39, 51, 13, 52, 53,  // 0123456789:;<=>?
    3,  30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24,  // @ABCDEFGHIJKLMNO
    25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44, 26, 43, 27, 7,  12,  // PQRSTUVWXYZ[\]^_
    41, 30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24,  // `abcdefghijklmno
    25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44, 26, 43, 27, 41,      // pqrstuvwxyz{|}~
};
constexpr char32_t kFirstPrintable = 0x20;
constexpr char32_t kLastPrintable = 0x7E;
constexpr char32_t kFirstNonAscii = 0x80;

constexpr uint8_t kEnterByte = 13;
constexpr uint8_t kLineFeedByte = 10;
constexpr uint8_t kEscByte = 27;
constexpr uint8_t kTabByte = 9;
constexpr uint8_t kBackspaceByte = 8;
constexpr uint8_t kDelByte = 127;
constexpr uint8_t kLastCtrlLetter = 26;
constexpr uint8_t kFirstHighControl = 28;  // 28 to 31: Ctrl with \ ] 6 -
constexpr char kHighControlKeys[] = "\\]6-";

constexpr Key kEnter = {kEnterByte, kScanEnter};
constexpr Key kCtrlEnter = {kLineFeedByte, kScanEnter};
constexpr Key kEsc = {kEscByte, kScanEsc};
constexpr Key kCtrlTwo = {0, 3};

// The pairs of a key, plain and with each modifier (the PC's order: Alt before Ctrl before
// Shift).
struct NamedPairs {
  KeyName name;
  Key plain;
  Key shift;
  Key ctrl;
  Key alt;
};
constexpr NamedPairs kNamedPairs[] = {
    {KeyName::kUp, {0, kScanUp}, {0, kScanUp}, {0, 141}, {0, 152}},
    {KeyName::kDown, {0, kScanDown}, {0, kScanDown}, {0, 145}, {0, 160}},
    {KeyName::kLeft, {0, kScanLeft}, {0, kScanLeft}, {0, 115}, {0, 155}},
    {KeyName::kRight, {0, kScanRight}, {0, kScanRight}, {0, 116}, {0, 157}},
    {KeyName::kHome, {0, kScanHome}, {0, kScanHome}, {0, 119}, {0, 151}},
    {KeyName::kEnd, {0, kScanEnd}, {0, kScanEnd}, {0, 117}, {0, 159}},
    {KeyName::kPageUp, {0, kScanPgUp}, {0, kScanPgUp}, {0, 132}, {0, 153}},
    {KeyName::kPageDown, {0, kScanPgDn}, {0, kScanPgDn}, {0, 118}, {0, 161}},
    {KeyName::kInsert, {0, kScanIns}, {0, kScanIns}, {0, 146}, {0, 162}},
    {KeyName::kDelete, {0, kScanDel}, {0, kScanDel}, {0, 147}, {0, 163}},
    {KeyName::kTab, {kTabByte, kScanTab}, {0, kScanTab}, {0, 148}, {0, 165}},
    {KeyName::kEnter, kEnter, kEnter, kCtrlEnter, {0, kScanEnter}},
    {KeyName::kBackspace,
     {kBackspaceByte, kScanBackspace},
     {kBackspaceByte, kScanBackspace},
     {kDelByte, kScanBackspace},
     {0, kScanBackspace}},
    {KeyName::kEscape, kEsc, kEsc, kEsc, {0, kScanEsc}},
    // The keypad's centre key without Num Lock, as an enhanced keyboard has it.
    {KeyName::kKeypad5, {0, 76}, {'5', 76}, {0, 143}, kNoPair},
    {KeyName::kKeypadMultiply, {'*', 55}, {'*', 55}, {0, 150}, {0, 55}},
    {KeyName::kKeypadPlus, {'+', 78}, {'+', 78}, {0, 144}, {0, 78}},
    {KeyName::kKeypadMinus, {'-', 74}, {'-', 74}, {0, 142}, {0, 74}},
    {KeyName::kKeypadDivide, {'/', 53}, {'/', 53}, {0, 149}, {0, 164}},
    {KeyName::kKeypadEnter, kEnter, kEnter, kCtrlEnter, {0, 166}},
};

// The keypad's keys without Num Lock are the PC's cursor and editing keys (INT 16h function
// 00h gives the keypad's and the separate keys alike, so the bindings of Up, Home ... take
// both); with Shift, which reverses Num Lock, a key types its digit with the scan code of the
// key it carries. Alt with a keypad digit enters a character code on a PC, which no terminal
// passes on: no pair.
struct KeypadKey {
  KeyName name;
  KeyName carries;
  char digit;
};
constexpr KeypadKey kKeypadKeys[] = {
    {KeyName::kKeypad0, KeyName::kInsert, '0'}, {KeyName::kKeypad1, KeyName::kEnd, '1'},
    {KeyName::kKeypad2, KeyName::kDown, '2'},   {KeyName::kKeypad3, KeyName::kPageDown, '3'},
    {KeyName::kKeypad4, KeyName::kLeft, '4'},   {KeyName::kKeypad6, KeyName::kRight, '6'},
    {KeyName::kKeypad7, KeyName::kHome, '7'},   {KeyName::kKeypad8, KeyName::kUp, '8'},
    {KeyName::kKeypad9, KeyName::kPageUp, '9'}, {KeyName::kKeypadPoint, KeyName::kDelete, '.'},
};

// The control characters that are keys of their own: a line feed is Enter (some terminals
// send it for keypad Enter), DEL is Backspace.
struct CharacterKey {
  char32_t character;
  KeyName name;
};
constexpr CharacterKey kCharacterKeys[] = {
    {kEnterByte, KeyName::kEnter},         {kLineFeedByte, KeyName::kEnter},
    {kEscByte, KeyName::kEscape},          {kTabByte, KeyName::kTab},
    {kBackspaceByte, KeyName::kBackspace}, {kDelByte, KeyName::kBackspace},
};

// Function keys: F1 to F10 are 59 to 68; with Shift 84 to 93, Ctrl 94 to 103, Alt 104 to
// 113. F11 and F12 are 133 and 134, with Shift 135/136, Ctrl 137/138, Alt 139/140.
struct FunctionPairs {
  uint8_t first_ten;  // the scan code of F1
  uint8_t eleventh;   // the scan code of F11
};
constexpr FunctionPairs kFunctionPlain = {kScanF1, 133};
constexpr FunctionPairs kFunctionShift = {84, 135};
constexpr FunctionPairs kFunctionCtrl = {94, 137};
constexpr FunctionPairs kFunctionAlt = {104, 139};
constexpr int kFunctionKeysBeforeEleventh = 10;

// Alt with the digit row, '-' and '=' (shifted or not): 120 to 131.
constexpr char kDigitRow[] = "1234567890-=";
constexpr char kShiftedDigitRow[] = "!@#$%^&*()_+";
constexpr uint8_t kAltDigitRowFirstScan = 120;

Key function_pair(KeyName name, uint8_t modifiers) {
  const FunctionPairs& group = (modifiers & kModAlt)     ? kFunctionAlt
                               : (modifiers & kModCtrl)  ? kFunctionCtrl
                               : (modifiers & kModShift) ? kFunctionShift
                                                         : kFunctionPlain;
  const int index = static_cast<int>(name) - static_cast<int>(KeyName::kF1);
  const int scan = index < kFunctionKeysBeforeEleventh
                       ? group.first_ten + index
                       : group.eleventh + (index - kFunctionKeysBeforeEleventh);
  return {0, static_cast<uint8_t>(scan)};
}

const NamedPairs* named_row(KeyName name) {
  for (const NamedPairs& row : kNamedPairs) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

Key pair_with(const NamedPairs& row, uint8_t modifiers) {
  if ((modifiers & kModAlt) != 0) return row.alt;
  if ((modifiers & kModCtrl) != 0) return row.ctrl;
  if ((modifiers & kModShift) != 0) return row.shift;
  return row.plain;
}

Key named_pair(KeyName name, uint8_t modifiers) {
  if (name >= KeyName::kF1 && name <= KeyName::kF12) return function_pair(name, modifiers);
  for (const KeypadKey& keypad : kKeypadKeys) {
    if (keypad.name != name) continue;
    const NamedPairs& carried = *named_row(keypad.carries);
    const bool digit = (modifiers & (kModAlt | kModCtrl)) == 0 && (modifiers & kModShift) != 0;
    if ((modifiers & kModAlt) != 0) return kNoPair;
    if (digit) return {static_cast<uint8_t>(keypad.digit), carried.plain.scan_code};
    return pair_with(carried, modifiers);
  }
  const NamedPairs* row = named_row(name);
  return row == nullptr ? kNoPair : pair_with(*row, modifiers);
}

uint8_t ascii_scan(char32_t c) { return kAsciiScanCodes[c - kFirstPrintable]; }

bool is_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The printable character of the main-keyboard key that makes a control byte.
char32_t control_key(char32_t c) {
  if (c == 0) return '2';
  if (c <= kLastCtrlLetter) return 'a' + c - 1;
  return static_cast<uint8_t>(kHighControlKeys[c - kFirstHighControl]);
}

Key plain_character_pair(char32_t c) {
  if (c >= kFirstPrintable && c <= kLastPrintable) {
    return {static_cast<uint8_t>(c), ascii_scan(c)};
  }
  if (c == 0) return kCtrlTwo;
  if (c < kFirstPrintable) return {static_cast<uint8_t>(c), ascii_scan(control_key(c))};
  uint8_t byte = 0;
  if (c >= kFirstNonAscii && cp437_from_unicode(c, &byte)) return {byte, kNoScan};
  return kNoPair;
}

Key alt_character_pair(char32_t c) {
  if (c == ' ') return {' ', ascii_scan(' ')};
  if (c < kFirstPrintable) c = control_key(c);  // Alt before Ctrl
  if (c > kLastPrintable) return kNoPair;
  for (int i = 0; kDigitRow[i] != '\0'; ++i) {
    if (c == static_cast<char32_t>(kDigitRow[i]) ||
        c == static_cast<char32_t>(kShiftedDigitRow[i])) {
      return {0, static_cast<uint8_t>(kAltDigitRowFirstScan + i)};
    }
  }
  return {0, ascii_scan(c)};
}

Key ctrl_character_pair(char32_t c) {
  if (is_letter(c)) return {static_cast<uint8_t>(c & 0x1F), ascii_scan(c)};
  switch (c) {
    case '@':
    case '2':
    case ' ':
      return kCtrlTwo;
    case '[':
      return {kEscByte, ascii_scan('[')};
    default:
      break;
  }
  for (int i = 0; kHighControlKeys[i] != '\0'; ++i) {
    const char32_t key = static_cast<uint8_t>(kHighControlKeys[i]);
    const bool shifted = (key == '6' && c == '^') || (key == '-' && c == '_');
    if (c == key || shifted) return {static_cast<uint8_t>(kFirstHighControl + i), ascii_scan(key)};
  }
  if (c < kFirstPrintable) return plain_character_pair(c);
  return kNoPair;
}

Key character_pair(char32_t c, uint8_t modifiers) {
  for (const CharacterKey& key : kCharacterKeys) {
    if (key.character == c) return named_pair(key.name, modifiers);
  }
  if ((modifiers & kModAlt) != 0) return alt_character_pair(c);
  if ((modifiers & kModCtrl) != 0) return ctrl_character_pair(c);
  return plain_character_pair(c);
}

}  // namespace

bool bios_key_pair(const TerminalKey& key, Key* pair) {
  Key found = kNoPair;
  switch (key.kind) {
    case TerminalKeyKind::kCharacter:
      found = character_pair(key.character, key.modifiers);
      break;
    case TerminalKeyKind::kNamed:
      found = named_pair(key.name, key.modifiers);
      break;
    case TerminalKeyKind::kUnknown:
    case TerminalKeyKind::kMouse:  // the mouse is no key
      return false;
  }
  if (!is_pair(found)) return false;
  *pair = found;
  return true;
}
