// Every common encoding of every key, sent to terminal_check in a real terminal emulator under
// every common terminal type, whether or not the encoding is the type's own: the BIOS pair
// that the program receives is the same everywhere.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/terminal/key_decoder.h"
#include "platform/testing/pty_harness.h"

namespace {

constexpr int kLastKeyRow = 20;
constexpr int kReleasedStatus = 3;  // terminal_check's F7
constexpr int kNormalStatus = 0;    // terminal_check's F10
// Pauses inside a key: a short one, and one longer than the Esc delay but well within the
// wait for the rest of a started sequence.
constexpr int kSplitPauseMs = 100;
constexpr int kLongSplitPauseMs = 350;
static_assert(kLongSplitPauseMs > kEscapeDelayMs && kLongSplitPauseMs < kSequenceDelayMs);

const char* const kTerms[] = {
    "xterm-256color", "xterm", "screen-256color", "tmux-256color",  "vt100",
    "vt220",          "linux", "rxvt-unicode",    "putty-256color",
};

constexpr const char* kNoKey = nullptr;  // no key arrives; the bell rings instead

struct Encoding {
  const char* bytes;
  const char* pair;   // as terminal_check shows it, or kNoKey
  bool bell = false;  // the key rings the bell itself (terminal_check's F9)
};

const Encoding kEncodings[] = {
    // Cursor keys: normal and application mode, and their Shift, Ctrl and Alt forms.
    {"\033[A", "000/072"},
    {"\033OA", "000/072"},
    {"\033[B", "000/080"},
    {"\033OB", "000/080"},
    {"\033[C", "000/077"},
    {"\033OC", "000/077"},
    {"\033[D", "000/075"},
    {"\033OD", "000/075"},
    {"\033[1;2A", "000/072"},
    {"\033[a", "000/072"},
    {"\033[b", "000/080"},
    {"\033[c", "000/077"},
    {"\033[d", "000/075"},
    {"\033[1;5A", "000/141"},
    {"\033O5A", "000/141"},
    {"\033Oa", "000/141"},
    {"\033[1;5B", "000/145"},
    {"\033Ob", "000/145"},
    {"\033[1;5C", "000/116"},
    {"\033Oc", "000/116"},
    {"\033[1;5D", "000/115"},
    {"\033Od", "000/115"},
    {"\033[1;3A", "000/152"},
    {"\033\033[A", "000/152"},
    // With Num Lock on, the keypad sends the digits, as the digit row does; alacritty's
    // keypad Enter is a line feed.
    {"8", "056/009"},
    {"\n", "013/028"},
    // xterm's modifyCursorKeys and modifyFunctionKeys 3, its Sun function keys.
    {"\033[>1;2A", "000/072"},
    {"\033[>1;5A", "000/141"},
    {"\033[>1;5H", "000/119"},
    {"\033[>15;5~", "000/098"},
    {"\033[214z", "000/071"},
    {"\033[220z", "000/079"},
    {"\033[214;2z", "000/071"},
    {"\033[220;2z", "000/079"},
    {"\033[214;5z", "000/119"},
    // Ctrl+Shift+Tab: Ctrl decides, as on a PC.
    {"\033[27;6;9~", "000/148"},
    // A control key as modifyOtherKeys 2 spells it.
    {"\033[27;5;97~", "001/030"},
    {"\033\033OB", "000/160"},
    // Home, End and the editing keys in each family's encoding.
    {"\033[H", "000/071"},
    {"\033OH", "000/071"},
    {"\033[1~", "000/071"},
    {"\033[7~", "000/071"},
    {"\033[1;5H", "000/119"},
    {"\033[1;5~", "000/119"},
    {"\033[7^", "000/119"},
    {"\033[F", "000/079"},
    {"\033OF", "000/079"},
    {"\033[4~", "000/079"},
    {"\033[8~", "000/079"},
    {"\033[1;5F", "000/117"},
    {"\033[8^", "000/117"},
    {"\033[2~", "000/082"},
    {"\033[2$", "000/082"},
    {"\033[2;5~", "000/146"},
    {"\033[3~", "000/083"},
    {"\033[3;3~", "000/163"},
    {"\033[5~", "000/073"},
    {"\033[5;5~", "000/132"},
    {"\033[6~", "000/081"},
    {"\033[6^", "000/118"},
    // Tab, Shift-Tab, Enter, Backspace, Esc and Alt.
    {"\t", "009/015"},
    {"\033[Z", "000/015"},
    {"\r", "013/028"},
    {"\177", "008/014"},
    {"\b", "008/014"},
    {"\033", "027/001"},
    {"\033x", "000/045"},
    {"\033X", "000/045"},
    {"\0331", "000/120"},
    {"\033;", "000/039"},
    {"\033\r", "000/028"},
    {"\033\t", "000/165"},
    {"\033\177", "000/014"},
    // Function keys: xterm and VT100, VT220 and rxvt and PuTTY, the linux console, PuTTY's
    // VT100+; F7 and F10 end terminal_check (see below), F9 rings its bell.
    {"\033OP", "000/059"},
    {"\033[11~", "000/059"},
    {"\033[[A", "000/059"},
    {"\033OQ", "000/060"},
    {"\033[12~", "000/060"},
    {"\033[[B", "000/060"},
    {"\033OR", "000/061"},
    {"\033[13~", "000/061"},
    {"\033[[C", "000/061"},
    {"\033OS", "000/062"},
    {"\033[14~", "000/062"},
    {"\033[[D", "000/062"},
    {"\033[15~", "000/063"},
    {"\033[[E", "000/063"},
    {"\033OT", "000/063"},
    {"\033[17~", "000/064"},
    {"\033OU", "000/064"},
    {"\033[19~", "000/066"},
    {"\033OW", "000/066"},
    {"\033[20~", "000/067", true},
    {"\033OX", "000/067", true},
    {"\033[23~", "000/133"},
    {"\033OZ", "000/133"},
    {"\033[24~", "000/134"},
    {"\033O[", "000/134"},
    // Their Shift, Ctrl and Alt forms.
    {"\033[1;2P", "000/084"},
    {"\033O2P", "000/084"},
    {"\033[1;5P", "000/094"},
    {"\033[1;3P", "000/104"},
    {"\033[11^", "000/094"},
    {"\033[25~", "000/086"},
    {"\033[26~", "000/087"},
    {"\033[28~", "000/088"},
    {"\033[29~", "000/089"},
    {"\033[31~", "000/090"},
    {"\033[32~", "000/091"},
    {"\033[33~", "000/092"},
    {"\033[34~", "000/093"},
    {"\033[15;2~", "000/088"},
    {"\033[15;5~", "000/098"},
    {"\033[21;2~", "000/093"},
    {"\033[21;5~", "000/103"},
    {"\033[21;3~", "000/113"},
    {"\033[23;2~", "000/135"},
    {"\033[23$", "000/135"},
    {"\033[24;5~", "000/138"},
    {"\033[24;3~", "000/140"},
    // The keypad in application mode (rxvt, st and xterm's VT220 keyboard send it so
    // without Num Lock): the PC's keypad keys without Num Lock; the centre key too.
    {"\033Op", "000/082"},
    {"\033Oq", "000/079"},
    {"\033Or", "000/080"},
    {"\033Os", "000/081"},
    {"\033Ot", "000/075"},
    {"\033Ou", "000/076"},
    {"\033Ov", "000/077"},
    {"\033Ow", "000/071"},
    {"\033Ox", "000/072"},
    {"\033Oy", "000/073"},
    {"\033Oj", "042/055"},
    {"\033Ok", "043/078"},
    {"\033Ol", "043/078"},
    {"\033Om", "045/074"},
    {"\033On", "000/083"},
    {"\033Oo", "047/053"},
    {"\033OM", "013/028"},
    {"\033[E", "000/076"},
    {"\033OE", "000/076"},
    {"\033[G", "000/076"},
    // Characters reported with their modifiers.
    {"\033[97;5u", "001/030"},
    {"\033[27;5;13~", "010/028"},
    // Characters.
    {"a", "097/030"},
    {"\303\251", "130/000"},      // é
    {"\342\225\224", "201/000"},  // a double-line corner
    // Nothing that a PC has: one bell, no key.
    {"\033[99~", kNoKey},
    {"\033[1;5K", kNoKey},
    {"\033O5z", kNoKey},
    {"\033[[Z", kNoKey},
    {"\033[?1;2c", kNoKey},
    {"\033[203~", kNoKey},
    {"\342\202\254", kNoKey},  // the euro sign
    {"\377", kNoKey},
    {"\033\303\251", kNoKey},  // Alt with é
};

// Where the terminal type's own key strings say otherwise, they win.
struct OwnEncoding {
  const char* term;
  const char* bytes;
  const char* pair;
};
const OwnEncoding kOwnEncodings[] = {
    {"linux", "\033\t", "000/015"},  // its Shift-Tab
};

const char* expected_pair(const char* term, const Encoding& encoding) {
  for (const OwnEncoding& own : kOwnEncodings) {
    if (std::string(own.term) == term && std::string(own.bytes) == encoding.bytes) return own.pair;
  }
  return encoding.pair;
}

PtyOptions check_options(const char* term) {
  PtyOptions options;
  options.argv = {TERMINAL_CHECK_PATH};
  options.term = term;
  return options;
}

bool last_key_is(const PtyTerminal& terminal, int count, const std::string& pair) {
  const std::string wanted = "key " + std::to_string(count) + ": " + pair;
  return terminal.row_text(kLastKeyRow).compare(0, wanted.size(), wanted) == 0;
}

std::string printable(const std::string& bytes) { return testing::PrintToString(bytes); }

TEST(TerminalKeysTest, EveryEncodingGivesTheSamePairUnderEveryTerminalType) {
  for (const char* term : kTerms) {
    SCOPED_TRACE(term);
    PtyTerminal terminal;
    ASSERT_TRUE(terminal.start(check_options(term)));
    ASSERT_TRUE(terminal.wait_for_text("F10 ends")) << terminal.output();
    int count = 0;
    for (const Encoding& encoding : kEncodings) {
      const std::string bytes = encoding.bytes;
      const char* pair = expected_pair(term, encoding);
      const int bells = terminal.bells();
      terminal.send_bytes(bytes);
      if (pair == kNoKey) {
        EXPECT_TRUE(terminal.wait_just_until([&](const PtyTerminal& t) {
          return t.bells() > bells;
        })) << printable(bytes);
        EXPECT_TRUE(count == 0 ||
                    terminal.row_text(kLastKeyRow).rfind("key " + std::to_string(count) + ":", 0) ==
                        0)
            << printable(bytes) << " gave a key: " << terminal.row_text(kLastKeyRow);
        continue;
      }
      ++count;
      const bool shown = terminal.wait_just_until(
          [&](const PtyTerminal& t) { return last_key_is(t, count, pair); });
      EXPECT_TRUE(shown) << printable(bytes) << " wanted " << pair << ", got "
                         << terminal.row_text(kLastKeyRow);
      if (!shown) break;  // the count is off from here on
      if (encoding.bell) {
        ASSERT_TRUE(
            terminal.wait_just_until([&](const PtyTerminal& t) { return t.bells() > bells; }));
      }
    }
    EXPECT_TRUE(terminal.send_signal(SIGTERM));
    EXPECT_TRUE(terminal.wait_exit());
  }
}

// F7 and F10 end terminal_check: each encoding of them, under each terminal type.
TEST(TerminalKeysTest, TheKeysThatEndTheCheckEndItInEveryEncoding) {
  const struct {
    const char* bytes;
    int status;
  } kEndings[] = {
      {"\033[18~", kReleasedStatus},
      {"\033OV", kReleasedStatus},
      {"\033[21~", kNormalStatus},
      {"\033OY", kNormalStatus},
  };
  for (const char* term : kTerms) {
    for (const auto& ending : kEndings) {
      SCOPED_TRACE(std::string(term) + " " + printable(ending.bytes));
      PtyTerminal terminal;
      ASSERT_TRUE(terminal.start(check_options(term)));
      ASSERT_TRUE(terminal.wait_for_text("F10 ends"));
      terminal.send_bytes(ending.bytes);
      ASSERT_TRUE(terminal.wait_exit());
      EXPECT_EQ(terminal.exit_code(), ending.status);
    }
  }
}

// Keys typed on the emulator's keyboard, which follows the cursor and keypad modes that the
// program switched on: the keypad's keys send their application codes under every type,
// the linux console's too (whose terminfo has no keypad string), and act as the PC's keypad
// keys without Num Lock.
TEST(TerminalKeysTest, TypedKeysArriveUnderEveryTerminalType) {
  const struct {
    const char* name;
    TermKey key;
    int modifiers;
    const char* text;
    const char* pair;
  } kTyped[] = {
      {"Up", TermKey::kUp, kNoModifier, nullptr, "000/072"},
      {"Home", TermKey::kHome, kNoModifier, nullptr, "000/071"},
      {"End", TermKey::kEnd, kNoModifier, nullptr, "000/079"},
      {"Del", TermKey::kDelete, kNoModifier, nullptr, "000/083"},
      {"F1", TermKey::kF1, kNoModifier, nullptr, "000/059"},
      {"F12", TermKey::kF12, kNoModifier, nullptr, "000/134"},
      {"Shift-Tab", TermKey::kTab, kShift, nullptr, "000/015"},
      {"Ctrl-Up", TermKey::kUp, kCtrl, nullptr, "000/141"},
      {"Ctrl-F5", TermKey::kF5, kCtrl, nullptr, "000/098"},
      {"keypad 1 (End without Num Lock)", TermKey::kKeypad1, kNoModifier, nullptr, "000/079"},
      {"keypad 5 (its centre)", TermKey::kKeypad5, kNoModifier, nullptr, "000/076"},
      {"keypad Enter", TermKey::kKeypadEnter, kNoModifier, nullptr, "013/028"},
      {"digit 1", TermKey::kEnter, kNoModifier, "1", "049/002"},
      {"Alt-x", TermKey::kEnter, kAlt, "x", "000/045"},
      {"Esc", TermKey::kEscape, kNoModifier, nullptr, "027/001"},
  };
  for (const char* term : kTerms) {
    SCOPED_TRACE(term);
    PtyTerminal terminal;
    ASSERT_TRUE(terminal.start(check_options(term)));
    ASSERT_TRUE(terminal.wait_for_text("F10 ends"));
    int count = 0;
    for (const auto& typed : kTyped) {
      if (typed.text != nullptr) {
        terminal.type(typed.text, typed.modifiers);
      } else {
        terminal.press(typed.key, typed.modifiers);
      }
      ++count;
      const bool shown = terminal.wait_just_until(
          [&](const PtyTerminal& t) { return last_key_is(t, count, typed.pair); });
      EXPECT_TRUE(shown) << typed.name << ": " << terminal.row_text(kLastKeyRow);
      if (!shown) break;
    }
    EXPECT_TRUE(terminal.send_signal(SIGTERM));
    EXPECT_TRUE(terminal.wait_exit());
  }
}

// A sequence that arrives in pieces, as over a slow link, is still one key: split after its
// Esc by up to kSlowLinkPauseMs, and farther apart than the Esc delay once Esc [ or Esc O
// has come.
TEST(TerminalKeysTest, ASequenceSplitAcrossReadsIsStillOneKey) {
  const struct {
    const char* first;
    const char* rest;
    const char* pair;
    int pause_ms = kSplitPauseMs;
  } kSplits[] = {
      {"\033[1", "~", "000/071"},
      {"\033[1;", "5A", "000/141"},
      {"\033[15;5", "~", "000/098"},
      {"\033O5", "A", "000/141"},
      {"\033[[", "A", "000/059"},
      {"\342\225", "\224", "201/000"},
      {"\033", "[A", "000/072", kSlowLinkPauseMs},
      {"\033", "Ox", "000/072", kSlowLinkPauseMs},
      {"\033[", "A", "000/072", kLongSplitPauseMs},
      {"\033O", "x", "000/072", kLongSplitPauseMs},
      {"\033[>1;", "2A", "000/072", kLongSplitPauseMs},
  };
  PtyTerminal terminal;
  ASSERT_TRUE(terminal.start(check_options("xterm-256color")));
  ASSERT_TRUE(terminal.wait_for_text("F10 ends"));
  int count = 0;
  for (const auto& split : kSplits) {
    terminal.send_bytes(split.first);
    terminal.wait_idle(split.pause_ms);
    terminal.send_bytes(split.rest);
    ++count;
    EXPECT_TRUE(terminal.wait_just_until([&](const PtyTerminal& t) {
      return last_key_is(t, count, split.pair);
    })) << printable(std::string(split.first) + split.rest)
        << ": " << terminal.row_text(kLastKeyRow);
  }
  EXPECT_EQ(terminal.bells(), 0);
}

// Keys that a PC does not have, arriving together (a paste), ring the bell once; apart, once
// each.
TEST(TerminalKeysTest, ABurstOfKeysWithoutAPairRingsTheBellOnce) {
  PtyTerminal terminal;
  ASSERT_TRUE(terminal.start(check_options("xterm-256color")));
  ASSERT_TRUE(terminal.wait_for_text("F10 ends"));
  std::string burst;
  for (int i = 0; i < 40; ++i) burst += i % 2 == 0 ? "\033[99~" : "\342\202\254";
  terminal.send_bytes(burst);
  ASSERT_TRUE(terminal.wait_just_until([](const PtyTerminal& t) { return t.bells() > 0; }));
  terminal.wait_idle(kSplitPauseMs * 3);
  EXPECT_EQ(terminal.bells(), 1);
  terminal.send_bytes("\033[99~");
  ASSERT_TRUE(terminal.wait_just_until([](const PtyTerminal& t) { return t.bells() > 1; }));
  terminal.wait_idle(kSplitPauseMs * 3);
  EXPECT_EQ(terminal.bells(), 2);
  EXPECT_FALSE(terminal.screen_contains("key 1:"));
}

// tmux, which sends its own sequences whatever TERM the program inside has, with TERM set to
// xterm-256color inside, as many people set it: Home and End are tmux's ESC [1~ and ESC [4~.
// The text as one word of a shell command, whatever it holds (a blank in a path).
std::string shell_word(const std::string& text) {
  std::string word = "'";
  for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

std::string run_command(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

TEST(TerminalKeysTest, KeysSentThroughTmuxArriveWithAForeignTerm) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux here";
  const std::string socket = "/tmp/krondal_keys_tmux_" + std::to_string(getpid());
  // tmux runs a window's command through the user's shell, $SHELL or else the account's
  // login shell, which for a service account (nobody) is nologin: the window would end at
  // once. The test names a shell that runs it.
  const std::string tmux = "env SHELL=/bin/sh tmux -S " + shell_word(socket) + " -f /dev/null ";
  // tmux hands its command to a shell again: the path is quoted for that shell, and the
  // whole command for the one that starts tmux.
  const std::string start =
      tmux + "new-session -d -x 80 -y 25 " +
      shell_word("env TERM=xterm-256color " + shell_word(TERMINAL_CHECK_PATH));
  ASSERT_EQ(std::system(start.c_str()), 0);
  struct Server {
    std::string kill;
    std::string socket;
    ~Server() {  // this test's own server and socket, whatever happens
      std::system(kill.c_str());
      unlink(socket.c_str());
    }
  } server{tmux + "kill-server", socket};
  const auto row = [&](int number) {
    const std::string pane = run_command(tmux + "capture-pane -p");
    size_t at = 0;
    for (int i = 0; i < number && at != std::string::npos; ++i) {
      at = pane.find('\n', at);
      if (at != std::string::npos) ++at;
    }
    return at == std::string::npos ? std::string() : pane.substr(at, pane.find('\n', at) - at);
  };
  const auto wait_for_row = [&](int number, const std::string& wanted) {
    for (int tries = 0; tries < kPtyTimeoutMs / 10; ++tries) {
      if (row(number).rfind(wanted, 0) == 0) return true;
      usleep(10000);
    }
    return false;
  };
  EXPECT_TRUE(wait_for_row(0, "terminal check"));
  const struct {
    const char* key;
    const char* pair;
  } kKeys[] = {
      {"Home", "000/071"}, {"End", "000/079"},   {"F1", "000/059"},     {"F12", "000/134"},
      {"Up", "000/072"},   {"C-Up", "000/141"},  {"BTab", "000/015"},   {"M-x", "000/045"},
      {"DC", "000/083"},   {"PPage", "000/073"}, {"Escape", "027/001"},
  };
  int count = 0;
  for (const auto& k : kKeys) {
    ASSERT_EQ(std::system((tmux + "send-keys " + k.key).c_str()), 0);
    ++count;
    EXPECT_TRUE(wait_for_row(kLastKeyRow, "key " + std::to_string(count) + ": " + k.pair))
        << k.key << ": " << row(kLastKeyRow);
  }
}

// The keypad is in application mode while the program runs, so its digits stay apart from
// the digit row, also where terminfo has no string for it (linux, vt220); every end takes it
// out again, a crash too.
TEST(TerminalKeysTest, TheKeypadModeIsOnWhileRunningAndOffAfterEveryEnd) {
  const int kEnds[] = {0 /* F10 */, SIGTERM, SIGSEGV};
  for (const char* term : {"xterm-256color", "linux", "vt220"}) {
    for (const int end : kEnds) {
      SCOPED_TRACE(std::string(term) + " end " + std::to_string(end));
      PtyTerminal terminal;
      ASSERT_TRUE(terminal.start(check_options(term)));
      ASSERT_TRUE(terminal.wait_for_text("F10 ends"));
      EXPECT_TRUE(terminal.keys_in_application_mode());
      EXPECT_TRUE(terminal.bracketed_paste());
      if (end == 0) {
        terminal.send_bytes("\033[21~");
      } else {
        ASSERT_TRUE(terminal.send_signal(end));
      }
      ASSERT_TRUE(terminal.wait_exit());
      EXPECT_FALSE(terminal.keys_in_application_mode());
      EXPECT_FALSE(terminal.bracketed_paste());
    }
  }
}

// Ctrl-C spelt as a sequence (xterm's modifyOtherKeys 2, CSI u) never reached the terminal
// driver: it ends the program as the driver's interrupt does.
TEST(TerminalKeysTest, CtrlCSpeltAsASequenceEndsAsTheInterruptDoes) {
  for (const char* ctrl_c : {"\033[27;5;99~", "\033[99;5u"}) {
    SCOPED_TRACE(printable(ctrl_c));
    PtyTerminal terminal;
    ASSERT_TRUE(terminal.start(check_options("xterm-256color")));
    ASSERT_TRUE(terminal.wait_for_text("F10 ends"));
    terminal.send_bytes(std::string(ctrl_c) + "\033[A");  // what follows it is dropped
    ASSERT_TRUE(terminal.wait_exit());
    EXPECT_EQ(terminal.exit_code(), 128 + SIGINT);
    EXPECT_TRUE(terminal.modes_restored());
    EXPECT_FALSE(terminal.keys_in_application_mode());
    EXPECT_FALSE(terminal.bracketed_paste());
  }
}

// ESCDELAY, when set, is how long a lone Esc waits for the rest of a key.
TEST(TerminalKeysTest, EscdelaySetsHowLongAnEscWaits) {
  const struct {
    const char* escdelay;
    int keys;  // the keys of Esc, a pause of kLongSplitPauseMs and x
    const char* last_pair;
  } kCases[] = {
      {nullptr, 2, "120/045"},          // Esc, then x
      {"ESCDELAY=1000", 1, "000/045"},  // Alt-x
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.escdelay == nullptr ? "default" : c.escdelay);
    PtyOptions options = check_options("xterm-256color");
    if (c.escdelay != nullptr) options.environment = {c.escdelay};
    PtyTerminal terminal;
    ASSERT_TRUE(terminal.start(options));
    ASSERT_TRUE(terminal.wait_for_text("F10 ends"));
    terminal.send_bytes("\033");
    terminal.wait_idle(kLongSplitPauseMs);
    terminal.send_bytes("x");
    EXPECT_TRUE(terminal.wait_just_until([&](const PtyTerminal& t) {
      return last_key_is(t, c.keys, c.last_pair);
    })) << terminal.row_text(kLastKeyRow);
    EXPECT_TRUE(terminal.send_signal(SIGTERM));
    EXPECT_TRUE(terminal.wait_exit());
  }
}

}  // namespace
