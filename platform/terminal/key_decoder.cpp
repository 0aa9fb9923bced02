/*
 * Turns the bytes a terminal sends into keys, one byte at a time. feed first expires a pending
 * sequence whose deadline has passed; then step classifies the byte, finds the entry for the
 * current state in kStates and runs its action, which may change the state and append keys. A
 * finished sequence goes to resolve, which tries it as a mouse report, then as a known key, then
 * by modifier form. The actions share the stored bytes, length, Alt flag and UTF-8 progress, which
 * reset clears. A lone Esc comes out only at a later feed, expire or flush.
 */
#include "platform/terminal/key_decoder.h"

namespace {

constexpr uint8_t kEscByte = 0x1B;
constexpr char kCsiIntroducer = '[';
constexpr char kSs3Introducer = 'O';
constexpr char kLinuxIntroducer = '[';  // the linux console's Esc [ [ x
constexpr char kTildeFinal = '~';
constexpr size_t kLongestSequence = 32;           // longer than any key's sequence
constexpr uint32_t kLargestParameter = 0x10FFFF;  // a character code is the largest
// The largest parameter whose value less 1 still fits in one byte of modifier bits.
constexpr uint32_t kLargestModifierParameter = 256;
constexpr int kMostParameters = KeyDecoder::kMostParameters;
constexpr uint8_t kModifierBits = kModShift | kModAlt | kModCtrl;
constexpr char kSunFinal = 'z';
// An X10 mouse report: Esc [ M and its three bytes.
constexpr size_t kX10ReportLength = 3 + kMouseX10Bytes;

// UTF-8: lead bytes of two, three and four byte characters, and the least code of each.
constexpr uint8_t kFirstHighByte = 0x80;
// The top two bits mark a continuation byte (binary 10) and the low six carry part of the code.
constexpr uint8_t kContinuationMask = 0xC0;
constexpr uint8_t kContinuationBits = 0x80;
constexpr uint8_t kPayloadMask = 0x3F;
constexpr int kPayloadBits = 6;
// A range of lead bytes and how to read them: value_mask keeps the code bits of the lead byte,
// continuations is how many bytes must follow, and least is the smallest code that needs this
// length, so that overlong forms can be refused.
struct Utf8Lead {
  uint8_t first;
  uint8_t last;
  uint8_t value_mask;
  int continuations;
  char32_t least;
};
// C0 and C1 are in no range because they could start only overlong forms, and F5 and above because
// no character up to 0x10FFFF starts with them.
constexpr Utf8Lead kUtf8Leads[] = {
    {0xC2, 0xDF, 0x1F, 1, 0x80},
    {0xE0, 0xEF, 0x0F, 2, 0x800},
    {0xF0, 0xF4, 0x07, 3, 0x10000},
};
// Surrogates are halves of UTF-16 pairs and no characters of their own.
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;
constexpr char32_t kLastCharacter = 0x10FFFF;

// This range holds the digits and the separator ; but also markers such as < and ?, so
// parse_parameters still has to check each character.
bool is_parameter(uint8_t byte) { return byte >= 0x30 && byte <= 0x3F; }
bool is_intermediate(uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }
bool is_final(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
// A byte that is no final byte but ends a modifier form (rxvt's $).
bool ends_a_form(uint8_t byte) {
  for (const ModifierForm& form : kModifierForms) {
    // The two wildcards stand for ranges of final bytes and must not be compared as if they were
    // bytes themselves.
    const bool wildcard = form.final_byte == kAnyFinal || form.final_byte == kAnyCapital;
    if (!wildcard && static_cast<uint8_t>(form.final_byte) == byte) return true;
  }
  return false;
}
// Relies on the keypad names standing together in KeyName, with kKeypad0 first and kKeypadEnter
// last.
bool is_keypad(KeyName name) { return name >= KeyName::kKeypad0 && name <= KeyName::kKeypadEnter; }
bool is_character(char32_t code) {
  return code > 0 && code <= kLastCharacter && (code < kFirstSurrogate || code > kLastSurrogate);
}

TerminalKey character_key(char32_t character, uint8_t modifiers, uint32_t length) {
  TerminalKey key;
  key.kind = TerminalKeyKind::kCharacter;
  key.character = character;
  key.modifiers = modifiers;
  key.length = length;
  return key;
}

// A default TerminalKey serves as the unknown key; only the number of bytes it used up is filled
// in.
TerminalKey unknown_key(uint32_t length) {
  TerminalKey key;
  key.length = length;
  return key;
}

TerminalKey esc_key() { return character_key(kEscByte, 0, 1); }

using Parameters = KeyDecoder::Parameters;

// Reads decimal numbers separated by semicolons. A number left out counts as 1: ";5" gives 1 and
// 5, "5;" gives 5 and 1. Any other character, too many numbers or too large a value returns false,
// perhaps with `out` partly filled. Empty text leaves `out` untouched, so callers pass a fresh
// one.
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
    // Checked after every digit, so the value multiplied by ten is at most 0x10FFFF and cannot
    // overflow 32 bits.
    if (value > kLargestParameter) return false;
    digits = true;
  }
  if (!digits) out->value[out->count - 1] = 1;
  return true;
}

