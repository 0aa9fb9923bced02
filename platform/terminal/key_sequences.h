// Which bytes a terminal sends for which key: the one table of the escape sequences of the
// keys without a character, in every encoding that common terminals use, whatever TERM says.
//
// The rules that go with the table (platform/terminal/key_decoder.h applies them):
//  1. The terminal type's own key strings (kTerminfoKeys, read from terminfo) are looked up
//     first, then kKeySequences. The sequences of the keypad in application mode (Esc O and
//     p to y, j, k, l, m, n, o, M) always mean the keypad, whatever the terminal type names
//     them: some types name them as F5 to F10 or give the corners the wrong keys.
//  2. A sequence with a modifier parameter is the key of the sequence without it, with the
//     modifiers added: Esc [ 1 ; m A is Esc [ A, Esc [ n ; m ~ is Esc [ n ~, xterm's Sun
//     form Esc [ n ; m z is Esc [ n z, and the older forms Esc O m A and Esc O 1 ; m A are
//     Esc O A (m - 1 is the sum of kShift 1, kAlt 2, kCtrl 4 and Meta 8, which counts as
//     Alt). rxvt's $, ^ and @ in place of ~ add Shift, Ctrl and both. An extra Esc before a
//     sequence adds Alt. kModifierForms lists them.
//  3. Characters with modifiers that terminals report on request (Esc [ c ; m u and
//     Esc [ 27 ; m ; c ~) are the character c with those modifiers (kModifierForms too).
//  4. Where two terminals send the same bytes for different keys, the table holds one: the
//     choices are noted beside the entries.
#ifndef KRONDAL_PLATFORM_TERMINAL_KEY_SEQUENCES_H_
#define KRONDAL_PLATFORM_TERMINAL_KEY_SEQUENCES_H_

#include <cstdint>

// The keys that terminals send as sequences, and the few control keys that modifier forms
// name. F1 to F12 and the keypad keys are consecutive. The keypad's keys kKeypad0 to
// kKeypad9 and kKeypadPoint are its keys as they act without Num Lock (Ins, End, Down, ...,
// Del): with Num Lock on, terminals send the digits themselves.
enum class KeyName : uint8_t {
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  kTab,
  kEnter,
  kBackspace,
  kEscape,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kKeypad0,
  kKeypad1,
  kKeypad2,
  kKeypad3,
  kKeypad4,
  kKeypad5,  // also the keypad's centre key without Num Lock (Begin)
  kKeypad6,
  kKeypad7,
  kKeypad8,
  kKeypad9,
  kKeypadMultiply,
  kKeypadPlus,
  kKeypadMinus,
  kKeypadPoint,
  kKeypadDivide,
  kKeypadEnter,
  kPasteStart,  // bracketed paste's brackets: no keys, they mark what was pasted
  kPasteEnd,
};
constexpr int kFunctionKeyCount = 12;

// Modifier bits, as the terminals' modifier parameter counts them (parameter - 1).
constexpr uint8_t kModShift = 1;
constexpr uint8_t kModAlt = 2;
constexpr uint8_t kModCtrl = 4;
constexpr uint8_t kModMeta = 8;  // only in parameters: taken as Alt

struct KeyStroke {
  KeyName name;
  uint8_t modifiers;
};

struct KeySequence {
  const char* bytes;
  KeyStroke key;
};

