// The bytes that a terminal sends for keys, taken apart into keys: a state machine that the
// terminal backend feeds byte by byte as it reads them, with the time of each read. It knows
// nothing of curses or the terminal; the sequences are those of platform/terminal/
// key_sequences.h, and the terminal type's own strings that the backend adds.
//
// The rules:
//  1. A byte is a key of its own (a character, a control character), or starts a sequence:
//     Esc, Esc [ ... and a final byte (a control sequence), Esc O and a final byte (with
//     parameter digits between for the older modifier forms), the linux console's Esc [ [ x,
//     or the lead byte of a UTF-8 character (in a UTF-8 locale).
//  2. A sequence is always read to its end and becomes one key: the key that the table
//     names, or kUnknown, which has no binding anywhere. A byte that cannot go on with a
//     sequence ends it as kUnknown and is then taken on its own; no part of a sequence ever
//     comes out as keys of its own.
//  3. Esc alone, with nothing after it within the Esc delay (kEscapeDelayMs unless set), is
//     the Esc key; Esc and one more key within it are that key with Alt (Esc Esc is two
//     Escs, unless a sequence follows: rxvt sends Alt with a cursor key as Esc and the key's
//     sequence). The delay is longer than the pauses of a slow link inside a key's bytes
//     (kSlowLinkPauseMs), and short enough for Esc to feel prompt.
//  4. Once a sequence is under way (from Esc [ or Esc O on), the decoder waits
//     kSequenceDelayMs after each byte for the next, however the bytes were split into
//     reads; then what came is kUnknown, and Esc [ and Esc O alone are Alt with [ and O.
//  5. Bracketed paste's brackets (Esc [ 200 ~ and Esc [ 201 ~) are the keys kPasteStart and
//     kPasteEnd; the keys between them are decoded as any others.
//  6. Every key carries the number of bytes it was made of; the keys of a stream account for
//     every byte of it, in order.
//  7. Mouse reports (key_sequences.h: SGR, X10 and urxvt's form) are keys of the kind kMouse;
//     an X10 report's three bytes after Esc [ M are taken whatever they are, so none of them
//     ever comes out as a character. A report that does not parse is kUnknown.
#ifndef KRONDAL_PLATFORM_TERMINAL_KEY_DECODER_H_
#define KRONDAL_PLATFORM_TERMINAL_KEY_DECODER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/terminal/key_sequences.h"

constexpr int kSlowLinkPauseMs = 200;  // the longest pause inside a key's bytes that is bridged
constexpr int kEscapeDelayMs = 225;    // how long an Esc waits for the rest of a key
constexpr int kSequenceDelayMs = 500;  // how long a started sequence waits for each byte
constexpr int kPromptEscapeMs = 250;   // a lone Esc is taken within this
static_assert(kEscapeDelayMs > kSlowLinkPauseMs && kEscapeDelayMs < kPromptEscapeMs);
static_assert(kSequenceDelayMs > kSlowLinkPauseMs);

enum class TerminalKeyKind : uint8_t {
  kCharacter,  // `character`, with `modifiers` (kModAlt after an Esc)
  kNamed,      // `name`, with `modifiers`
  kUnknown,    // a sequence that names no key, or bytes that are no character
  kMouse,      // a mouse report: `mouse`, with `modifiers`
};

// A mouse report as the terminal sent it.
struct MouseReport {
  uint8_t button = 0;   // kMouseLeftButton, 1, 2, kMouseWheelUp, kMouseWheelDown, or 128 up
  bool press = false;   // false: a release
  bool motion = false;  // the pointer moved with the button held (no press of its own)
  uint32_t column = 0;  // x, counted from 1 at the window's left
  uint32_t row = 0;     // y, counted from 1 at the window's top
};

struct TerminalKey {
  TerminalKeyKind kind = TerminalKeyKind::kUnknown;
  KeyName name = KeyName::kUp;
  char32_t character = 0;  // a Unicode character
  uint8_t modifiers = 0;
  uint32_t length = 0;  // bytes of input it was made of
  MouseReport mouse;    // for kMouse
};

// The Unicode character of a byte from 0x80 up in the locale's own character set, or
// kNoCharacter.
using NarrowCharacter = char32_t (*)(uint8_t byte);
constexpr char32_t kNoCharacter = 0;