// The modifier parameter m: m - 1 is the sum of the modifier bits; Meta counts as Alt, the
// lock bits that some terminals add are left out.
bool modifiers_from_parameter(uint32_t parameter, uint8_t* modifiers) {
  // Parameter 1 means no modifiers. 0 is refused before the subtraction, which would wrap.
  if (parameter == 0 || parameter > kLargestModifierParameter) return false;
  const uint32_t bits = parameter - 1;
  *modifiers = static_cast<uint8_t>(bits & kModifierBits);
  if ((bits & kModMeta) != 0) *modifiers |= kModAlt;
  return true;
}

// Builds the sequence of a key without its modifiers for lookup_exact: introducer [, body 5 and
// final ~ give Esc [ 5 ~.
std::string sequence_of(char introducer, std::string_view body, char final_byte) {
  std::string out;
  out.push_back(static_cast<char>(kEscByte));
  out.push_back(introducer);
  out.append(body);
  out.push_back(final_byte);
  return out;
}

// A press in the X10 and urxvt forms, which tell a release by its button 3.
bool x10_press(uint32_t code) {
  // The wheel bit takes part in the comparison so that a wheel code with the same low bits as a
  // release still counts as a press.
  return (code & (kMouseButtonBits | kMouseWheelBit)) != kMouseX10Release;
}

// X10: Esc [ M and three bytes, each counted from kMouseX10Offset.
bool x10_report(std::string_view sequence, uint32_t* code, MouseReport* report) {
  uint32_t values[kMouseX10Bytes];
  for (int i = 0; i < kMouseX10Bytes; ++i) {
    values[i] = static_cast<uint8_t>(sequence[3 + i]);
    // A smaller byte would wrap in the unsigned subtraction below, so the whole report is refused.
    if (values[i] < kMouseX10Offset) return false;
    values[i] -= kMouseX10Offset;
  }
  *code = values[0];
  report->column = values[1];
  report->row = values[2];
  report->press = x10_press(*code);
  return true;
}

// SGR: Esc [ < b ; x ; y and M for a press or m for a release; urxvt: Esc [ b ; x ; y M, the
// button counted from kMouseX10Offset.
bool parameter_report(std::string_view sequence, uint32_t* code, MouseReport* report) {
  const char final_byte = sequence.back();
  if (final_byte != kMousePressFinal && final_byte != kMouseReleaseFinal) return false;
  // Drops Esc, [ and the final byte. mouse_report has already refused anything shorter than an X10
  // report, so the length cannot wrap.
  std::string_view body = sequence.substr(2, sequence.size() - 3);
  const bool sgr = !body.empty() && body[0] == kMouseSgrMarker;
  if (sgr) body.remove_prefix(1);
  // Only SGR has a release final; urxvt ends both press and release in M.
  if (!sgr && final_byte == kMouseReleaseFinal) return false;
  Parameters parameters;
  // Esc [ < 0 ; 10 ; 5 M leaves "0;10;5" here: code 0, column 10, row 5.
  if (!parse_parameters(body, &parameters) || parameters.count != kMouseReportParameters) {
    return false;
  }
  *code = parameters.value[0];
  report->column = parameters.value[1];
  report->row = parameters.value[2];
  if (sgr) {
    report->press = final_byte == kMousePressFinal;
    return true;
  }
  // As in X10, a code below the offset would wrap, so it is no report.
  if (*code < kMouseX10Offset) return false;
  *code -= kMouseX10Offset;
  report->press = x10_press(*code);
  return true;
}

}  // namespace