// Every encoding of a key in the common terminals: xterm and its kin (normal and
// application cursor mode), VT220, rxvt and urxvt, the linux console, screen and tmux,
// PuTTY (default, xterm and VT100+ function keys).
inline constexpr KeySequence kKeySequences[] = {
    // Cursor keys: normal mode, application mode (xterm, VT100, screen, tmux, PuTTY ...).
    {"\033[A", {KeyName::kUp, 0}},
    {"\033[B", {KeyName::kDown, 0}},
    {"\033[C", {KeyName::kRight, 0}},
    {"\033[D", {KeyName::kLeft, 0}},
    {"\033OA", {KeyName::kUp, 0}},
    {"\033OB", {KeyName::kDown, 0}},
    {"\033OC", {KeyName::kRight, 0}},
    {"\033OD", {KeyName::kLeft, 0}},
    // rxvt: Shift and Ctrl with the cursor keys.
    {"\033[a", {KeyName::kUp, kModShift}},
    {"\033[b", {KeyName::kDown, kModShift}},
    {"\033[c", {KeyName::kRight, kModShift}},
    {"\033[d", {KeyName::kLeft, kModShift}},
    {"\033Oa", {KeyName::kUp, kModCtrl}},
    {"\033Ob", {KeyName::kDown, kModCtrl}},
    {"\033Oc", {KeyName::kRight, kModCtrl}},
    {"\033Od", {KeyName::kLeft, kModCtrl}},
    // Home and End: xterm (both modes), VT220 and the linux console, rxvt.
    {"\033[H", {KeyName::kHome, 0}},
    {"\033[F", {KeyName::kEnd, 0}},
    {"\033OH", {KeyName::kHome, 0}},
    {"\033OF", {KeyName::kEnd, 0}},
    {"\033[1~", {KeyName::kHome, 0}},
    {"\033[4~", {KeyName::kEnd, 0}},
    {"\033[7~", {KeyName::kHome, 0}},
    {"\033[8~", {KeyName::kEnd, 0}},
    // The editing keys of the VT220 keyboard, as every terminal sends them.
    {"\033[2~", {KeyName::kInsert, 0}},
    {"\033[3~", {KeyName::kDelete, 0}},
    {"\033[5~", {KeyName::kPageUp, 0}},
    {"\033[6~", {KeyName::kPageDown, 0}},
    // The keypad's centre key without Num Lock: xterm (both modes), the linux console.
    {"\033[E", {KeyName::kKeypad5, 0}},
    {"\033OE", {KeyName::kKeypad5, 0}},
    {"\033[G", {KeyName::kKeypad5, 0}},
    {"\033[Z", {KeyName::kTab, kModShift}},
    // xterm's Sun function keys (xterm -kt sun): the editing keys and the keypad's centre.
    {"\033[2z", {KeyName::kInsert, 0}},
    {"\033[3z", {KeyName::kDelete, 0}},
    {"\033[214z", {KeyName::kHome, 0}},
    {"\033[220z", {KeyName::kEnd, 0}},
    {"\033[216z", {KeyName::kPageUp, 0}},
    {"\033[222z", {KeyName::kPageDown, 0}},
    {"\033[218z", {KeyName::kKeypad5, 0}},
    // Bracketed paste, switched on by the program.
    {"\033[200~", {KeyName::kPasteStart, 0}},
    {"\033[201~", {KeyName::kPasteEnd, 0}},
    // F1 to F4: xterm, VT100 and tmux (Esc O P ...); rxvt and PuTTY (Esc [ 11 ~ ...); the
    // linux console (Esc [ [ A ..., F5 too).
    {"\033OP", {KeyName::kF1, 0}},
    {"\033OQ", {KeyName::kF2, 0}},
    {"\033OR", {KeyName::kF3, 0}},
    {"\033OS", {KeyName::kF4, 0}},
    {"\033[11~", {KeyName::kF1, 0}},
    {"\033[12~", {KeyName::kF2, 0}},
    {"\033[13~", {KeyName::kF3, 0}},
    {"\033[14~", {KeyName::kF4, 0}},
    {"\033[[A", {KeyName::kF1, 0}},
    {"\033[[B", {KeyName::kF2, 0}},
    {"\033[[C", {KeyName::kF3, 0}},
    {"\033[[D", {KeyName::kF4, 0}},
    {"\033[[E", {KeyName::kF5, 0}},
    // F5 to F12 as the VT220 numbers them, in every terminal.
    {"\033[15~", {KeyName::kF5, 0}},
    {"\033[17~", {KeyName::kF6, 0}},
    {"\033[18~", {KeyName::kF7, 0}},
    {"\033[19~", {KeyName::kF8, 0}},
    {"\033[20~", {KeyName::kF9, 0}},
    {"\033[21~", {KeyName::kF10, 0}},
    {"\033[23~", {KeyName::kF11, 0}},  // also Shift-F1 in rxvt and the linux console
    {"\033[24~", {KeyName::kF12, 0}},  // also Shift-F2 there
    // rxvt and the linux console number Shift-F3 to Shift-F10 on as F13 to F20.
    {"\033[25~", {KeyName::kF3, kModShift}},
    {"\033[26~", {KeyName::kF4, kModShift}},
    {"\033[28~", {KeyName::kF5, kModShift}},
    {"\033[29~", {KeyName::kF6, kModShift}},
    {"\033[31~", {KeyName::kF7, kModShift}},
    {"\033[32~", {KeyName::kF8, kModShift}},
    {"\033[33~", {KeyName::kF9, kModShift}},
    {"\033[34~", {KeyName::kF10, kModShift}},
    // PuTTY's VT100+ function keys go on from Esc O P to Esc O [.
    {"\033OT", {KeyName::kF5, 0}},
    {"\033OU", {KeyName::kF6, 0}},
    {"\033OV", {KeyName::kF7, 0}},
    {"\033OW", {KeyName::kF8, 0}},
    {"\033OX", {KeyName::kF9, 0}},  // also the keypad's "=" of a DEC keyboard, which a PC lacks
    {"\033OY", {KeyName::kF10, 0}},
    {"\033OZ", {KeyName::kF11, 0}},
    {"\033O[", {KeyName::kF12, 0}},
    // The keypad in application mode. rxvt, st and a VT220 keyboard send Esc O p to y and n
    // for the keypad's keys without Num Lock (with it, the digits themselves): the keys are
    // the keypad's, whose meaning without Num Lock (Ins, End, Down ...) their BIOS pairs give.
    // The linux console sends Esc O Q, R and S for the keypad's /, * and -: they read as F2
    // to F4, as every other terminal means them.
    {"\033Op", {KeyName::kKeypad0, 0}},
    {"\033Oq", {KeyName::kKeypad1, 0}},
    {"\033Or", {KeyName::kKeypad2, 0}},
    {"\033Os", {KeyName::kKeypad3, 0}},
    {"\033Ot", {KeyName::kKeypad4, 0}},
    {"\033Ou", {KeyName::kKeypad5, 0}},
    {"\033Ov", {KeyName::kKeypad6, 0}},
    {"\033Ow", {KeyName::kKeypad7, 0}},
    {"\033Ox", {KeyName::kKeypad8, 0}},
    {"\033Oy", {KeyName::kKeypad9, 0}},
    {"\033Oj", {KeyName::kKeypadMultiply, 0}},
    {"\033Ok", {KeyName::kKeypadPlus, 0}},
    {"\033Ol", {KeyName::kKeypadPlus, 0}},  // the DEC keypad's comma, where a PC has +
    {"\033Om", {KeyName::kKeypadMinus, 0}},
    {"\033On", {KeyName::kKeypadPoint, 0}},
    {"\033Oo", {KeyName::kKeypadDivide, 0}},
    {"\033OM", {KeyName::kKeypadEnter, 0}},
};

