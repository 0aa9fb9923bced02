#include "platform/terminal/terminal_keyboard.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/terminal/key_pairs.h"

namespace {

constexpr const char kControlSequenceStart[] = "\033[";
// Bytes taken from standard input in one read: a key's sequence, or a burst of them.
constexpr size_t kReadBytes = 256;

// DEC's keypad modes: application (the keypad sends Esc O and a letter) and numeric.
constexpr const char kDecKeypadApplication[] = "\033=";
constexpr const char kDecKeypadNumeric[] = "\033>";
// Bracketed paste on and off (xterm's private mode 2004).
constexpr const char kBracketedPasteOn[] = "\033[?2004h";
constexpr const char kBracketedPasteOff[] = "\033[?2004l";

// The environment variable that sets the Esc delay in milliseconds, as curses programs
// read it, and the longest delay taken from it.
constexpr const char kEscDelayVariable[] = "ESCDELAY";
constexpr long kLongestEscDelayMs = 10000;
constexpr int kDecimalBase = 10;

// A pasted character is typed only when it is printable: a line end or a tab in a paste
// would end an entry or move a bar.
constexpr uint8_t kFirstPrintableByte = 0x20;
constexpr uint8_t kDelByte = 0x7F;
// The line ends that end a paste's first line.
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kLineFeed = 0x0A;
// KRONDAL_MOUSE's value that leaves the mouse off.
constexpr const char kMouseOffValue[] = "0";

// What each mouse report that does something puts into the keyboard buffer.
struct MouseBinding {
  uint8_t button;
  MouseAction action;
};
constexpr MouseBinding kMouseBindings[] = {
    {kMouseLeftButton, MouseAction::kClick},
    {kMouseWheelUp, MouseAction::kWheelUp},
    {kMouseWheelDown, MouseAction::kWheelDown},
};

bool has_string(const char* value) { return value != nullptr && value[0] != '\0'; }

bool printable_pair(const Key& pair) {
  return pair.character >= kFirstPrintableByte && pair.character != kDelByte;
}

}  // namespace

bool TerminalKeyboard::ansi_terminal() const {
  const char* addressing = capabilities_.capability("cup");
  return has_string(addressing) &&
         std::strncmp(addressing, kControlSequenceStart, sizeof(kControlSequenceStart) - 1) == 0;
}

int TerminalKeyboard::escape_delay_from_environment() const {
  const char* value = capabilities_.environment(kEscDelayVariable);
  if (value == nullptr || *value < '0' || *value > '9') return kEscapeDelayMs;
  char* end = nullptr;
  const long delay = std::strtol(value, &end, kDecimalBase);
  if (*end != '\0' || delay > kLongestEscDelayMs) return kEscapeDelayMs;
  return static_cast<int>(delay);
}

void TerminalKeyboard::add_terminal_keys() {
  decoder_.clear_terminal_sequences();
  auto add = [this](const char* capability, KeyStroke key) {
    const char* value = capabilities_.capability(capability);
    if (has_string(value)) decoder_.add_terminal_sequence(value, key);
  };
  for (const TerminfoKey& entry : kTerminfoKeys) add(entry.capability, entry.key);
  for (const TerminfoKeyStem& stem : kTerminfoKeyStems) {
    for (int parameter = kTerminfoStemFirstParameter; parameter <= kTerminfoStemLastParameter;
         ++parameter) {
      const std::string capability = stem.stem + std::to_string(parameter);
      const auto modifiers = static_cast<uint8_t>(parameter - 1);
      const uint8_t alt = (modifiers & kModMeta) != 0 ? kModAlt : 0;
      add(capability.c_str(), {stem.name, static_cast<uint8_t>((modifiers & ~kModMeta) | alt)});
    }
  }
}

bool TerminalKeyboard::mouse_wanted() const {
  const char* value = capabilities_.environment(kMouseVariable);
  const bool refused = value != nullptr && std::strcmp(value, kMouseOffValue) == 0;
  return screen_cells_ != nullptr && ansi_terminal() && !refused;
}

void TerminalKeyboard::start(bool utf8) {
  dec_keypad_ = !has_string(capabilities_.capability("smkx")) && ansi_terminal();
  bracketed_paste_ = ansi_terminal();
  mouse_ = mouse_wanted();
  decoder_.set_locale(utf8, capabilities_.narrow_characters());
  decoder_.set_escape_delay_ms(escape_delay_from_environment());
  add_terminal_keys();
  started_ = true;
  transmit();
}

void TerminalKeyboard::resume() { transmit(); }

void TerminalKeyboard::stop() {
  if (started_) capabilities_.send(exit_bytes().c_str());
  in_paste_ = false;
  paste_line_ended_ = false;
}

std::string TerminalKeyboard::exit_bytes() const {
  std::string bytes = bracketed_paste_ ? kBracketedPasteOff : "";
  if (mouse_) bytes += kMouseModesOff;
  if (dec_keypad_) bytes += kDecKeypadNumeric;
  return bytes;
}

void TerminalKeyboard::transmit() {
  if (!started_) return;
  if (bracketed_paste_) capabilities_.send(kBracketedPasteOn);
  if (mouse_) capabilities_.send(kMouseModesOn);
  if (dec_keypad_) {
    capabilities_.send(kDecKeypadApplication);
    return;
  }
  const char* mode = capabilities_.capability("smkx");
  if (has_string(mode)) capabilities_.send_capability(mode);
}

void TerminalKeyboard::note_input(int64_t now_ms) {
  // A paste whose closing bracket never came is over once the input has been quiet.
  if (in_paste_ && now_ms - last_input_ms_ >= kPasteQuietEndMs) in_paste_ = false;
  last_input_ms_ = now_ms;
}

