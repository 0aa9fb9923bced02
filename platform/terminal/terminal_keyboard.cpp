#include "platform/terminal/terminal_keyboard.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

#include "platform/terminal/key_pairs.h"
#include "platform/terminal/signals.h"

namespace {

constexpr int64_t kMillisecondsPerSecond = 1000;
constexpr int64_t kNanosecondsPerMillisecond = 1000000;
constexpr const char kControlSequenceStart[] = "\033[";
constexpr int kLargestByte = 0xFF;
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

int64_t monotonic_ms() {
  struct timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * kMillisecondsPerSecond +
         now.tv_nsec / kNanosecondsPerMillisecond;
}

bool has_string(const char* value) {
  return value != nullptr && value != reinterpret_cast<const char*>(-1) && value[0] != '\0';
}

// ANSI cursor addressing: the terminal takes ANSI's control sequences (and ignores the
// private modes it does not know).
bool ansi_terminal() {
  const char* addressing = tigetstr("cup");
  return has_string(addressing) &&
         std::strncmp(addressing, kControlSequenceStart, sizeof(kControlSequenceStart) - 1) == 0;
}

// ESCDELAY as a number of milliseconds from 0 to kLongestEscDelayMs, else the default.
int escape_delay_from_environment() {
  const char* value = std::getenv(kEscDelayVariable);
  if (value == nullptr || *value < '0' || *value > '9') return kEscapeDelayMs;
  char* end = nullptr;
  const long delay = std::strtol(value, &end, kDecimalBase);
  if (*end != '\0' || delay > kLongestEscDelayMs) return kEscapeDelayMs;
  return static_cast<int>(delay);
}

bool printable_pair(const Key& pair) {
  return pair.character >= kFirstPrintableByte && pair.character != kDelByte;
}

// A terminal type without a keypad string of its own but with ANSI cursor addressing.
bool needs_dec_keypad_strings() { return !has_string(tigetstr("smkx")) && ansi_terminal(); }

void write_now(const char* bytes) {
  // Through standard output's buffer, not curses' own: out at once.
  std::fputs(bytes, stdout);
  std::fflush(stdout);
}

void add_terminfo_key(KeyDecoder* decoder, const char* capability, KeyStroke key) {
  const char* value = tigetstr(capability);
  if (has_string(value)) decoder->add_terminal_sequence(value, key);
}

void add_terminfo_keys(KeyDecoder* decoder) {
  decoder->clear_terminal_sequences();
  for (const TerminfoKey& entry : kTerminfoKeys) {
    add_terminfo_key(decoder, entry.capability, entry.key);
  }
  for (const TerminfoKeyStem& stem : kTerminfoKeyStems) {
    for (int parameter = kTerminfoStemFirstParameter; parameter <= kTerminfoStemLastParameter;
         ++parameter) {
      const std::string capability = stem.stem + std::to_string(parameter);
      const auto modifiers = static_cast<uint8_t>(parameter - 1);
      const uint8_t alt = (modifiers & kModMeta) != 0 ? kModAlt : 0;
      add_terminfo_key(decoder, capability.c_str(),
                       {stem.name, static_cast<uint8_t>((modifiers & ~kModMeta) | alt)});
    }
  }
}

}  // namespace

void TerminalKeyboard::start(bool utf8) {
  dec_keypad_ = needs_dec_keypad_strings();
  bracketed_paste_ = ansi_terminal();
  decoder_.set_escape_delay_ms(escape_delay_from_environment());
  // stdscr's keypad flag stays off: curses reads bytes only. It would also switch the
  // terminal's keypad mode to match the flag whenever it reads, so the mode is set here.
  decoder_.set_utf8(utf8);
  add_terminfo_keys(&decoder_);
  started_ = true;
  transmit();
}

void TerminalKeyboard::resume() { transmit(); }

void TerminalKeyboard::stop() {
  if (started_) write_now(exit_bytes().c_str());
  in_paste_ = false;
}

std::string TerminalKeyboard::exit_bytes() const {
  std::string bytes = bracketed_paste_ ? kBracketedPasteOff : "";
  if (dec_keypad_) bytes += kDecKeypadNumeric;
  return bytes;
}

void TerminalKeyboard::transmit() {
  if (!started_) return;
  if (bracketed_paste_) write_now(kBracketedPasteOn);
  if (dec_keypad_) {
    write_now(kDecKeypadApplication);
    return;
  }
  const char* mode = tigetstr("smkx");
  if (!has_string(mode)) return;
  putp(mode);  // through standard output's buffer too
  std::fflush(stdout);
}