// The transitions, named for the table below.
struct KeyDecoder::Transitions {
  // Only collect and alt_introduce read the state named in a transition. The other routines set
  // state_ themselves or leave it alone, so changing the state in their entries here changes
  // nothing by itself.
  static constexpr Transition kChar = {Action::kEmitCharacter, State::kGround};
  static constexpr Transition kNarrowChar = {Action::kEmitNarrow, State::kGround};
  static constexpr Transition kEsc = {Action::kStartEscape, State::kEscape};
  static constexpr Transition kEscEsc = {Action::kSecondEscape, State::kEscapeEscape};
  // Two Escs and then a byte that opens no sequence: the first Esc was a key of its own, and the
  // second is tried again together with the byte.
  static constexpr Transition kEscAgain = {Action::kEscapeThenAgain, State::kEscape};
  static constexpr Transition kAlt = {Action::kAltCharacter, State::kGround};
  static constexpr Transition kLead = {Action::kLeadUtf8, State::kUtf8};
  static constexpr Transition kMore = {Action::kContinueUtf8, State::kUtf8};
  static constexpr Transition kToCsi = {Action::kCollect, State::kCsiEntry};
  static constexpr Transition kToSs3 = {Action::kCollect, State::kSs3Entry};
  static constexpr Transition kAltCsi = {Action::kAltIntroduce, State::kCsiEntry};
  static constexpr Transition kAltSs3 = {Action::kAltIntroduce, State::kSs3Entry};
  static constexpr Transition kCsiMore = {Action::kCollect, State::kCsiParameters};
  static constexpr Transition kLinux = {Action::kCollect, State::kCsiLinux};
  static constexpr Transition kSs3More = {Action::kCollect, State::kSs3Parameters};
  static constexpr Transition kEnd = {Action::kFinish, State::kGround};
  // The byte that cuts a sequence short does not belong to it: the pending part is flushed and the
  // byte starts afresh.
  static constexpr Transition kCut = {Action::kCutShort, State::kGround};
  static constexpr Transition kToX10 = {Action::kCollect, State::kX10Mouse};
  static constexpr Transition kX10 = {Action::kMouseByte, State::kX10Mouse};
};

