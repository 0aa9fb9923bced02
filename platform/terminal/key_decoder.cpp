#include "platform/terminal/key_decoder.h"

namespace {

constexpr uint8_t kEscByte = 0x1B;
constexpr char kCsiIntroducer = '[';
constexpr char kSs3Introducer = 'O';
constexpr char kLinuxIntroducer = '[';  // the linux console's Esc [ [ x
constexpr char kTildeFinal = '~';
constexpr char kCharacterFinal = 'u';             // Esc [ c ; m u
constexpr char kPrivateMarker = '>';  // xterm's modifyCursorKeys/modifyFunctionKeys 3: Esc [ > 1 ; m A
constexpr uint32_t kOtherKeysSelector = 27;       // Esc [ 27 ; m ; c ~
constexpr size_t kLongestSequence = 32;           // longer than any key's sequence
constexpr uint32_t kLargestParameter = 0x10FFFF;  // a character code is the largest
constexpr uint32_t kLargestModifierParameter = 256;
constexpr int kMostParameters = 3;
constexpr uint8_t kModifierBits = kModShift | kModAlt | kModCtrl;

// UTF-8: lead bytes of two, three and four byte characters, and the least code of each.
constexpr uint8_t kContinuationMask = 0xC0;
constexpr uint8_t kContinuationBits = 0x80;
constexpr uint8_t kPayloadMask = 0x3F;
constexpr int kPayloadBits = 6;
struct Utf8Lead {
  uint8_t first;
  uint8_t last;
  uint8_t value_mask;
  int continuations;
  char32_t least;
};
constexpr Utf8Lead kUtf8Leads[] = {
    {0xC2, 0xDF, 0x1F, 1, 0x80},
    {0xE0, 0xEF, 0x0F, 2, 0x800},
    {0xF0, 0xF4, 0x07, 3, 0x10000},
};
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;
constexpr char32_t kLastCharacter = 0x10FFFF;

bool is_parameter(uint8_t byte) { return byte >= 0x30 && byte <= 0x3F; }
bool is_intermediate(uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }
bool is_final(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
bool is_tilde_variant(uint8_t byte) {
  for (const TildeVariant& variant : kTildeVariants) {
    if (static_cast<uint8_t>(variant.final_byte) == byte) return true;
  }
  return false;
}
bool is_keypad(KeyName name) { return name >= KeyName::kKeypad0 && name <= KeyName::kKeypadEnter; }
bool is_character(char32_t code) {
  return code > 0 && code <= kLastCharacter && (code < kFirstSurrogate || code > kLastSurrogate);
}

TerminalKey character_key(char32_t character, uint8_t modifiers, uint32_t length,
                          bool narrow = false) {
  TerminalKey key;
  key.kind = TerminalKeyKind::kCharacter;
  key.character = character;
  key.modifiers = modifiers;
  key.narrow = narrow;
  key.length = length;
  return key;
}

TerminalKey unknown_key(uint32_t length) {
  TerminalKey key;
  key.length = length;
  return key;
}

TerminalKey esc_key() { return character_key(kEscByte, 0, 1); }

// Up to kMostParameters decimal numbers separated by ";" (an empty one counts as 1).
struct Parameters {
  int count = 0;
  uint32_t value[kMostParameters] = {};
};

bool parse_parameters(std::string_view text, Parameters* out) {
  if (text.empty()) return true;
  out->count = 1;
  bool digits = false;
  for (const char c : text) {
    if (c == ';') {
      if (!digits) out->value[out->count - 1] = 1;
      if (out->count == kMostParameters) return false;
      ++out->count;
      digits = false;
      continue;
    }
    if (c < '0' || c > '9') return false;
    uint32_t& value = out->value[out->count - 1];
    value = value * 10 + static_cast<uint32_t>(c - '0');
    if (value > kLargestParameter) return false;
    digits = true;
  }
  if (!digits) out->value[out->count - 1] = 1;
  return true;
}

// The modifier parameter m: m - 1 is the sum of the modifier bits; Meta counts as Alt, the
// lock bits that some terminals add are left out.
bool modifiers_from_parameter(uint32_t parameter, uint8_t* modifiers) {
  if (parameter == 0 || parameter > kLargestModifierParameter) return false;
  const uint32_t bits = parameter - 1;
  *modifiers = static_cast<uint8_t>(bits & kModifierBits);
  if ((bits & kModMeta) != 0) *modifiers |= kModAlt;
  return true;
}

std::string sequence_of(char introducer, std::string_view body, char final_byte) {
  std::string out;
  out.push_back(static_cast<char>(kEscByte));
  out.push_back(introducer);
  out.append(body);
  out.push_back(final_byte);
  return out;
}

}  // namespace

bool KeyDecoder::add_terminal_sequence(std::string_view bytes, KeyStroke key) {
  if (bytes.size() < 2 || static_cast<uint8_t>(bytes[0]) != kEscByte) return false;
  KeyDecoder framing(utf8_);
  std::vector<TerminalKey> keys;
  for (const char c : bytes) framing.feed(static_cast<uint8_t>(c), 0, &keys);
  if (framing.pending() || keys.size() != 1 || keys[0].length != bytes.size()) return false;
  KeyStroke common;
  if (bytes[1] == kSs3Introducer && lookup_exact_common(bytes, &common) && is_keypad(common.name)) {
    return false;
  }
  terminal_.emplace_back(std::string(bytes), key);
  return true;
}

bool KeyDecoder::lookup_exact_common(std::string_view sequence, KeyStroke* key) {
  for (const KeySequence& entry : kKeySequences) {
    if (sequence == entry.bytes) {
      *key = entry.key;
      return true;
    }
  }
  return false;
}

bool KeyDecoder::lookup_exact(std::string_view sequence, KeyStroke* key) const {
  for (const auto& [bytes, stroke] : terminal_) {
    if (sequence == bytes) {
      *key = stroke;
      return true;
    }
  }
  return lookup_exact_common(sequence, key);
}

bool KeyDecoder::lookup(std::string_view sequence, TerminalKey* key) const {
  KeyStroke stroke;
  auto named = [key](KeyStroke found, uint8_t modifiers) {
    key->kind = TerminalKeyKind::kNamed;
    key->name = found.name;
    key->modifiers = static_cast<uint8_t>(found.modifiers | modifiers);
    return true;
  };
  if (lookup_exact(sequence, &stroke)) return named(stroke, 0);
  // The modifier forms: the introducer, parameters and the final byte.
  const char introducer = sequence[1];
  if (introducer == kLinuxIntroducer && sequence.size() > 2 && sequence[2] == kLinuxIntroducer) {
    return false;
  }
  std::string_view body = sequence.substr(2, sequence.size() - 3);
  if (introducer == kCsiIntroducer && !body.empty() && body[0] == kPrivateMarker) {
    body.remove_prefix(1);
  }
  const char final_byte = sequence.back();
  Parameters parameters;
  if (!parse_parameters(body, &parameters)) return false;
  uint8_t modifiers = 0;
  // A letter key: Esc [ 1 ; m X, Esc O m X, Esc O 1 ; m X; found under either introducer.
  auto letter_key = [&](uint32_t modifier_parameter) {
    if (!modifiers_from_parameter(modifier_parameter, &modifiers)) return false;
    const char other = introducer == kCsiIntroducer ? kSs3Introducer : kCsiIntroducer;
    if (lookup_exact(sequence_of(introducer, "", final_byte), &stroke) ||
        lookup_exact(sequence_of(other, "", final_byte), &stroke)) {
      return named(stroke, modifiers);
    }
    return false;
  };
  auto tilde_key = [&](uint32_t number, uint8_t extra) {
    return lookup_exact(sequence_of(kCsiIntroducer, std::to_string(number), kTildeFinal),
                        &stroke) &&
           named(stroke, extra);
  };
  if (introducer == kSs3Introducer) {
    if (parameters.count == 1) return letter_key(parameters.value[0]);
    if (parameters.count == 2 && parameters.value[0] == 1) return letter_key(parameters.value[1]);
    return false;
  }
  if (final_byte == kCharacterFinal || (final_byte == kTildeFinal && parameters.count == 3 &&
                                        parameters.value[0] == kOtherKeysSelector)) {
    const bool other_keys = final_byte == kTildeFinal;
    if (parameters.count < 1 || (!other_keys && parameters.count > 2)) return false;
    const char32_t code = other_keys ? parameters.value[2] : parameters.value[0];
    const uint32_t modifier_parameter =
        other_keys ? parameters.value[1] : (parameters.count == 2 ? parameters.value[1] : 1);
    if (!is_character(code) || !modifiers_from_parameter(modifier_parameter, &modifiers)) {
      return false;
    }
    *key = character_key(code, modifiers, 0);
    return true;
  }
  if (final_byte == kTildeFinal && parameters.count == 2) {
    return modifiers_from_parameter(parameters.value[1], &modifiers) &&
           tilde_key(parameters.value[0], modifiers);
  }
  for (const TildeVariant& variant : kTildeVariants) {
    if (final_byte == variant.final_byte && parameters.count == 1) {
      return tilde_key(parameters.value[0], variant.modifiers);
    }
  }
  if (final_byte >= 'A' && final_byte <= 'Z' && parameters.count == 2 && parameters.value[0] == 1) {
    return letter_key(parameters.value[1]);
  }
  return false;
}

void KeyDecoder::feed(uint8_t byte, int64_t now_ms, std::vector<TerminalKey>* keys) {
  expire(now_ms, keys);
  step(byte, now_ms, keys);
}

void KeyDecoder::expire(int64_t now_ms, std::vector<TerminalKey>* keys) {
  if (pending() && now_ms >= deadline_) flush(keys);
}

void KeyDecoder::flush(std::vector<TerminalKey>* keys) {
  switch (state_) {
    case State::kGround:
      return;
    case State::kEscape:
      emit(esc_key(), keys);
      break;
    case State::kEscapeEscape:
      emit(esc_key(), keys);
      emit(esc_key(), keys);
      break;
    case State::kCsi:
    case State::kSs3:
      if (sequence_.size() == 2) {
        // Esc [ or Esc O alone: Alt with the character.
        if (alt_) emit(esc_key(), keys);
        emit(character_key(static_cast<uint8_t>(sequence_[1]), kModAlt, 2), keys);
      } else {
        emit(unknown_key(length_), keys);
      }
      break;
    case State::kCsiLinux:
    case State::kUtf8:
      emit(unknown_key(length_), keys);
      break;
  }
  reset();
}

void KeyDecoder::reset() {
  state_ = State::kGround;
  sequence_.clear();
  length_ = 0;
  overflow_ = false;
  alt_ = false;
  utf8_left_ = 0;
}

void KeyDecoder::emit(TerminalKey key, std::vector<TerminalKey>* keys) { keys->push_back(key); }

void KeyDecoder::start(State state, uint8_t byte, int64_t now_ms, int delay_ms) {
  reset();
  state_ = state;
  add(byte, now_ms, delay_ms);
}

void KeyDecoder::add(uint8_t byte, int64_t now_ms, int delay_ms) {
  if (sequence_.size() < kLongestSequence) {
    sequence_.push_back(static_cast<char>(byte));
  } else {
    overflow_ = true;
  }
  ++length_;
  deadline_ = now_ms + delay_ms;
}

void KeyDecoder::resolve(std::vector<TerminalKey>* keys) {
  TerminalKey key;
  if (!overflow_ && lookup(sequence_, &key)) {
    if (alt_) key.modifiers |= kModAlt;
    key.length = length_;
    emit(key, keys);
  } else {
    emit(unknown_key(length_), keys);
  }
  reset();
}

bool KeyDecoder::start_utf8(uint8_t byte, int64_t now_ms, std::vector<TerminalKey>* keys) {
  const bool alt = state_ == State::kEscape;
  const uint32_t before = alt ? 1 : 0;
  for (const Utf8Lead& lead : kUtf8Leads) {
    if (byte < lead.first || byte > lead.last) continue;
    reset();
    state_ = State::kUtf8;
    alt_ = alt;
    length_ = before + 1;
    utf8_left_ = lead.continuations;
    utf8_code_ = byte & lead.value_mask;
    utf8_least_ = lead.least;
    deadline_ = now_ms + kSequenceDelayMs;
    return true;
  }
  // Not a lead byte: no character.
  reset();
  emit(unknown_key(before + 1), keys);
  return false;
}

void KeyDecoder::step(uint8_t byte, int64_t now_ms, std::vector<TerminalKey>* keys) {
  switch (state_) {
    case State::kGround:
      if (byte == kEscByte) {
        start(State::kEscape, byte, now_ms, escape_delay_ms_);
      } else if (byte < 0x80) {
        emit(character_key(byte, 0, 1), keys);
      } else if (!utf8_) {
        emit(character_key(byte, 0, 1, true), keys);
      } else {
        start_utf8(byte, now_ms, keys);
      }
      return;
    case State::kEscape:
      if (byte == kCsiIntroducer || byte == kSs3Introducer) {
        state_ = byte == kCsiIntroducer ? State::kCsi : State::kSs3;
        add(byte, now_ms, kSequenceDelayMs);
      } else if (byte == kEscByte) {
        state_ = State::kEscapeEscape;
        ++length_;
        deadline_ = now_ms + escape_delay_ms_;
      } else if (byte < 0x80 || !utf8_) {
        // Esc and one character, unless the terminal type names the pair as a key.
        KeyStroke stroke;
        sequence_.push_back(static_cast<char>(byte));
        if (lookup_exact(sequence_, &stroke)) {
          TerminalKey key;
          key.kind = TerminalKeyKind::kNamed;
          key.name = stroke.name;
          key.modifiers = stroke.modifiers;
          key.length = 2;
          emit(key, keys);
        } else {
          emit(character_key(byte, kModAlt, 2, byte >= 0x80), keys);
        }
        reset();
      } else {
        start_utf8(byte, now_ms, keys);
      }
      return;
    case State::kEscapeEscape:
      if (byte == kCsiIntroducer || byte == kSs3Introducer) {
        // Alt and the sequence that follows.
        start(byte == kCsiIntroducer ? State::kCsi : State::kSs3, kEscByte, now_ms,
              escape_delay_ms_);
        add(byte, now_ms, kSequenceDelayMs);
        alt_ = true;
        ++length_;
      } else {
        emit(esc_key(), keys);
        start(State::kEscape, kEscByte, now_ms, escape_delay_ms_);
        step(byte, now_ms, keys);
      }
      return;
    case State::kCsi:
      if (sequence_.size() == 2 && byte == kLinuxIntroducer) {
        state_ = State::kCsiLinux;
        add(byte, now_ms, kSequenceDelayMs);
      } else if (is_final(byte) || is_tilde_variant(byte)) {
        add(byte, now_ms, kSequenceDelayMs);
        resolve(keys);
      } else if (is_parameter(byte) || is_intermediate(byte)) {
        add(byte, now_ms, kSequenceDelayMs);
      } else {
        flush(keys);  // cut short: what came so far is one key
        step(byte, now_ms, keys);
      }
      return;
    case State::kCsiLinux:
      if (is_final(byte)) {
        add(byte, now_ms, kSequenceDelayMs);
        resolve(keys);
      } else {
        flush(keys);  // cut short: what came so far is one key
        step(byte, now_ms, keys);
      }
      return;
    case State::kSs3:
      if (is_final(byte)) {
        add(byte, now_ms, kSequenceDelayMs);
        resolve(keys);
      } else if (is_parameter(byte)) {
        add(byte, now_ms, kSequenceDelayMs);
      } else {
        flush(keys);  // cut short: what came so far is one key
        step(byte, now_ms, keys);
      }
      return;
    case State::kUtf8:
      if ((byte & kContinuationMask) != kContinuationBits) {
        flush(keys);  // cut short: what came so far is one key
        step(byte, now_ms, keys);
        return;
      }
      utf8_code_ = (utf8_code_ << kPayloadBits) | (byte & kPayloadMask);
      ++length_;
      deadline_ = now_ms + kSequenceDelayMs;
      if (--utf8_left_ > 0) return;
      if (utf8_code_ >= utf8_least_ && is_character(utf8_code_)) {
        emit(character_key(utf8_code_, alt_ ? kModAlt : 0, length_), keys);
      } else {
        emit(unknown_key(length_), keys);
      }
      reset();
      return;
  }
}