void TerminalKeyboard::note_input(int64_t now_ms) {
  // A paste whose closing bracket never came is over once the input has been quiet.
  if (in_paste_ && now_ms - last_input_ms_ >= kPasteQuietEndMs) in_paste_ = false;
  last_input_ms_ = now_ms;
}

bool TerminalKeyboard::read_waiting(int64_t now_ms) {
  uint8_t bytes[kReadBytes];
  const ssize_t count = read(STDIN_FILENO, bytes, sizeof(bytes));
  if (count <= 0) return true;  // an interruption, or the end: curses' own read finds out
  note_input(now_ms);
  for (ssize_t index = 0; index < count; ++index) {
    decoder_.feed(bytes[index], now_ms, &decoded_);
  }
  return static_cast<size_t>(count) == sizeof(bytes);
}

bool TerminalKeyboard::take_input(PcMachine& pc, bool bytes_waiting) {
  if (!started_) return false;
  bool resized = false;
  decoded_.clear();
  // Curses holds no byte of its own between calls (its key decoding is off, and each call
  // below runs until it has nothing), so bytes read here come before any it reads next.
  // It reports a resize only from a call that finds no byte: the notice is taken first, so
  // that a resize signalled during the calls is noticed for the next time.
  const bool resize_noticed = take_resize_notice();
  bool ask_curses = true;
  int64_t now = 0;
  if (bytes_waiting) {
    now = monotonic_ms();
    ask_curses = read_waiting(now) || resize_noticed;
  }
  while (ask_curses) {
    const int code = wgetch(stdscr);
    if (code == ERR) break;
    if (code == KEY_RESIZE) {
      resized = true;
      continue;
    }
    if (code < 0 || code > kLargestByte) continue;  // curses decodes nothing else here
    note_input(monotonic_ms());
    decoder_.feed(static_cast<uint8_t>(code), last_input_ms_, &decoded_);
  }
  if (ask_curses) now = monotonic_ms();
  decoder_.expire(now, &decoded_);
  // More keys at once than the keyboard buffer holds cannot have been typed: a paste that
  // came without brackets.
  const bool burst = decoded_.size() > KeyBuffer::kTypedKeyCapacity && !in_paste_;
  if (burst) in_paste_ = true;
  for (TerminalKey key : decoded_) {
    if (!deliver(pc, key)) break;  // a signal: the rest is dropped, as the driver flushes it
  }
  if (burst) in_paste_ = false;
  ring_when_quiet(pc, now);
  return resized;
}

bool TerminalKeyboard::deliver(PcMachine& pc, TerminalKey key) {
  if (key.kind == TerminalKeyKind::kNamed &&
      (key.name == KeyName::kPasteStart || key.name == KeyName::kPasteEnd)) {
    in_paste_ = key.name == KeyName::kPasteStart;
    return true;
  }
  if (key.narrow) {
    const wint_t wide = btowc(static_cast<int>(key.character));
    key.narrow = false;
    key.character = wide == WEOF ? 0 : static_cast<char32_t>(wide);
    if (wide == WEOF) key.kind = TerminalKeyKind::kUnknown;
  }
  Key pair;
  const bool paired = bios_key_pair(key, &pair);
  if (in_paste_) {
    // Only text is pasted; what else a paste holds is left out with the bell, and what the
    // buffer cannot hold of a long paste too (the reader would refuse it).
    if (!paired || !printable_pair(pair) || !pc.keys.paste(pair)) beep();
    return true;
  }
  if (!paired) {
    beep();  // as a key without a binding does
    return true;
  }
  // The interrupt and stop characters spelt as sequences (xterm's modifyOtherKeys, CSI u)
  // never reached the terminal driver: they give its signals here.
  if (pair.character == kInterruptCharacter || pair.character == kStopCharacter) {
    signal_foreground(pair.character == kInterruptCharacter ? SIGINT : SIGTSTP);
    return false;
  }
  if (!pc.keys.push_back(pair)) beep();  // the buffer is full: the key is lost
  return true;
}

void TerminalKeyboard::ring_when_quiet(const PcMachine& pc, int64_t now_ms) {
  if (!bell_wanted_ || !pc.keys.empty() || decoder_.pending()) return;
  if (now_ms - last_input_ms_ < kBellQuietMs) return;
  bell_wanted_ = false;
  ::beep();
}

int TerminalKeyboard::wait_limit_ms() const {
  if (!decoder_.pending() && !bell_wanted_) return -1;  // nothing falls due
  const int64_t now = monotonic_ms();
  int64_t due = decoder_.pending() ? decoder_.deadline() : last_input_ms_ + kBellQuietMs;
  if (bell_wanted_) due = std::min(due, last_input_ms_ + kBellQuietMs);
  return due > now ? static_cast<int>(due - now) : 0;
}