// One row per state, in the order of State; in each row one entry per byte class, in the
// order of ByteClass, each naming the class it is for (step checks the order).
#define T KeyDecoder::Transitions
// Esc [ A, for example, goes from kGround by kEsc to kEscape, by kToCsi to kCsiEntry and there by
// kEnd to finish, which looks up the three bytes. The PendingEnd that closes a row tells flush
// what to make of a sequence that stops in that state. M directly after Esc [ opens an X10 report,
// but after a parameter it is a final byte, as the SGR and urxvt reports need.
constexpr KeyDecoder::StateRow KeyDecoder::kStates[kStateCount] = {
    // kGround
    {{{ByteClass::kEsc, T::kEsc},
      {ByteClass::kCsiIntroducer, T::kChar},
      {ByteClass::kSs3Introducer, T::kChar},
      {ByteClass::kMouseFinal, T::kChar},
      {ByteClass::kFinal, T::kChar},
      {ByteClass::kParameter, T::kChar},
      {ByteClass::kFormFinal, T::kChar},
      {ByteClass::kIntermediate, T::kChar},
      {ByteClass::kControl, T::kChar},
      {ByteClass::kContinuation, T::kLead},
      {ByteClass::kLead, T::kLead},
      {ByteClass::kNarrow, T::kNarrowChar}},
     PendingEnd::kNothing},
    // kEscape
    {{{ByteClass::kEsc, T::kEscEsc},
      {ByteClass::kCsiIntroducer, T::kToCsi},
      {ByteClass::kSs3Introducer, T::kToSs3},
      {ByteClass::kMouseFinal, T::kAlt},
      {ByteClass::kFinal, T::kAlt},
      {ByteClass::kParameter, T::kAlt},
      {ByteClass::kFormFinal, T::kAlt},
      {ByteClass::kIntermediate, T::kAlt},
      {ByteClass::kControl, T::kAlt},
      {ByteClass::kContinuation, T::kLead},
      {ByteClass::kLead, T::kLead},
      {ByteClass::kNarrow, T::kAlt}},
     PendingEnd::kEsc},
    // kEscapeEscape
    {{{ByteClass::kEsc, T::kEscAgain},
      {ByteClass::kCsiIntroducer, T::kAltCsi},
      {ByteClass::kSs3Introducer, T::kAltSs3},
      {ByteClass::kMouseFinal, T::kEscAgain},
      {ByteClass::kFinal, T::kEscAgain},
      {ByteClass::kParameter, T::kEscAgain},
      {ByteClass::kFormFinal, T::kEscAgain},
      {ByteClass::kIntermediate, T::kEscAgain},
      {ByteClass::kControl, T::kEscAgain},
      {ByteClass::kContinuation, T::kEscAgain},
      {ByteClass::kLead, T::kEscAgain},
      {ByteClass::kNarrow, T::kEscAgain}},
     PendingEnd::kTwoEscs},
    // kCsiEntry
    {{{ByteClass::kEsc, T::kCut},
      {ByteClass::kCsiIntroducer, T::kLinux},
      {ByteClass::kSs3Introducer, T::kEnd},
      {ByteClass::kMouseFinal, T::kToX10},
      {ByteClass::kFinal, T::kEnd},
      {ByteClass::kParameter, T::kCsiMore},
      {ByteClass::kFormFinal, T::kEnd},
      {ByteClass::kIntermediate, T::kCsiMore},
      {ByteClass::kControl, T::kCut},
      {ByteClass::kContinuation, T::kCut},
      {ByteClass::kLead, T::kCut},
      {ByteClass::kNarrow, T::kCut}},
     PendingEnd::kAltIntroducer},
    // kCsiParameters
    {{{ByteClass::kEsc, T::kCut},
      {ByteClass::kCsiIntroducer, T::kEnd},
      {ByteClass::kSs3Introducer, T::kEnd},
      {ByteClass::kMouseFinal, T::kEnd},
      {ByteClass::kFinal, T::kEnd},
      {ByteClass::kParameter, T::kCsiMore},
      {ByteClass::kFormFinal, T::kEnd},
      {ByteClass::kIntermediate, T::kCsiMore},
      {ByteClass::kControl, T::kCut},
      {ByteClass::kContinuation, T::kCut},
      {ByteClass::kLead, T::kCut},
      {ByteClass::kNarrow, T::kCut}},
     PendingEnd::kUnknown},
    // kCsiLinux
    {{{ByteClass::kEsc, T::kCut},
      {ByteClass::kCsiIntroducer, T::kEnd},
      {ByteClass::kSs3Introducer, T::kEnd},
      {ByteClass::kMouseFinal, T::kEnd},
      {ByteClass::kFinal, T::kEnd},
      {ByteClass::kParameter, T::kCut},
      {ByteClass::kFormFinal, T::kCut},
      {ByteClass::kIntermediate, T::kCut},
      {ByteClass::kControl, T::kCut},
      {ByteClass::kContinuation, T::kCut},
      {ByteClass::kLead, T::kCut},
      {ByteClass::kNarrow, T::kCut}},
     PendingEnd::kUnknown},
    // kSs3Entry
    {{{ByteClass::kEsc, T::kCut},
      {ByteClass::kCsiIntroducer, T::kEnd},
      {ByteClass::kSs3Introducer, T::kEnd},
      {ByteClass::kMouseFinal, T::kEnd},
      {ByteClass::kFinal, T::kEnd},
      {ByteClass::kParameter, T::kSs3More},
      {ByteClass::kFormFinal, T::kCut},
      {ByteClass::kIntermediate, T::kCut},
      {ByteClass::kControl, T::kCut},
      {ByteClass::kContinuation, T::kCut},
      {ByteClass::kLead, T::kCut},
      {ByteClass::kNarrow, T::kCut}},
     PendingEnd::kAltIntroducer},
    // kSs3Parameters
    {{{ByteClass::kEsc, T::kCut},
      {ByteClass::kCsiIntroducer, T::kEnd},
      {ByteClass::kSs3Introducer, T::kEnd},
      {ByteClass::kMouseFinal, T::kEnd},
      {ByteClass::kFinal, T::kEnd},
      {ByteClass::kParameter, T::kSs3More},
      {ByteClass::kFormFinal, T::kCut},
      {ByteClass::kIntermediate, T::kCut},
      {ByteClass::kControl, T::kCut},
      {ByteClass::kContinuation, T::kCut},
      {ByteClass::kLead, T::kCut},
      {ByteClass::kNarrow, T::kCut}},
     PendingEnd::kUnknown},
    // kUtf8
    {{{ByteClass::kEsc, T::kCut},
      {ByteClass::kCsiIntroducer, T::kCut},
      {ByteClass::kSs3Introducer, T::kCut},
      {ByteClass::kMouseFinal, T::kCut},
      {ByteClass::kFinal, T::kCut},
      {ByteClass::kParameter, T::kCut},
      {ByteClass::kFormFinal, T::kCut},
      {ByteClass::kIntermediate, T::kCut},
      {ByteClass::kControl, T::kCut},
      {ByteClass::kContinuation, T::kMore},
      {ByteClass::kLead, T::kCut},
      {ByteClass::kNarrow, T::kCut}},
     PendingEnd::kUnknown},
    // kX10Mouse: every byte is part of the report.
    {{{ByteClass::kEsc, T::kX10},
      {ByteClass::kCsiIntroducer, T::kX10},
      {ByteClass::kSs3Introducer, T::kX10},
      {ByteClass::kMouseFinal, T::kX10},
      {ByteClass::kFinal, T::kX10},
      {ByteClass::kParameter, T::kX10},
      {ByteClass::kFormFinal, T::kX10},
      {ByteClass::kIntermediate, T::kX10},
      {ByteClass::kControl, T::kX10},
      {ByteClass::kContinuation, T::kX10},
      {ByteClass::kLead, T::kX10},
      {ByteClass::kNarrow, T::kX10}},
     PendingEnd::kUnknown},
};
#undef T