bool TerminalKeyboard::read_waiting(int64_t now_ms) {
  uint8_t bytes[kReadBytes];
  const size_t count = bytes_.read_waiting(bytes, sizeof(bytes));
  if (count == 0) return true;  // an interruption, or the end: curses' own read finds out
  note_input(now_ms);
  for (size_t index = 0; index < count; ++index) decoder_.feed(bytes[index], now_ms, &decoded_);
  return count == sizeof(bytes);
}

bool TerminalKeyboard::take_input(PcMachine& pc, bool bytes_waiting) {
  if (!started_) return false;
  bool resized = false;
  decoded_.clear();
  // The byte source holds no byte of its own between calls (each call below runs until it
  // has nothing), so bytes read here come before any it gives next. It reports a resize only
  // from a call that finds no byte: the notice is taken first, so that a resize signalled
  // during the calls is noticed for the next time.
  const bool resize_noticed = bytes_.resize_signalled();
  bool ask_more = true;
  int64_t now = 0;
  if (bytes_waiting) {
    now = bytes_.now_ms();
    ask_more = read_waiting(now) || resize_noticed;
  }
  while (ask_more) {
    const int code = bytes_.next_byte();
    if (code == KeyByteSource::kNothingWaiting) break;
    if (code == KeyByteSource::kResized) {
      resized = true;
      continue;
    }
    note_input(bytes_.now_ms());
    decoder_.feed(static_cast<uint8_t>(code), last_input_ms_, &decoded_);
  }
  if (ask_more) now = bytes_.now_ms();
  decoder_.expire(now, &decoded_);
  // More keys at once than the keyboard buffer holds cannot have been typed: a paste that
  // came without brackets.
  // Mouse reports are no keys: a wheel spun fast is no paste.
  const auto keys = std::count_if(decoded_.begin(), decoded_.end(), [](const TerminalKey& key) {
    return key.kind != TerminalKeyKind::kMouse;
  });
  const bool burst = static_cast<size_t>(keys) > KeyBuffer::kTypedKeyCapacity && !in_paste_;
  if (burst) in_paste_ = true;
  for (const TerminalKey& key : decoded_) {
    if (!deliver(pc, key)) break;  // a signal: the rest is dropped, as the driver flushes it
  }
  if (burst) {
    in_paste_ = false;
    paste_line_ended_ = false;
  }
  ring_when_quiet(pc, now);
  return resized;
}

bool TerminalKeyboard::deliver(PcMachine& pc, const TerminalKey& key) {
  if (key.kind == TerminalKeyKind::kNamed &&
      (key.name == KeyName::kPasteStart || key.name == KeyName::kPasteEnd)) {
    in_paste_ = key.name == KeyName::kPasteStart;
    paste_line_ended_ = false;
    return true;
  }
  if (key.kind == TerminalKeyKind::kMouse) {
    deliver_mouse(pc, key);
    return true;
  }
  Key pair;
  const bool paired = bios_key_pair(key, &pair);
  if (in_paste_) {
    deliver_pasted(pc, paired, pair);
    return true;
  }
  if (!paired) {
    beep();  // as a key without a binding does
    return true;
  }
  // The interrupt and stop characters spelt as sequences (xterm's modifyOtherKeys, CSI u)
  // never reached the terminal driver: they give its signals here.
  if (pair.character == kInterruptCharacter || pair.character == kStopCharacter) {
    capabilities_.signal(pair.character == kInterruptCharacter ? SIGINT : SIGTSTP);
    return false;
  }
  if (!pc.keys.push_back(pair)) beep();  // the buffer is full: the key is lost
  return true;
}

void TerminalKeyboard::deliver_pasted(PcMachine& pc, bool paired, const Key& pair) {
  // A line end never ends an entry: the character after it is marked instead, and a one-line
  // entry takes no more of the paste from there (platform/bios.h).
  if (paired && (pair.character == kCarriageReturn || pair.character == kLineFeed)) {
    paste_line_ended_ = true;
    return;
  }
  // Only text is pasted; what else a paste holds is left out with the bell, and what the
  // buffer cannot hold of a long paste too (the reader would refuse it).
  if (!paired || !printable_pair(pair) || !pc.keys.paste(pair, paste_line_ended_)) {
    beep();
    return;
  }
  paste_line_ended_ = false;
}

void TerminalKeyboard::deliver_mouse(PcMachine& pc, const TerminalKey& key) {
  const MouseReport& report = key.mouse;
  // A report that comes while the mouse is off (asked for by no one) does nothing either.
  if (!mouse_ || !report.press || report.motion) return;
  MousePress press = {MouseAction::kClick, 0, 0};
  if (!screen_cells_->mouse_cell_on_screen(report.column, report.row, &press.row, &press.column)) {
    return;
  }
  for (const MouseBinding& binding : kMouseBindings) {
    if (binding.button != report.button) continue;
    press.action = binding.action;
    pc.keys.push_mouse(press);  // a press that finds no room is dropped: the wheel spun on
    return;
  }
}

void TerminalKeyboard::ring_when_quiet(const PcMachine& pc, int64_t now_ms) {
  if (!bell_wanted_ || !pc.keys.empty() || decoder_.pending()) return;
  if (now_ms - last_input_ms_ < kBellQuietMs) return;
  bell_wanted_ = false;
  capabilities_.ring();
}

int TerminalKeyboard::wait_limit_ms() const {
  if (!decoder_.pending() && !bell_wanted_) return -1;  // nothing falls due
  const int64_t now = bytes_.now_ms();
  int64_t due = decoder_.pending() ? decoder_.deadline() : last_input_ms_ + kBellQuietMs;
  if (bell_wanted_) due = std::min(due, last_input_ms_ + kBellQuietMs);
  return due > now ? static_cast<int>(due - now) : 0;
}