// The modifier forms (rules 2 and 3): a sequence with parameters that is another key (a
// letter key, Esc [ X or Esc O X, or a tilde key, Esc [ n ~) or a character, with
// modifiers. A sequence is of a form when its introducer, final byte and count of
// parameters are the form's (and its first parameter, where the form names one); then it
// is the form's key or none. An Esc [ sequence may carry xterm's private marker > before its
// parameters (modifyCursorKeys and modifyFunctionKeys 3): Esc [ > 1 ; 2 A is Esc [ 1 ; 2 A.
enum class FormBase : uint8_t {
  kLetterKey,  // the key of the final byte under either introducer
  kTildeKey,   // the key of Esc [ n ~, n the parameter at key_at
  kSunKey,     // the key of xterm's Sun form Esc [ n z, n the parameter at key_at
  kCharacter,  // the character whose code is the parameter at key_at
};
constexpr char kAnyFinal = '\0';     // in final_byte: any final byte
constexpr char kAnyCapital = '\1';   // in final_byte: A to Z
constexpr uint32_t kAnyFirst = 0;    // in first: any first parameter
constexpr int8_t kNoParameter = -1;  // in modifier_at: no modifier parameter
constexpr char kPrivateMarker = '>';
struct ModifierForm {
  char introducer;
  char final_byte;
  uint8_t parameters;
  uint32_t first;
  FormBase base;
  int8_t key_at;       // the parameter that names the tilde key or the character
  int8_t modifier_at;  // the parameter m (m - 1 the modifier bits), or kNoParameter
  uint8_t modifiers;   // modifiers the form itself adds
};
inline constexpr ModifierForm kModifierForms[] = {
    // xterm and its kin: Esc [ 1 ; m A, Esc [ n ; m ~; the older Esc O m A, Esc O 1 ; m A.
    {'[', kAnyCapital, 2, 1, FormBase::kLetterKey, kNoParameter, 1, 0},
    {'[', '~', 2, kAnyFirst, FormBase::kTildeKey, 0, 1, 0},
    {'O', kAnyFinal, 1, kAnyFirst, FormBase::kLetterKey, kNoParameter, 0, 0},
    {'O', kAnyFinal, 2, 1, FormBase::kLetterKey, kNoParameter, 1, 0},
    // rxvt's modified editing and function keys: $, ^ and @ in place of ~.
    {'[', '$', 1, kAnyFirst, FormBase::kTildeKey, 0, kNoParameter, kModShift},
    {'[', '^', 1, kAnyFirst, FormBase::kTildeKey, 0, kNoParameter, kModCtrl},
    {'[', '@', 1, kAnyFirst, FormBase::kTildeKey, 0, kNoParameter, kModCtrl | kModShift},
    // xterm's Sun function keys with a modifier: Esc [ n ; m z is Esc [ n z.
    {'[', 'z', 2, kAnyFirst, FormBase::kSunKey, 0, 1, 0},
    // Characters reported with their modifiers: Esc [ c u and Esc [ c ; m u (CSI u), and
    // xterm's modifyOtherKeys Esc [ 27 ; m ; c ~.
    {'[', 'u', 1, kAnyFirst, FormBase::kCharacter, 0, kNoParameter, 0},
    {'[', 'u', 2, kAnyFirst, FormBase::kCharacter, 0, 1, 0},
    {'[', '~', 3, 27, FormBase::kCharacter, 2, 1, 0},
};

