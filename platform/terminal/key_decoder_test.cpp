#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const kNames[] = {
    "Up",  "Down", "Left",  "Right",     "Home", "End",     "PgUp",       "PgDn",     "Ins",
    "Del", "Tab",  "Enter", "Backspace", "Esc",  "F1",      "F2",         "F3",       "F4",
    "F5",  "F6",   "F7",    "F8",        "F9",   "F10",     "F11",        "F12",      "KP0",
    "KP1", "KP2",  "KP3",   "KP4",       "KP5",  "KP6",     "KP7",        "KP8",      "KP9",
    "KP*", "KP+",  "KP-",   "KP.",       "KP/",  "KPEnter", "PasteStart", "PasteEnd",
};

// A key as the cases write it: modifiers (S- A- C-) and the name, a character in quotes
// (control characters and others as U+XXXX), a mouse report as Mouse, its button, v for a
// press or ^ for a release, ~ for motion, @ and x,y; or ?N for N bytes of no key.
std::string describe(const TerminalKey& key) {
  std::string out;
  if (key.kind == TerminalKeyKind::kUnknown)
    return out.append("?").append(std::to_string(key.length));
  if (key.modifiers & kModShift) out += "S-";
  if (key.modifiers & kModAlt) out += "A-";
  if (key.modifiers & kModCtrl) out += "C-";
  if (key.kind == TerminalKeyKind::kMouse) {
    const MouseReport& m = key.mouse;
    return out + "Mouse" + std::to_string(m.button) + (m.press ? "v" : "^") +
           (m.motion ? "~" : "") + "@" + std::to_string(m.column) + "," + std::to_string(m.row);
  }
  if (key.kind == TerminalKeyKind::kNamed) return out + kNames[static_cast<int>(key.name)];
  if (key.character == 27 && key.modifiers == 0) return "Esc";
  if (key.character > 0x20 && key.character < 0x7F) {
    return out + "'" + static_cast<char>(key.character) + "'";
  }
  char code[16];
  std::snprintf(code, sizeof(code), "U+%04X", static_cast<unsigned>(key.character));
  return out + code;
}

std::string describe(const std::vector<TerminalKey>& keys) {
  std::string out;
  for (const TerminalKey& key : keys) {
    if (!out.empty()) out.append(" ");
    out.append(describe(key));
  }
  return out;
}

uint32_t total_length(const std::vector<TerminalKey>& keys) {
  uint32_t total = 0;
  for (const TerminalKey& key : keys) total += key.length;
  return total;
}

// All the bytes at once, then the end of the input (what waits is completed).
std::vector<TerminalKey> decode(const KeyDecoder& prototype, const std::string& bytes) {
  KeyDecoder decoder = prototype;
  std::vector<TerminalKey> keys;
  for (const char c : bytes) decoder.feed(static_cast<uint8_t>(c), 0, &keys);
  decoder.flush(&keys);
  return keys;
}

struct Case {
  const char* bytes;
  const char* keys;
};