// Evaluated by the compiler in a static_assert, so an entry out of place stops the build; step
// indexes by class and would otherwise run the wrong action.
constexpr bool KeyDecoder::entries_in_class_order() {
  for (const StateRow& row : kStates) {
    for (int i = 0; i < kByteClassCount; ++i) {
      if (row.on[i].of != static_cast<ByteClass>(i)) return false;
    }
  }
  return true;
}

// The routines of the actions, in the order of Action.
const KeyDecoder::Routine KeyDecoder::kActions[kActionCount] = {
    &KeyDecoder::emit_character,
    &KeyDecoder::emit_narrow,
    &KeyDecoder::start_escape,
    &KeyDecoder::second_escape,
    &KeyDecoder::escape_then_again,
    &KeyDecoder::alt_character,
    &KeyDecoder::lead_utf8,
    &KeyDecoder::continue_utf8,
    &KeyDecoder::collect,
    &KeyDecoder::alt_introduce,
    &KeyDecoder::finish,
    &KeyDecoder::cut_short,
    &KeyDecoder::mouse_byte,
};

// Accepts a sequence only if a scratch decoder makes exactly one key of all its bytes with nothing
// left pending. Esc [ 5 is refused, for instance, because it still waits for a final byte. The
// return value tells whether the sequence was added.
bool KeyDecoder::add_terminal_sequence(std::string_view bytes, KeyStroke key) {
  if (bytes.size() < 2 || static_cast<uint8_t>(bytes[0]) != kEscByte) return false;
  KeyDecoder framing(utf8_);
  std::vector<TerminalKey> keys;
  for (const char c : bytes) framing.feed(static_cast<uint8_t>(c), 0, &keys);
  if (framing.pending() || keys.size() != 1 || keys[0].length != bytes.size()) return false;
  KeyStroke common;
  // An Esc O sequence that the common table gives to a keypad key keeps that meaning. Since
  // terminal_ is searched first, adding it there would hide the keypad key.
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

// The sequences added for this terminal come first, so they win over the common table for the same
// bytes.
bool KeyDecoder::lookup_exact(std::string_view sequence, KeyStroke* key) const {
  for (const auto& [bytes, stroke] : terminal_) {
    if (sequence == bytes) {
      *key = stroke;
      return true;
    }
  }
  return lookup_exact_common(sequence, key);
}

// Tries the sequence as it stands, then takes it apart into introducer, parameters and final byte
// and looks for a modifier form. Esc [ 1 ; 5 A, if not known whole, gives the parameters 1 and 5
// and the final A; under a letter key form with the modifier second, 5 - 1 = 4 holds the modifier
// bits and Esc [ A names the key.
bool KeyDecoder::lookup(std::string_view sequence, TerminalKey* key) const {
  KeyStroke stroke;
  if (lookup_exact(sequence, &stroke)) return named_key(stroke, 0, key);
  const char introducer = sequence[1];
  // The linux console's sequences carry no parameters, so only the exact match above can name
  // them.
  if (introducer == kLinuxIntroducer && sequence.size() > 2 && sequence[2] == kLinuxIntroducer) {
    return false;
  }
  // Sequences get here through resolve, which runs only after Esc, an introducer and at least one
  // more byte, so the length does not wrap.
  std::string_view body = sequence.substr(2, sequence.size() - 3);
  // The marker is dropped so that the numbers behind it parse like those of an unmarked sequence.
  if (introducer == kCsiIntroducer && !body.empty() && body[0] == kPrivateMarker) {
    body.remove_prefix(1);
  }
  Parameters parameters;
  if (!parse_parameters(body, &parameters)) return false;
  for (const ModifierForm& form : kModifierForms) {
    if (is_of_form(form, introducer, sequence.back(), parameters)) {
      // The first form that fits decides; when it yields no key, later forms are not tried.
      return form_key(form, introducer, sequence.back(), parameters, key);
    }
  }
  return false;
}

bool KeyDecoder::is_of_form(const ModifierForm& form, char introducer, char final_byte,
                            const Parameters& parameters) {
  const bool final_matches =
      form.final_byte == kAnyFinal ||
      (form.final_byte == kAnyCapital ? final_byte >= 'A' && final_byte <= 'Z'
                                      : form.final_byte == final_byte);
  // The number of parameters must agree exactly, and a form may also demand a certain first value.
  return form.introducer == introducer && final_matches && parameters.count == form.parameters &&
         (form.first == kAnyFirst || parameters.value[0] == form.first);
}

// Splits a modified key into its modifiers and its plain key: the modifiers come from the
// parameter and from the form itself, and the plain key is found by building its unmodified
// sequence and looking that up.
bool KeyDecoder::form_key(const ModifierForm& form, char introducer, char final_byte,
                          const Parameters& parameters, TerminalKey* key) const {
  uint8_t modifiers = 0;
  // A form without a modifier parameter counts as 1, no modifiers, so only form.modifiers remain.
  const uint32_t modifier_parameter =
      form.modifier_at == kNoParameter ? 1 : parameters.value[form.modifier_at];
  if (!modifiers_from_parameter(modifier_parameter, &modifiers)) return false;
  modifiers |= form.modifiers;
  KeyStroke stroke;
  switch (form.base) {
    case FormBase::kLetterKey: {
      // The same plain key may be listed with [ or with O, depending on the terminal's mode, so
      // the introducer received is tried first and then the other.
      const char other = introducer == kCsiIntroducer ? kSs3Introducer : kCsiIntroducer;
      return (lookup_exact(sequence_of(introducer, "", final_byte), &stroke) ||
              lookup_exact(sequence_of(other, "", final_byte), &stroke)) &&
             named_key(stroke, modifiers, key);
    }
    case FormBase::kTildeKey:
    case FormBase::kSunKey:
      // With 5 at key_at, this looks up Esc [ 5 ~ for a tilde key and Esc [ 5 z for a Sun key.
      return lookup_exact(sequence_of(kCsiIntroducer, std::to_string(parameters.value[form.key_at]),
                                      form.base == FormBase::kSunKey ? kSunFinal : kTildeFinal),
                          &stroke) &&
             named_key(stroke, modifiers, key);
    case FormBase::kCharacter:
      // A surrogate or 0 is no character and makes the lookup fail. The length 0 given below is
      // replaced in resolve.
      if (!is_character(parameters.value[form.key_at])) return false;
      *key = character_key(parameters.value[form.key_at], modifiers, 0);
      return true;
  }
  return false;
}

// Returns true in every case so that a lookup can end in this call. The length is left to the
// caller.
bool KeyDecoder::named_key(KeyStroke stroke, uint8_t modifiers, TerminalKey* key) {
  key->kind = TerminalKeyKind::kNamed;
  key->name = stroke.name;
  key->modifiers = static_cast<uint8_t>(stroke.modifiers | modifiers);
  return true;
}

void KeyDecoder::feed(uint8_t byte, int64_t now_ms, std::vector<TerminalKey>* keys) {
  // Must come before the byte is used: an Esc followed by a too late is two keys, while in time it
  // is Alt and a.
  expire(now_ms, keys);
  step(byte, now_ms, keys);
}

void KeyDecoder::expire(int64_t now_ms, std::vector<TerminalKey>* keys) {
  if (pending() && now_ms >= deadline_) flush(keys);
}

// Ends a pending sequence at once, without looking at the deadline, and returns to kGround. With
// nothing pending it does nothing, so callers need not check first.
void KeyDecoder::flush(std::vector<TerminalKey>* keys) {
  switch (kStates[static_cast<int>(state_)].end) {
    case PendingEnd::kNothing:
      return;
    case PendingEnd::kEsc:
      emit(esc_key(), keys);
      break;
    case PendingEnd::kTwoEscs:
      emit(esc_key(), keys);
      emit(esc_key(), keys);
      break;
    case PendingEnd::kAltIntroducer:
      // Esc [ or Esc O alone: Alt with the character.
      if (alt_) emit(esc_key(), keys);
      // Esc Esc [ used three bytes: one in the Esc key above and two in this one, so the lengths
      // still add up.
      emit(character_key(static_cast<uint8_t>(sequence_[1]), kModAlt, 2), keys);
      break;
    case PendingEnd::kUnknown:
      emit(unknown_key(length_), keys);
      break;
  }
  // Comes last because the cases above still read alt_, sequence_ and length_.
  reset();
}

// utf8_code_, utf8_least_ and deadline_ keep their old values; a new sequence sets them before
// they are read.
void KeyDecoder::reset() {
  state_ = State::kGround;
  sequence_.clear();
  length_ = 0;
  overflow_ = false;
  alt_ = false;
  utf8_left_ = 0;
}

void KeyDecoder::emit(TerminalKey key, std::vector<TerminalKey>* keys) { keys->push_back(key); }

// Discards whatever was pending, so a caller must have emitted it already or account for it
// afterwards, as alt_introduce does.
void KeyDecoder::start(State state, uint8_t byte, int64_t now_ms, int delay_ms) {
  reset();
  state_ = state;
  add(byte, now_ms, delay_ms);
}

// Stores no more than kLongestSequence bytes but counts them all, so an overlong sequence is
// swallowed up to its end and reported as one unknown key of its full length. Each byte renews the
// deadline: the delay is allowed between bytes, not for the whole sequence.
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
  // mouse_report writes to `key` only when it succeeds, so lookup starts from a fresh one. An
  // overflowed sequence is not tried, because its end was not stored.
  if (!overflow_ && (mouse_report(sequence_, &key) || lookup(sequence_, &key))) {
    // alt_ records an Esc before the sequence, so Esc Esc [ A is Alt with the key of Esc [ A. The
    // Esc is counted in length_ but missing from sequence_.
    if (alt_) key.modifiers |= kModAlt;
    key.length = length_;
    emit(key, keys);
  } else {
    emit(unknown_key(length_), keys);
  }
  reset();
}