// Mouse reports, sent once the program asked for button reporting (Esc [ ? 1000 h, and
// Esc [ ? 1006 h for the SGR form); x and y count from 1 at the window's upper-left cell:
//  - SGR: Esc [ < b ; x ; y M for a press, the same with m for a release;
//  - X10: Esc [ M and three bytes, each kMouseX10Offset + b, x, y (a release is button 3);
//  - urxvt (mode 1015): Esc [ b ; x ; y M with b counted from kMouseX10Offset, x and y not.
// b: the button in its low two bits (0 left, 1 middle, 2 right), Shift 4, Meta 8, Ctrl 16,
// motion 32, the wheel 64 (64 up, 65 down), the extra buttons 128.
constexpr char kMouseSgrMarker = '<';
constexpr char kMousePressFinal = 'M';
constexpr char kMouseReleaseFinal = 'm';
constexpr uint32_t kMouseX10Offset = 32;
constexpr int kMouseX10Bytes = 3;
constexpr int kMouseReportParameters = 3;
constexpr uint32_t kMouseButtonBits = 0x03;
constexpr uint32_t kMouseX10Release = 0x03;
constexpr uint32_t kMouseShiftBit = 0x04;
constexpr uint32_t kMouseMetaBit = 0x08;
constexpr uint32_t kMouseCtrlBit = 0x10;
constexpr uint32_t kMouseMotionBit = 0x20;
constexpr uint32_t kMouseWheelBit = 0x40;
constexpr uint32_t kMouseExtraBit = 0x80;
// The buttons of a report, without modifiers and motion.
constexpr uint8_t kMouseLeftButton = 0;
constexpr uint8_t kMouseWheelUp = kMouseWheelBit;
constexpr uint8_t kMouseWheelDown = kMouseWheelBit + 1;