TEST(KeyDecoderTest, EveryEncodingBecomesOneKey) {
  const Case kCases[] = {
      // Cursor and editing keys, normal and application mode, VT220, rxvt, linux.
      {"\033[A", "Up"},
      {"\033OA", "Up"},
      {"\033[D", "Left"},
      {"\033OH", "Home"},
      {"\033[H", "Home"},
      {"\033[1~", "Home"},
      {"\033[7~", "Home"},
      {"\033[4~", "End"},
      {"\033[8~", "End"},
      {"\033OF", "End"},
      {"\033[2~", "Ins"},
      {"\033[3~", "Del"},
      {"\033[5~", "PgUp"},
      {"\033[6~", "PgDn"},
      {"\033[Z", "S-Tab"},
      // Function keys in each family.
      {"\033OP", "F1"},
      {"\033[11~", "F1"},
      {"\033[[A", "F1"},
      {"\033[[E", "F5"},
      {"\033[15~", "F5"},
      {"\033OT", "F5"},
      {"\033[21~", "F10"},
      {"\033[24~", "F12"},
      {"\033O[", "F12"},
      {"\033[25~", "S-F3"},
      {"\033[34~", "S-F10"},
      // Modifier forms: xterm's parameter, the older Esc O m, rxvt's finals and letters.
      {"\033[1;5A", "C-Up"},
      {"\033[1;2B", "S-Down"},
      {"\033[1;3C", "A-Right"},
      {"\033[1;9D", "A-Left"},  // Meta
      {"\033[1;6H", "S-C-Home"},
      {"\033[>1;2A", "S-Up"},  // xterm's modifyCursorKeys 3
      {"\033[>1;5H", "C-Home"},
      {"\033[>15;5~", "C-F5"},  // modifyFunctionKeys 3
      {"\033[>3;3~", "A-Del"},
      {"\033O5A", "C-Up"},
      {"\033O1;5A", "C-Up"},
      {"\033[1;2P", "S-F1"},
      {"\033O2P", "S-F1"},
      {"\033[15;5~", "C-F5"},
      {"\033[3;3~", "A-Del"},
      {"\033[24;2~", "S-F12"},
      {"\033[2$", "S-Ins"},
      {"\033[7^", "C-Home"},
      {"\033[8@", "S-C-End"},
      {"\033[23$", "S-F11"},
      {"\033[11^", "C-F1"},
      {"\033[a", "S-Up"},
      {"\033Ob", "C-Down"},
      {"\033\033[A", "A-Up"},
      {"\033\033OP", "A-F1"},
      {"\033\033[5~", "A-PgUp"},
      // The keypad in application mode, and its centre key without Num Lock.
      {"\033Op", "KP0"},
      {"\033Oq", "KP1"},
      {"\033Oy", "KP9"},
      {"\033Oj", "KP*"},
      {"\033Ol", "KP+"},
      {"\033On", "KP."},
      {"\033OM", "KPEnter"},
      {"\033[E", "KP5"},
      {"\033OE", "KP5"},
      {"\033[G", "KP5"},
      // Characters reported with their modifiers.
      {"\033[97;5u", "C-'a'"},
      {"\033[13;2u", "S-U+000D"},
      {"\033[27;5;9~", "C-U+0009"},
      {"\033[27;5;99~", "C-'c'"},  // modifyOtherKeys 2: Ctrl-C and Ctrl-Z
      {"\033[27;5;122~", "C-'z'"},
      {"\033[99;5u", "C-'c'"},
      {"\033[122;5u", "C-'z'"},
      {"\033[120;3u", "A-'x'"},
      // Sequences that name no key: read to their end, one key without a binding.
      {"\033[99~", "?5"},
      {"\033[?1;2c", "?7"},
      {"\033[1;5K", "?6"},
      {"\033O5Q", "C-F2"},
      {"\033O5z", "?4"},
      {"\033[[Z", "?4"},
      {"\033[1;0A", "?6"},
      {"\033[0u", "?4"},
      {"\033[?1;2A", "?7"},  // only > marks a modifier form
      {"\033[>1;2c", "?7"},
      // Bracketed paste's brackets, and what comes between them.
      {"\033[200~x\r\033[201~", "PasteStart 'x' U+000D PasteEnd"},
      // xterm's Sun function keys, and the keypad without Num Lock as rxvt, st and a VT220
      // keyboard send it.
      {"\033[214z", "Home"},
      {"\033[222z", "PgDn"},
      {"\033[2z", "Ins"},
      // The Sun keys with a modifier.
      {"\033[214;2z", "S-Home"},
      {"\033[220;2z", "S-End"},
      {"\033[216;5z", "C-PgUp"},
      {"\033[3;3z", "A-Del"},
      {"\033[99;2z", "?7"},
      // Ctrl+Shift+Tab as konsole and modifyOtherKeys 2 send it.
      {"\033[27;6;9~", "S-C-U+0009"},
      {"\033Ox", "KP8"},
      {"\033Ow", "KP7"},
      {"\033[1;2;3;4A", "?10"},
      // Esc, Alt, and what stops a sequence short.
      {"\033", "Esc"},
      {"\033x", "A-'x'"},
      {"\033X", "A-'X'"},
      {"\033;", "A-';'"},
      {"\033\r", "A-U+000D"},
      {"\033\033", "Esc Esc"},
      {"\033\033x", "Esc A-'x'"},
      {"\033\033\033[B", "Esc A-Down"},
      {"\033[", "A-'['"},
      {"\033O", "A-'O'"},
      {"\033\033[", "Esc A-'['"},
      {"\033[1", "?3"},
      {"\033[1\033[A", "?3 Up"},
      {"\033[1\001", "?3 U+0001"},
      {"\033O\001", "A-'O' U+0001"},
      {"\033O2\033", "?3 Esc"},
      {"\033[[", "?3"},
      {"\033[[\r", "?3 U+000D"},
      // UTF-8, whole and broken.
      {"\xC3\xA9", "U+00E9"},
      {"\xE2\x95\x94", "U+2554"},
      {"\033\xC3\xA9", "A-U+00E9"},
      {"\xC3", "?1"},
      {"\xC3"
       "A",
       "?1 'A'"},
      {"\xFF", "?1"},
      {"\x80", "?1"},
      {"\033\xFF", "?2"},
      {"\xE0\x80\x80", "?3"},  // too long a form
      {"\xED\xA0\x80", "?3"},  // a surrogate
      {"\xF4\x90\x80\x80", "?4"},
      // Plain bytes.
      {"a", "'a'"},
      {"\r", "U+000D"},
      {"\x7F", "U+007F"},
      {"\t", "U+0009"},
  };
  const KeyDecoder decoder;
  for (const Case& c : kCases) {
    const std::vector<TerminalKey> keys = decode(decoder, c.bytes);
    EXPECT_EQ(describe(keys), c.keys) << "bytes: " << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(total_length(keys), std::string(c.bytes).size()) << c.keys;
  }
}