bool KeyDecoder::start_utf8(uint8_t byte, int64_t now_ms, std::vector<TerminalKey>* keys) {
  // Read before reset clears the state: an Esc just before the character means Alt and adds one
  // byte to the length.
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
  // A continuation byte with no lead, or a lead byte outside the table, ends here; with an Esc
  // before it the two make one unknown key of length 2.
  emit(unknown_key(before + 1), keys);
  return false;
}

// The order of the tests matters. The bytes [, O and M are final bytes too and must be picked out
// before is_final, and $ lies in the intermediate range, so ends_a_form is asked before
// is_intermediate.
KeyDecoder::ByteClass KeyDecoder::classify(uint8_t byte) const {
  if (byte >= kFirstHighByte) {
    // Without UTF-8 a high byte is a whole character by itself, which narrow_ translates.
    if (!utf8_) return ByteClass::kNarrow;
    return (byte & kContinuationMask) == kContinuationBits ? ByteClass::kContinuation
                                                           : ByteClass::kLead;
  }
  if (byte == kEscByte) return ByteClass::kEsc;
  if (byte == kCsiIntroducer) return ByteClass::kCsiIntroducer;
  if (byte == kSs3Introducer) return ByteClass::kSs3Introducer;
  if (byte == kMousePressFinal) return ByteClass::kMouseFinal;
  if (is_final(byte)) return ByteClass::kFinal;
  if (is_parameter(byte)) return ByteClass::kParameter;
  if (ends_a_form(byte)) return ByteClass::kFormFinal;
  if (is_intermediate(byte)) return ByteClass::kIntermediate;
  // The control bytes below 0x20 other than Esc, and 0x7F, end up here.
  return ByteClass::kControl;
}