// The terminfo capabilities that name keys, and the keys they name. Only what means the
// same in every terminal type: F13 and beyond are numbered differently from one type to
// the next (xterm counts Shift-F1 as F13, rxvt and the linux console Shift-F3), and the
// keypad's corners come from rule 1 above.
struct TerminfoKey {
  const char* capability;
  KeyStroke key;
};
inline constexpr TerminfoKey kTerminfoKeys[] = {
    {"kcuu1", {KeyName::kUp, 0}},
    {"kcud1", {KeyName::kDown, 0}},
    {"kcub1", {KeyName::kLeft, 0}},
    {"kcuf1", {KeyName::kRight, 0}},
    {"khome", {KeyName::kHome, 0}},
    {"kend", {KeyName::kEnd, 0}},
    {"kpp", {KeyName::kPageUp, 0}},
    {"knp", {KeyName::kPageDown, 0}},
    {"kich1", {KeyName::kInsert, 0}},
    {"kdch1", {KeyName::kDelete, 0}},
    {"kcbt", {KeyName::kTab, kModShift}},
    {"kent", {KeyName::kKeypadEnter, 0}},
    {"kbeg", {KeyName::kKeypad5, 0}},
    {"kf1", {KeyName::kF1, 0}},
    {"kf2", {KeyName::kF2, 0}},
    {"kf3", {KeyName::kF3, 0}},
    {"kf4", {KeyName::kF4, 0}},
    {"kf5", {KeyName::kF5, 0}},
    {"kf6", {KeyName::kF6, 0}},
    {"kf7", {KeyName::kF7, 0}},
    {"kf8", {KeyName::kF8, 0}},
    {"kf9", {KeyName::kF9, 0}},
    {"kf10", {KeyName::kF10, 0}},
    {"kf11", {KeyName::kF11, 0}},
    {"kf12", {KeyName::kF12, 0}},
    {"kri", {KeyName::kUp, kModShift}},
    {"kind", {KeyName::kDown, kModShift}},
    {"kLFT", {KeyName::kLeft, kModShift}},
    {"kRIT", {KeyName::kRight, kModShift}},
    {"kHOM", {KeyName::kHome, kModShift}},
    {"kEND", {KeyName::kEnd, kModShift}},
    {"kPRV", {KeyName::kPageUp, kModShift}},
    {"kNXT", {KeyName::kPageDown, kModShift}},
    {"kIC", {KeyName::kInsert, kModShift}},
    {"kDC", {KeyName::kDelete, kModShift}},
    {"kUP", {KeyName::kUp, kModShift}},
    {"kDN", {KeyName::kDown, kModShift}},
};

// ncurses' extended names for the modified cursor and editing keys: the stem and a digit,
// the terminals' modifier parameter (kUP5 is Ctrl-Up), from 3 to 8; kUP and kDN are Shift.
struct TerminfoKeyStem {
  const char* stem;
  KeyName name;
};
inline constexpr TerminfoKeyStem kTerminfoKeyStems[] = {
    {"kUP", KeyName::kUp},      {"kDN", KeyName::kDown},      {"kLFT", KeyName::kLeft},
    {"kRIT", KeyName::kRight},  {"kHOM", KeyName::kHome},     {"kEND", KeyName::kEnd},
    {"kPRV", KeyName::kPageUp}, {"kNXT", KeyName::kPageDown}, {"kIC", KeyName::kInsert},
    {"kDC", KeyName::kDelete},
};
constexpr int kTerminfoStemFirstParameter = 3;
constexpr int kTerminfoStemLastParameter = 8;

#endif  // KRONDAL_PLATFORM_TERMINAL_KEY_SEQUENCES_H_