TEST(KeyDecoderTest, ASequenceLongerThanAnyKeysIsStillOneKey) {
  const std::string bytes = "\033[" + std::string(1000, '1') + "A" + "b";
  EXPECT_EQ(describe(decode(KeyDecoder(), bytes)), "?1003 'b'");
}

// A locale of ISO 8859-1 without its 0xC3.
char32_t latin1_but_c3(uint8_t byte) { return byte == 0xC3 ? kNoCharacter : byte; }

TEST(KeyDecoderTest, OutsideUtf8EachHighByteIsACharacterOfTheLocale) {
  const KeyDecoder narrow(false, latin1_but_c3);
  EXPECT_EQ(describe(decode(narrow, "\xE9\xC3\xA9")), "U+00E9 ?1 U+00A9");
  EXPECT_EQ(describe(decode(narrow, "\033\xE9\033\xC3")), "A-U+00E9 ?2");
  // Without the locale's characters, no high byte is one.
  EXPECT_EQ(describe(decode(KeyDecoder(false), "\xE9")), "?1");
}

// A byte stream with a pause before some bytes: {offset, milliseconds}.
struct Pause {
  size_t before;
  int ms;
};

std::string decode_with_pauses(const std::string& bytes, std::vector<Pause> pauses,
                               int escape_delay_ms = kEscapeDelayMs) {
  KeyDecoder decoder;
  decoder.set_escape_delay_ms(escape_delay_ms);
  std::vector<TerminalKey> keys;
  int64_t now = 1000;
  for (size_t i = 0; i < bytes.size(); ++i) {
    for (const Pause& pause : pauses) {
      if (pause.before != i) continue;
      // The backend looks again while waiting, as it does whenever the deadline comes.
      const int64_t end = now + pause.ms;
      while (decoder.pending() && decoder.deadline() <= end)
        decoder.expire(decoder.deadline(), &keys);
      now = end;
    }
    decoder.feed(static_cast<uint8_t>(bytes[i]), now, &keys);
  }
  decoder.expire(now + kSequenceDelayMs, &keys);
  EXPECT_FALSE(decoder.pending());
  EXPECT_EQ(total_length(keys), bytes.size());
  return describe(keys);
}