// cut_short and escape_then_again call this again with the same byte. That happens at most once
// for a byte, since they first move to kGround or kEscape, and neither row holds one of these two
// actions.
void KeyDecoder::step(uint8_t byte, int64_t now_ms, std::vector<TerminalKey>* keys) {
  static_assert(entries_in_class_order(), "each entry of kStates stands in its class's column");
  const Transition& transition =
      kStates[static_cast<int>(state_)].on[static_cast<int>(classify(byte))].transition;
  (this->*kActions[static_cast<int>(transition.action)])(byte, now_ms, transition.next, keys);
}

void KeyDecoder::emit_character(uint8_t byte, int64_t, State, std::vector<TerminalKey>* keys) {
  emit(character_key(byte, 0, 1), keys);
}

void KeyDecoder::emit_narrow(uint8_t byte, int64_t, State, std::vector<TerminalKey>* keys) {
  emit(narrow_key(byte, 0, 1), keys);
}

TerminalKey KeyDecoder::narrow_key(uint8_t byte, uint8_t modifiers, uint32_t length) const {
  // Without a narrow_ function no high byte can be translated, and each one becomes an unknown
  // key.
  const char32_t character = narrow_ == nullptr ? kNoCharacter : narrow_(byte);
  return character == kNoCharacter ? unknown_key(length)
                                   : character_key(character, modifiers, length);
}

// Waits escape_delay_ms_ instead of kSequenceDelayMs, since this wait decides how soon a lone Esc
// counts as the key itself.
void KeyDecoder::start_escape(uint8_t byte, int64_t now_ms, State, std::vector<TerminalKey>*) {
  start(State::kEscape, byte, now_ms, escape_delay_ms_);
}

// The second Esc is counted but not stored; whatever follows either starts the sequence anew or
// flushes two Esc keys.
void KeyDecoder::second_escape(uint8_t, int64_t now_ms, State, std::vector<TerminalKey>*) {
  state_ = State::kEscapeEscape;
  ++length_;
  deadline_ = now_ms + escape_delay_ms_;
}

void KeyDecoder::escape_then_again(uint8_t byte, int64_t now_ms, State,
                                   std::vector<TerminalKey>* keys) {
  emit(esc_key(), keys);
  start(State::kEscape, kEscByte, now_ms, escape_delay_ms_);
  // In kEscape now, so Esc Esc a gives Esc and then Alt with a. A third Esc gives one Esc key and
  // leaves two pending.
  step(byte, now_ms, keys);
}

