#include "platform/terminal/terminal_keyboard.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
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

int64_t monotonic_ms() {
  struct timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * kMillisecondsPerSecond +
         now.tv_nsec / kNanosecondsPerMillisecond;
}

bool has_string(const char* value) {
  return value != nullptr && value != reinterpret_cast<const char*>(-1) && value[0] != '\0';
}

// A terminal type without a keypad string of its own but with ANSI cursor addressing.
bool needs_dec_keypad_strings() {
  if (has_string(tigetstr("smkx"))) return false;
  const char* addressing = tigetstr("cup");
  return has_string(addressing) &&
         std::strncmp(addressing, kControlSequenceStart, sizeof(kControlSequenceStart) - 1) == 0;
}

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
  // stdscr's keypad flag stays off: curses reads bytes only. It would also switch the
  // terminal's keypad mode to match the flag whenever it reads, so the mode is set here.
  decoder_.set_utf8(utf8);
  add_terminfo_keys(&decoder_);
  started_ = true;
  transmit();
}

void TerminalKeyboard::resume() { transmit(); }

void TerminalKeyboard::stop() {
  if (started_ && dec_keypad_) write_now(kDecKeypadNumeric);
}

std::string TerminalKeyboard::exit_bytes() const { return dec_keypad_ ? kDecKeypadNumeric : ""; }

void TerminalKeyboard::transmit() {
  if (!started_) return;
  if (dec_keypad_) {
    write_now(kDecKeypadApplication);
    return;
  }
  const char* mode = tigetstr("smkx");
  if (!has_string(mode)) return;
  putp(mode);  // through standard output's buffer too
  std::fflush(stdout);
}

bool TerminalKeyboard::read_waiting(int64_t now_ms) {
  uint8_t bytes[kReadBytes];
  const ssize_t count = read(STDIN_FILENO, bytes, sizeof(bytes));
  if (count <= 0) return true;  // an interruption, or the end: curses' own read finds out
  last_input_ms_ = now_ms;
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
    last_input_ms_ = monotonic_ms();
    decoder_.feed(static_cast<uint8_t>(code), last_input_ms_, &decoded_);
  }
  if (ask_curses) now = monotonic_ms();
  decoder_.expire(now, &decoded_);
  for (TerminalKey key : decoded_) {
    if (key.narrow) {
      const wint_t wide = btowc(static_cast<int>(key.character));
      key.narrow = false;
      key.character = wide == WEOF ? 0 : static_cast<char32_t>(wide);
      if (wide == WEOF) key.kind = TerminalKeyKind::kUnknown;
    }
    Key pair;
    if (bios_key_pair(key, &pair)) {
      pc.keys.push_back(pair);
    } else {
      beep();  // as a key without a binding does
    }
  }
  ring_when_quiet(pc, now);
  return resized;
}

void TerminalKeyboard::ring_when_quiet(const PcMachine& pc, int64_t now_ms) {
  if (!bell_wanted_ || !pc.keys.empty() || decoder_.pending()) return;
  if (now_ms - last_input_ms_ < kBellQuietMs) return;
  bell_wanted_ = false;
  ::beep();
}

int TerminalKeyboard::wait_limit_ms(int longest_ms) const {
  if (!decoder_.pending() && !bell_wanted_) return longest_ms;  // nothing falls due
  int64_t limit = longest_ms;
  const int64_t now = monotonic_ms();
  if (decoder_.pending()) limit = std::min(limit, decoder_.deadline() - now);
  if (bell_wanted_) limit = std::min(limit, last_input_ms_ + kBellQuietMs - now);
  return limit > 0 ? static_cast<int>(limit) : 0;
}