TEST(KeyDecoderTest, TimeTellsEscFromAltAndASplitSequenceStaysWhole) {
  const struct {
    const char* name;
    const char* bytes;
    std::vector<Pause> pauses;
    const char* keys;
  } kCases[] = {
      {"Esc, then x later", "\033x", {{1, kEscapeDelayMs + 5}}, "Esc 'x'"},
      {"Esc and x within the delay", "\033x", {{1, kEscapeDelayMs - 5}}, "A-'x'"},
      {"Esc, then [A later", "\033[A", {{1, kEscapeDelayMs + 5}}, "Esc '[' 'A'"},
      {"Esc, the rest soon after", "\033[A", {{1, 10}}, "Up"},
      {"split after the introducer", "\033[4~", {{2, 10}}, "End"},
      {"split inside the parameters", "\033[15;5~", {{3, 300}, {5, 150}}, "C-F5"},
      {"split before the final", "\033O5A", {{3, kSequenceDelayMs - 10}}, "C-Up"},
      {"a started sequence that never ends", "\033[15x", {{4, kSequenceDelayMs + 1}}, "?4 'x'"},
      {"a character split", "\xE2\x95\x94", {{1, 200}, {2, 200}}, "U+2554"},
      {"Esc Esc, then [B later", "\033\033[B", {{2, kEscapeDelayMs + 5}}, "Esc Esc '[' 'B'"},
      // A slow link: pauses up to kSlowLinkPauseMs anywhere in a key, and longer ones once
      // Esc [ or Esc O has come.
      {"a slow link after Esc", "\033[A", {{1, kSlowLinkPauseMs}}, "Up"},
      {"a slow link after Esc [", "\033[A", {{2, kSequenceDelayMs - 10}}, "Up"},
      {"a slow link after Esc O", "\033Ox", {{1, kSlowLinkPauseMs}, {2, 300}}, "KP8"},
      {"a slow link in Alt with a key", "\033\033[A", {{1, kSlowLinkPauseMs}, {2, 150}}, "A-Up"},
      {"Esc [ and nothing more", "\033[x", {{2, kSequenceDelayMs + 1}}, "A-'[' 'x'"},
      {"a slow paste bracket", "\033[200~", {{1, kSlowLinkPauseMs}, {4, 400}}, "PasteStart"},
  };
  for (const auto& c : kCases) EXPECT_EQ(decode_with_pauses(c.bytes, c.pauses), c.keys) << c.name;
  // The user's own Esc delay (ESCDELAY) replaces the default.
  EXPECT_EQ(decode_with_pauses("\033x", {{1, 60}}, 50), "Esc 'x'");
  EXPECT_EQ(decode_with_pauses("\033x", {{1, 40}}, 50), "A-'x'");
  EXPECT_EQ(decode_with_pauses("\033[A", {{2, 300}}, 0), "Up");
}