void KeyDecoder::alt_character(uint8_t byte, int64_t, State, std::vector<TerminalKey>* keys) {
  // Esc and one character, unless the terminal type names the pair as a key.
  KeyStroke stroke;
  sequence_.push_back(static_cast<char>(byte));
  // A high byte gets here only without UTF-8, because with it the table sends Esc and a high byte
  // to lead_utf8.
  TerminalKey key =
      byte < kFirstHighByte ? character_key(byte, kModAlt, 2) : narrow_key(byte, kModAlt, 2);
  if (lookup_exact(sequence_, &stroke)) {
    // Starts from an empty key so that nothing of the Alt character is left in the named one.
    key = TerminalKey{};
    named_key(stroke, 0, &key);
    key.length = 2;
  }
  emit(key, keys);
  reset();
}

void KeyDecoder::lead_utf8(uint8_t byte, int64_t now_ms, State, std::vector<TerminalKey>* keys) {
  start_utf8(byte, now_ms, keys);
}

void KeyDecoder::continue_utf8(uint8_t byte, int64_t now_ms, State,
                               std::vector<TerminalKey>* keys) {
  // For C3 A9 the lead byte leaves 3, and 3 << 6 | 0x29 makes 0xE9.
  utf8_code_ = (utf8_code_ << kPayloadBits) | (byte & kPayloadMask);
  ++length_;
  deadline_ = now_ms + kSequenceDelayMs;
  if (--utf8_left_ > 0) return;
  // E0 80 AF decodes to 0x2F, below the least code 0x800 of three bytes, so it is an unknown key
  // and not a slash.
  if (utf8_code_ >= utf8_least_ && is_character(utf8_code_)) {
    emit(character_key(utf8_code_, alt_ ? kModAlt : 0, length_), keys);
  } else {
    emit(unknown_key(length_), keys);
  }
  reset();
}

void KeyDecoder::collect(uint8_t byte, int64_t now_ms, State next, std::vector<TerminalKey>*) {
  state_ = next;
  add(byte, now_ms, kSequenceDelayMs);
}

void KeyDecoder::alt_introduce(uint8_t byte, int64_t now_ms, State next,
                               std::vector<TerminalKey>*) {
  // Alt and the sequence that follows.
  start(next, kEscByte, now_ms, escape_delay_ms_);
  add(byte, now_ms, kSequenceDelayMs);
  // Set after start, whose reset clears it.
  alt_ = true;
  // start and add have counted the second Esc and the introducer; this counts the first Esc, which
  // is not stored.
  ++length_;
}

void KeyDecoder::finish(uint8_t byte, int64_t now_ms, State, std::vector<TerminalKey>* keys) {
  // The final byte has to be stored before resolve, which reads it from the end of sequence_.
  add(byte, now_ms, kSequenceDelayMs);
  resolve(keys);
}

void KeyDecoder::mouse_byte(uint8_t byte, int64_t now_ms, State, std::vector<TerminalKey>* keys) {
  add(byte, now_ms, kSequenceDelayMs);
  // Any byte value may occur in the report, so only the count ends it. sequence_ is measured
  // rather than length_, which is one more after an extra Esc.
  if (sequence_.size() == kX10ReportLength) resolve(keys);
}

bool KeyDecoder::mouse_report(std::string_view sequence, TerminalKey* key) {
  if (sequence.size() < kX10ReportLength || sequence[1] != kCsiIntroducer) return false;
  uint32_t code = 0;
  MouseReport report;
  // The third byte decides as well as the length, because a short parameter report could also have
  // this many bytes but has no M there.
  const bool x10 = sequence.size() == kX10ReportLength && sequence[2] == kMousePressFinal;
  const bool parsed =
      x10 ? x10_report(sequence, &code, &report) : parameter_report(sequence, &code, &report);
  // Columns and rows count from 1, so a 0 is no position on the screen.
  if (!parsed || report.column == 0 || report.row == 0) return false;
  report.button = static_cast<uint8_t>(code & (kMouseButtonBits | kMouseWheelBit | kMouseExtraBit));
  report.motion = (code & kMouseMotionBit) != 0;
  *key = TerminalKey{};
  key->kind = TerminalKeyKind::kMouse;
  key->mouse = report;
  if ((code & kMouseShiftBit) != 0) key->modifiers |= kModShift;
  if ((code & kMouseMetaBit) != 0) key->modifiers |= kModAlt;
  if ((code & kMouseCtrlBit) != 0) key->modifiers |= kModCtrl;
  return true;
}

void KeyDecoder::cut_short(uint8_t byte, int64_t now_ms, State, std::vector<TerminalKey>* keys) {
  flush(keys);  // cut short: what came so far is one key
  // The state is kGround by now, so an Esc that broke off one sequence opens the next.
  step(byte, now_ms, keys);
}