class KeyDecoder {
 public:
  // utf8: bytes from 0x80 up are UTF-8; otherwise each is a character of the locale's own
  // set, which `narrow` gives in Unicode (kNoCharacter: the locale has none there; without
  // `narrow` no byte from 0x80 up is a character).
  explicit KeyDecoder(bool utf8 = true, NarrowCharacter narrow = nullptr)
      : utf8_(utf8), narrow_(narrow) {}

  void set_locale(bool utf8, NarrowCharacter narrow) {
    utf8_ = utf8;
    narrow_ = narrow;
  }
  // The Esc delay (rule 3), in milliseconds; at least 1, so that the bytes of one read stay
  // together.
  void set_escape_delay_ms(int delay_ms) { escape_delay_ms_ = delay_ms < 1 ? 1 : delay_ms; }
  // Adds a sequence that the terminal type names for a key; such sequences are looked up
  // before the common table. False (and nothing added) when the bytes are not exactly one
  // sequence, or are one of the keypad's application sequences (which keep their meaning).
  bool add_terminal_sequence(std::string_view bytes, KeyStroke key);
  void clear_terminal_sequences() { terminal_.clear(); }

  // Takes one byte, read at now_ms (a monotonic clock), and appends the keys it completes to
  // *keys. When the time of what was pending ran out before now_ms, that is completed first.
  void feed(uint8_t byte, int64_t now_ms, std::vector<TerminalKey>* keys);
  // Completes what is pending if its time ran out by now_ms (an Esc alone becomes Esc).
  void expire(int64_t now_ms, std::vector<TerminalKey>* keys);
  // Completes what is pending now, as if its time had run out.
  void flush(std::vector<TerminalKey>* keys);
  // True while part of a key waits for more bytes.
  bool pending() const { return state_ != State::kGround; }
  // When the pending part's time runs out (the clock of feed), or -1 when nothing waits.
  int64_t deadline() const { return pending() ? deadline_ : -1; }

  // The parameters of a sequence: up to kMostParameters numbers separated by ";" (an empty
  // one counts as 1).
  static constexpr int kMostParameters = 3;
  struct Parameters {
    int count = 0;
    uint32_t value[kMostParameters] = {};
  };

 private:
  // The states: what the pending bytes are so far.
  enum class State : uint8_t {
    kGround,         // nothing pending
    kEscape,         // Esc
    kEscapeEscape,   // Esc Esc
    kCsiEntry,       // Esc [ (after an extra Esc too)
    kCsiParameters,  // Esc [ and parameter or intermediate bytes
    kCsiLinux,       // Esc [ [
    kSs3Entry,       // Esc O
    kSs3Parameters,  // Esc O and parameter bytes
    kUtf8,           // the lead byte of a UTF-8 character and some of its continuation bytes
    kX10Mouse,       // Esc [ M and some of the X10 mouse report's three bytes
  };
  static constexpr int kStateCount = 10;
  // What a byte is to the states.
  enum class ByteClass : uint8_t {
    kEsc,
    kCsiIntroducer,  // [
    kSs3Introducer,  // O
    kMouseFinal,     // M: after Esc [ alone, an X10 mouse report follows
    kFinal,          // any other of 0x40 to 0x7E
    kParameter,      // 0x30 to 0x3F
    kFormFinal,      // a byte outside those that ends a modifier form (rxvt's $)
    kIntermediate,   // any other of 0x20 to 0x2F
    kControl,        // the other control bytes, and DEL
    kContinuation,   // 0x80 to 0xBF in a UTF-8 locale
    kLead,           // 0xC0 to 0xFF in a UTF-8 locale
    kNarrow,         // 0x80 to 0xFF in any other locale
  };
  static constexpr int kByteClassCount = 12;
  // What a byte does in a state: the routines below, in this order.
  enum class Action : uint8_t {
    kEmitCharacter,
    kEmitNarrow,
    kStartEscape,
    kSecondEscape,
    kEscapeThenAgain,
    kAltCharacter,
    kLeadUtf8,
    kContinueUtf8,
    kCollect,
    kAltIntroduce,
    kFinish,
    kCutShort,
    kMouseByte,
  };
  static constexpr int kActionCount = 13;
  // What the pending bytes become when their time runs out.
  enum class PendingEnd : uint8_t { kNothing, kEsc, kTwoEscs, kAltIntroducer, kUnknown };
  struct Transition {
    Action action;
    State next;  // for kCollect and kAltIntroduce
  };
  // What a byte of the class `of` does.
  struct ClassEntry {
    ByteClass of;
    Transition transition;
  };
  struct StateRow {
    ClassEntry on[kByteClassCount];  // entry i for ByteClass i
    PendingEnd end;
  };
  using Routine = void (KeyDecoder::*)(uint8_t byte, int64_t now_ms, State next,
                                       std::vector<TerminalKey>* keys);
  struct Transitions;  // the transitions the table below is written with
  static const StateRow kStates[kStateCount];
  // Whether every row of kStates has its entries in the order of ByteClass.
  static constexpr bool entries_in_class_order();
  static const Routine kActions[kActionCount];

