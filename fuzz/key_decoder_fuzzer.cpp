// Fuzz target of the terminal's key decoder: any byte stream, cut into reads at any points
// with any pauses between them, decodes into keys without a crash or a hang; the keys account
// for every byte, in order; an Esc key only ever comes from an Esc byte that nothing followed
// within the Esc delay (or that another Esc followed), or from a whole sequence that spells
// the Esc key (CSI 27 u), never from inside a sequence; and pauses within the documented
// limits (a slow link's kSlowLinkPauseMs, and shorter than the Esc delay, whichever the
// user's ESCDELAY made it) change nothing.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/key_pairs.h"

namespace {

constexpr uint8_t kEscByte = 0x1B;
constexpr int kMostTerminalSequences = 4;
constexpr size_t kLongestTerminalSequence = 12;
constexpr int64_t kStartMs = 1000000;

// Pauses before a read, from nothing to longer than a started sequence waits.
constexpr int kPausesMs[] = {0,
                             1,
                             kSlowLinkPauseMs,
                             kEscapeDelayMs - 1,
                             kEscapeDelayMs,
                             kEscapeDelayMs + 1,
                             kPromptEscapeMs,
                             kSequenceDelayMs - 1,
                             kSequenceDelayMs,
                             3 * kSequenceDelayMs};
// Esc delays: the default, and what a user's ESCDELAY may make it.
constexpr int kEscapeDelaysMs[] = {kEscapeDelayMs, 1, 50, 1000};

// A locale whose even high bytes are characters (ISO 8859-1's) and odd ones none.
char32_t half_a_locale(uint8_t byte) { return byte % 2 == 0 ? byte : kNoCharacter; }

struct Stream {
  std::string bytes;
  std::vector<int64_t> times;  // when each byte was read
};

// Feeds the stream as the backend does: before a byte read at time t, whatever was pending
// has been completed at its deadline if that came first.
std::vector<TerminalKey> decode(const KeyDecoder& prototype, const Stream& stream) {
  KeyDecoder decoder = prototype;
  std::vector<TerminalKey> keys;
  for (size_t i = 0; i < stream.bytes.size(); ++i) {
    while (decoder.pending() && decoder.deadline() <= stream.times[i]) {
      decoder.expire(decoder.deadline(), &keys);
    }
    decoder.feed(static_cast<uint8_t>(stream.bytes[i]), stream.times[i], &keys);
  }
  decoder.flush(&keys);
  if (decoder.pending()) std::abort();
  return keys;
}

bool is_esc_key(const TerminalKey& key) {
  return key.kind == TerminalKeyKind::kCharacter && key.character == kEscByte && key.modifiers == 0;
}

bool same_report(const MouseReport& a, const MouseReport& b) {
  return a.button == b.button && a.press == b.press && a.motion == b.motion &&
         a.column == b.column && a.row == b.row;
}

bool same_keys(const std::vector<TerminalKey>& a, const std::vector<TerminalKey>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind != b[i].kind || a[i].length != b[i].length || a[i].modifiers != b[i].modifiers ||
        a[i].character != b[i].character ||
        (a[i].kind == TerminalKeyKind::kNamed && a[i].name != b[i].name) ||
        (a[i].kind == TerminalKeyKind::kMouse && !same_report(a[i].mouse, b[i].mouse))) {
      return false;
    }
  }
  return true;
}

void check(const Stream& stream, const std::vector<TerminalKey>& keys, int escape_delay_ms) {
  size_t offset = 0;
  for (const TerminalKey& key : keys) {
    if (key.length == 0) std::abort();
    if (is_esc_key(key) && key.length > 1) {
      // The Esc key spelt as a whole sequence of its own (CSI 27 u, CSI 27;1;27 ~): the
      // sequence starts with Esc [ and ends at its final byte.
      const std::string sequence = stream.bytes.substr(offset, key.length);
      if (sequence.size() < 3 || static_cast<uint8_t>(sequence[0]) != kEscByte ||
          sequence[1] != '[' || (sequence.back() != 'u' && sequence.back() != '~')) {
        std::abort();  // an Esc out of the inside of a sequence
      }
    } else if (is_esc_key(key)) {
      if (static_cast<uint8_t>(stream.bytes[offset]) != kEscByte) std::abort();
      const size_t next = offset + 1;
      const bool alone = next == stream.bytes.size() ||
                         static_cast<uint8_t>(stream.bytes[next]) == kEscByte ||
                         stream.times[next] - stream.times[offset] >= escape_delay_ms;
      if (!alone) std::abort();  // an Esc out of the inside of a sequence
    }
    Key pair;
    bios_key_pair(key, &pair);
    offset += key.length;
  }
  if (offset != stream.bytes.size()) std::abort();  // every byte accounted for, once
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider provider(data, size);
  KeyDecoder decoder(provider.ConsumeBool(), half_a_locale);
  const int escape_delay_ms = provider.PickValueInArray(kEscapeDelaysMs);
  decoder.set_escape_delay_ms(escape_delay_ms);
  // The longest pause that may change nothing.
  const int brief_limit_ms = std::min(kSlowLinkPauseMs, escape_delay_ms - 1);
  const int terminal_sequences = provider.ConsumeIntegralInRange(0, kMostTerminalSequences);
  for (int i = 0; i < terminal_sequences; ++i) {
    const std::string bytes = provider.ConsumeRandomLengthString(kLongestTerminalSequence);
    const auto name = static_cast<KeyName>(
        provider.ConsumeIntegralInRange<int>(0, static_cast<int>(KeyName::kKeypadEnter)));
    decoder.add_terminal_sequence(bytes, {name, provider.ConsumeIntegral<uint8_t>()});
  }
  Stream paused;  // the reads with their pauses
  Stream brief;   // the same reads, every pause within brief_limit_ms
  int64_t now = kStartMs;
  int64_t brief_now = kStartMs;
  while (provider.remaining_bytes() > 0) {
    const int pause = provider.PickValueInArray(kPausesMs);
    const std::string read = provider.ConsumeRandomLengthString();
    now += pause;
    if (!read.empty()) brief_now += pause % (brief_limit_ms + 1);  // one short pause per read
    for (const char c : read) {
      paused.bytes.push_back(c);
      paused.times.push_back(now);
      brief.bytes.push_back(c);
      brief.times.push_back(brief_now);
    }
  }
  const std::vector<TerminalKey> keys = decode(decoder, paused);
  check(paused, keys, escape_delay_ms);
  Stream whole = brief;
  for (int64_t& time : whole.times) time = kStartMs;
  const std::vector<TerminalKey> brief_keys = decode(decoder, brief);
  check(brief, brief_keys, escape_delay_ms);
  if (!same_keys(brief_keys, decode(decoder, whole))) std::abort();
  return 0;
}