// SGR, X10 and urxvt mouse reports are one key each, whatever their bytes; what does not
// parse as a report is read to its end all the same.
TEST(KeyDecoderTest, MouseReportsAreKeysOfTheirOwn) {
  const Case kCases[] = {
      {"\033[<0;10;5M", "Mouse0v@10,5"},
      {"\033[<0;10;5m", "Mouse0^@10,5"},
      {"\033[<2;1;1M", "Mouse2v@1,1"},
      {"\033[<64;80;25M", "Mouse64v@80,25"},
      {"\033[<65;3;4M", "Mouse65v@3,4"},
      {"\033[<4;7;8M", "S-Mouse0v@7,8"},
      {"\033[<24;7;8M", "A-C-Mouse0v@7,8"},
      {"\033[<32;7;8M", "Mouse0v~@7,8"},
      {"\033[<128;7;8M", "Mouse128v@7,8"},
      {"\033[<0;300;200M", "Mouse0v@300,200"},
      {"\033\033[<0;1;2M", "A-Mouse0v@1,2"},
      {"\033[<0;0;5M", "?9"},
      {"\033[<0;5M", "?7"},
      {"\033[<0;5;6;7M", "?11"},
      {"\033[<0;5;6x", "?9"},
      // X10: three bytes of 32 + value; a release is button 3. The bytes may be anything.
      {"\033[M +%", "Mouse0v@11,5"},
      {"\033[M#+%", "Mouse3^@11,5"},
      {"\033[M`!!", "Mouse64v@1,1"},
      {"\033[Ma!!", "Mouse65v@1,1"},
      {"\033[M \xF0\xB9", "Mouse0v@208,153"},
      {"\033[M \033\033", "?6"},
      {"\033[M !\r", "?6"},
      {"\033[M", "?3"},
      {"\033[M !", "?5"},
      // urxvt: Esc [ b ; x ; y M with b from 32.
      {"\033[32;10;5M", "Mouse0v@10,5"},
      {"\033[35;10;5M", "Mouse3^@10,5"},
      {"\033[96;10;5M", "Mouse64v@10,5"},
      {"\033[0;10;5M", "?9"},
      {"\033[32;10;5m", "?10"},
  };
  for (const KeyDecoder& decoder : {KeyDecoder(true), KeyDecoder(false)}) {
    for (const Case& c : kCases) {
      const std::vector<TerminalKey> keys = decode(decoder, c.bytes);
      EXPECT_EQ(describe(keys), c.keys)
          << "bytes: " << testing::PrintToString(std::string(c.bytes));
      EXPECT_EQ(total_length(keys), std::string(c.bytes).size()) << c.keys;
    }
  }
  // An X10 report split over reads stays one report.
  EXPECT_EQ(decode_with_pauses("\033[M +%", {{3, 100}, {5, 300}}), "Mouse0v@11,5");
}

TEST(KeyDecoderTest, TheDeadlineSaysWhenToLookAgain) {
  KeyDecoder decoder;
  std::vector<TerminalKey> keys;
  EXPECT_EQ(decoder.deadline(), -1);
  decoder.feed(0x1B, 100, &keys);
  EXPECT_EQ(decoder.deadline(), 100 + kEscapeDelayMs);
  decoder.expire(100 + kEscapeDelayMs - 1, &keys);
  EXPECT_TRUE(keys.empty());
  decoder.feed('[', 110, &keys);
  decoder.feed('1', 120, &keys);
  EXPECT_EQ(decoder.deadline(), 120 + kSequenceDelayMs);
  decoder.feed('~', 130, &keys);
  EXPECT_EQ(decoder.deadline(), -1);
  EXPECT_EQ(describe(keys), "Home");
}

TEST(KeyDecoderTest, TheTerminalTypesOwnSequencesComeFirst) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.add_terminal_sequence("\033\t", {KeyName::kTab, kModShift}));  // linux
  EXPECT_TRUE(decoder.add_terminal_sequence("\033[A", {KeyName::kDown, 0}));
  EXPECT_TRUE(decoder.add_terminal_sequence("\033[99~", {KeyName::kF9, 0}));
  EXPECT_EQ(describe(decode(decoder, "\033\t\033[A\033[99~\033[B")), "S-Tab Down F9 Down");
  // The base of a modifier form is looked up the same way.
  EXPECT_EQ(describe(decode(decoder, "\033[1;5A\033[99;2~")), "C-Down S-F9");
  decoder.clear_terminal_sequences();
  EXPECT_EQ(describe(decode(decoder, "\033\t\033[A")), "A-U+0009 Up");
}

TEST(KeyDecoderTest, ATerminalSequenceMustBeOneWholeKeyOutsideTheKeypad) {
  const struct {
    const char* bytes;
    bool taken;
  } kCases[] = {
      {"\033[15~", true},  {"\033Ox", false},  // the keypad's 8 stays the keypad's
      {"\033Ot", false},   {"\033[", false},   // Esc [ waits for more
      {"\033", false},     {"a", false},      {"\033[A\033[B", false},
      {"\033[1;5", false}, {"\033OP", true},  {"\033[[A", true},
  };
  for (const auto& c : kCases) {
    KeyDecoder decoder;
    EXPECT_EQ(decoder.add_terminal_sequence(c.bytes, {KeyName::kF5, 0}), c.taken)
        << testing::PrintToString(std::string(c.bytes));
  }
}

}  // namespace