  ByteClass classify(uint8_t byte) const;
  // Takes one byte: the transition of the state and the byte's class.
  void step(uint8_t byte, int64_t now_ms, std::vector<TerminalKey>* keys);
  void emit_character(uint8_t byte, int64_t now_ms, State next, std::vector<TerminalKey>* keys);
  void emit_narrow(uint8_t byte, int64_t now_ms, State next, std::vector<TerminalKey>* keys);
  void start_escape(uint8_t byte, int64_t now_ms, State next, std::vector<TerminalKey>* keys);
  void second_escape(uint8_t byte, int64_t now_ms, State next, std::vector<TerminalKey>* keys);
  void escape_then_again(uint8_t byte, int64_t now_ms, State next, std::vector<TerminalKey>* keys);
  void alt_character(uint8_t byte, int64_t now_ms, State next, std::vector<TerminalKey>* keys);
  void lead_utf8(uint8_t byte, int64_t now_ms, State next, std::vector<TerminalKey>* keys);
  void continue_utf8(uint8_t byte, int64_t now_ms, State next, std::vector<TerminalKey>* keys);
  void collect(uint8_t byte, int64_t now_ms, State next, std::vector<TerminalKey>* keys);
  void alt_introduce(uint8_t byte, int64_t now_ms, State next, std::vector<TerminalKey>* keys);
  void finish(uint8_t byte, int64_t now_ms, State next, std::vector<TerminalKey>* keys);
  void cut_short(uint8_t byte, int64_t now_ms, State next, std::vector<TerminalKey>* keys);
  void mouse_byte(uint8_t byte, int64_t now_ms, State next, std::vector<TerminalKey>* keys);

  void start(State state, uint8_t byte, int64_t now_ms, int delay_ms);
  void add(uint8_t byte, int64_t now_ms, int delay_ms);
  // Ends the pending sequence, complete.
  void resolve(std::vector<TerminalKey>* keys);
  // Starts a UTF-8 character at its lead byte (after an Esc: with Alt); false, and the byte
  // given out as kUnknown, when it is no lead byte.
  bool start_utf8(uint8_t byte, int64_t now_ms, std::vector<TerminalKey>* keys);
  void emit(TerminalKey key, std::vector<TerminalKey>* keys);
  void reset();
  // The key a whole sequence names: the terminal type's, the common table's, or a modifier
  // form's (key_sequences.h).
  bool lookup(std::string_view sequence, TerminalKey* key) const;
  // A whole sequence that is a mouse report (rule 7).
  static bool mouse_report(std::string_view sequence, TerminalKey* key);
  static bool is_of_form(const ModifierForm& form, char introducer, char final_byte,
                         const Parameters& parameters);
  bool form_key(const ModifierForm& form, char introducer, char final_byte,
                const Parameters& parameters, TerminalKey* key) const;
  static bool named_key(KeyStroke stroke, uint8_t modifiers, TerminalKey* key);
  bool lookup_exact(std::string_view sequence, KeyStroke* key) const;
  static bool lookup_exact_common(std::string_view sequence, KeyStroke* key);

  // A byte of the locale's own set as a key: its character, or kUnknown.
  TerminalKey narrow_key(uint8_t byte, uint8_t modifiers, uint32_t length) const;

  bool utf8_;
  NarrowCharacter narrow_;
  State state_ = State::kGround;
  int escape_delay_ms_ = kEscapeDelayMs;
  std::string sequence_;   // the pending sequence's bytes (without a leading extra Esc)
  uint32_t length_ = 0;    // bytes taken by the pending part, the extra Esc included
  bool overflow_ = false;  // the sequence grew past what any key sends
  bool alt_ = false;       // an extra Esc came first
  int utf8_left_ = 0;
  char32_t utf8_code_ = 0;
  char32_t utf8_least_ = 0;
  int64_t deadline_ = 0;
  std::vector<std::pair<std::string, KeyStroke>> terminal_;
};

#endif  // KRONDAL_PLATFORM_TERMINAL_KEY_DECODER_H_
