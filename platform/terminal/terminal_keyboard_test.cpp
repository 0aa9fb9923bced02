#include "platform/terminal/terminal_keyboard.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace {

// A terminal of the test's making: the bytes it sent, its type's strings, the environment,
// a clock that moves only when told; what the keyboard sends back is kept.
class FakeTerminal : public KeyByteSource, public KeyCapabilitySource {
 public:
  size_t read_waiting(uint8_t* bytes, size_t size) override {
    size_t count = 0;
    while (count < size && !input.empty()) {
      bytes[count++] = static_cast<uint8_t>(input.front());
      input.pop_front();
    }
    return count;
  }
  int next_byte() override {
    if (input.empty()) return kNothingWaiting;
    const auto byte = static_cast<uint8_t>(input.front());
    input.pop_front();
    return byte;
  }
  bool resize_signalled() override { return false; }
  int64_t now_ms() override { return now; }

  const char* capability(const char* name) override {
    const auto found = capabilities.find(name);
    return found == capabilities.end() ? nullptr : found->second.c_str();
  }
  const char* environment(const char* name) override {
    const auto found = variables.find(name);
    return found == variables.end() ? nullptr : found->second.c_str();
  }
  NarrowCharacter narrow_characters() override { return latin1; }
  void send(const char* bytes) override { sent += bytes; }
  void send_capability(const char* value) override { sent += value; }
  void ring() override { ++rings; }
  void signal(int signal_number) override { signals.push_back(signal_number); }

  static char32_t latin1(uint8_t byte) { return byte; }

  std::deque<char> input;
  int64_t now = 1000;
  std::map<std::string, std::string> capabilities = {{"cup", "\033[%i%p1%d;%p2%dH"}};
  std::map<std::string, std::string> variables;
  std::string sent;
  int rings = 0;
  std::vector<int> signals;
};

class TerminalKeyboardTest : public ::testing::Test {
 protected:
  // The bytes arrive in one read; then the clock moves on past every wait and the keyboard
  // looks again (an Esc alone ends, a bell rings).
  void type(const std::string& bytes) {
    terminal.input.insert(terminal.input.end(), bytes.begin(), bytes.end());
    keyboard.take_input(pc, true);
    terminal.now += kSequenceDelayMs + kBellQuietMs;
    keyboard.take_input(pc, false);
  }
  std::vector<Key> keys_read() {
    std::vector<Key> keys;
    for (; !pc.keys.empty(); pc.keys.pop_front()) keys.push_back(pc.keys.front());
    return keys;
  }

  FakeTerminal terminal;
  TerminalKeyboard keyboard{terminal, terminal};
  PcMachine pc;
};

std::string pairs(const std::vector<Key>& keys) {
  std::string out;
  for (const Key& key : keys) {
    if (!out.empty()) out += ' ';
    out += std::to_string(key.character);
    out += '/';
    out += std::to_string(key.scan_code);
  }
  return out;
}

// The terminal type's key strings, by the table of capabilities: each names its key, with
// the modifiers that the extended names' digit gives (kUP5 Ctrl-Up, kHOM7 Ctrl-Alt-Home).
TEST_F(TerminalKeyboardTest, TheTerminalTypesKeyStringsAreTakenByItsTable) {
  const struct {
    const char* capability;
    const char* bytes;
    const char* pair;  // "" for none: a bell
  } kCases[] = {
      {"kcuu1", "\033[90~", "0/72"},  {"khome", "\033[91~", "0/71"},
      {"kf12", "\033[92~", "0/134"},  {"kcbt", "\033[93~", "0/15"},
      {"kent", "\033[94~", "13/28"},  {"kbeg", "\033[95~", "0/76"},
      {"kLFT", "\033[96~", "0/75"},   {"kUP5", "\033[97~", "0/141"},
      {"kDC3", "\033[98~", "0/163"},  {"kHOM7", "\033[99~", "0/151"},
      {"kNXT6", "\033[89~", "0/118"}, {"kf13", "\033[88~", ""},  // F13 means no one key
  };
  for (const auto& c : kCases) terminal.capabilities[c.capability] = c.bytes;
  keyboard.start(true);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.capability);
    const int rings = terminal.rings;
    type(c.bytes);
    EXPECT_EQ(pairs(keys_read()), c.pair);
    EXPECT_EQ(terminal.rings, rings + (c.pair[0] == '\0' ? 1 : 0));
  }
}

// The keypad's application mode and bracketed paste are switched on at the start and again
// at each resume, and off by stop() and in exit_bytes(); DEC's keypad strings stand in where
// the type has none but ANSI cursor addressing; a terminal without ANSI addressing gets none.
TEST_F(TerminalKeyboardTest, ModesGoOnAtTheStartAndOffAtTheStop) {
  const struct {
    const char* name;
    const char* smkx;  // or null
    const char* cup;
    const char* on;
    const char* off;
  } kCases[] = {
      {"xterm", "\033[?1h\033=", "\033[%i%p1%d;%p2%dH", "\033[?2004h\033[?1h\033=", "\033[?2004l"},
      {"linux", nullptr, "\033[%i%p1%d;%p2%dH", "\033[?2004h\033=", "\033[?2004l\033>"},
      {"vt52", nullptr, "\033Y%p1%' '%+%c%p2%' '%+%c", "", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeTerminal type;
    type.capabilities = {{"cup", c.cup}};
    if (c.smkx != nullptr) type.capabilities["smkx"] = c.smkx;
    TerminalKeyboard typed{type, type};
    typed.start(true);
    EXPECT_EQ(type.sent, c.on);
    type.sent.clear();
    typed.stop();
    EXPECT_EQ(type.sent, c.off);
    EXPECT_EQ(typed.exit_bytes(), c.off);
    type.sent.clear();
    typed.resume();
    EXPECT_EQ(type.sent, c.on);
  }
}

// ESCDELAY, when it is a number of milliseconds up to 10000, is how long a lone Esc waits.
TEST_F(TerminalKeyboardTest, EscdelaySetsTheEscDelay) {
  const struct {
    const char* value;  // or null: not set
    int delay_ms;
  } kCases[] = {
      {nullptr, kEscapeDelayMs},
      {"50", 50},
      {"1000", 1000},
      {"0", 1},
      {"x", kEscapeDelayMs},
      {"50ms", kEscapeDelayMs},
      {"20000", kEscapeDelayMs},
      {"-5", kEscapeDelayMs},
      {"", kEscapeDelayMs},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value == nullptr ? "unset" : c.value);
    FakeTerminal user;
    if (c.value != nullptr) user.variables["ESCDELAY"] = c.value;
    TerminalKeyboard escaping{user, user};
    escaping.start(true);
    user.input.push_back('\033');
    escaping.take_input(pc, true);
    EXPECT_EQ(escaping.wait_limit_ms(), c.delay_ms);
  }
}

// Ctrl-C and Ctrl-Z spelt as sequences give the interrupt and the stop signal; what came
// with them is dropped, as the terminal driver flushes it.
TEST_F(TerminalKeyboardTest, CtrlCAndCtrlZSpeltAsSequencesGiveTheirSignals) {
  const struct {
    const char* bytes;
    int signal_number;
  } kCases[] = {
      {"\033[27;5;99~a", SIGINT},
      {"\033[99;5u\033[A", SIGINT},
      {"\033[27;5;122~b", SIGTSTP},
      {"\033[122;5u", SIGTSTP},
  };
  keyboard.start(true);
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    terminal.signals.clear();
    type(c.bytes);
    EXPECT_EQ(terminal.signals, std::vector<int>{c.signal_number});
    EXPECT_TRUE(keys_read().empty());
  }
  terminal.signals.clear();
  type("\003");  // the plain character too, should the driver ever let it through
  EXPECT_EQ(terminal.signals, std::vector<int>{SIGINT});
}

// A paste's printable characters wait in the buffer as pasted, apart from typed keys; its
// line ends and other keys are left out with one bell. More keys in one read than the
// buffer holds are a paste too.
TEST_F(TerminalKeyboardTest, PastesWaitApartFromTypedKeys) {
  keyboard.start(true);
  type("\033[200~ab\rc\033[A\033[201~x");
  std::string kinds;
  for (; !pc.keys.empty(); pc.keys.pop_front()) {
    kinds += pc.keys.front_is_pasted() ? "p" : "t";
    kinds += static_cast<char>(pc.keys.front().character);
  }
  EXPECT_EQ(kinds, "papbpctx");
  keyboard.take_input(pc, false);  // the buffer read: the bell rings now
  EXPECT_EQ(terminal.rings, 1);
  type(std::string(KeyBuffer::kTypedKeyCapacity + 1, 'z'));
  EXPECT_TRUE(pc.keys.front_is_pasted());
  EXPECT_EQ(pc.keys.size(), KeyBuffer::kTypedKeyCapacity + 1);
  pc.keys.clear();
  type(std::string(KeyBuffer::kTypedKeyCapacity, 'z'));
  EXPECT_FALSE(pc.keys.front_is_pasted());
}

// A typed key that finds the buffer full is lost, with the bell.
TEST_F(TerminalKeyboardTest, AKeyTypedIntoAFullBufferIsLostWithTheBell) {
  keyboard.start(true);
  for (size_t i = 0; i <= KeyBuffer::kTypedKeyCapacity; ++i) type("k");
  EXPECT_EQ(pc.keys.size(), KeyBuffer::kTypedKeyCapacity);
  EXPECT_EQ(terminal.rings, 0);  // the bell waits for the buffer to be read
  pc.keys.clear();
  keyboard.take_input(pc, false);
  EXPECT_EQ(terminal.rings, 1);
}

// What a paste holds beyond what the buffer keeps of it is left out, with the bell.
TEST_F(TerminalKeyboardTest, APasteLongerThanTheBufferLosesTheRestWithTheBell) {
  keyboard.start(true);
  type("\033[200~" + std::string(KeyBuffer::kPastedKeyCapacity, 'p') + "q\033[201~");
  EXPECT_EQ(pc.keys.size(), KeyBuffer::kPastedKeyCapacity);
  std::string kept;
  for (const Key& key : keys_read()) kept += static_cast<char>(key.character);
  EXPECT_EQ(kept, std::string(KeyBuffer::kPastedKeyCapacity, 'p'));
  keyboard.take_input(pc, false);  // the buffer read: the bell rings now
  EXPECT_EQ(terminal.rings, 1);
}

// Outside a UTF-8 locale a high byte is the locale's character (here ISO 8859-1's).
TEST_F(TerminalKeyboardTest, OutsideUtf8HighBytesAreTheLocalesCharacters) {
  keyboard.start(false);
  type("\xE9");
  EXPECT_EQ(pairs(keys_read()), "130/0");  // é in the PC's character set
}

}  // namespace

namespace {

// A screen that stands at (kOriginRow, kOriginColumn) of the window, as a centred one does.
constexpr int kOriginRow = 2;
constexpr int kOriginColumn = 10;
class PlacedScreen : public ScreenCellSource {
 public:
  bool mouse_cell_on_screen(uint32_t x, uint32_t y, uint8_t* row, uint8_t* column) const override {
    if (y <= kOriginRow || x <= kOriginColumn) return false;
    const uint32_t r = y - 1 - kOriginRow;
    const uint32_t c = x - 1 - kOriginColumn;
    if (r >= kScreenRows || c >= kScreenColumns) return false;
    *row = static_cast<uint8_t>(r);
    *column = static_cast<uint8_t>(c);
    return true;
  }
};

// What the keyboard buffer holds: t for a typed key, p for a pasted one (P after a line
// end), then the character; c for a click and its row,column, u and d for wheel notches.
std::string buffer_contents(PcMachine& pc) {
  std::string out;
  for (; !pc.keys.empty(); pc.keys.pop_front()) {
    if (!pc.keys.front_is_mouse()) {
      out += pc.keys.front_follows_line_end() ? "P" : pc.keys.front_is_pasted() ? "p" : "t";
      out += static_cast<char>(pc.keys.front().character);
      continue;
    }
    const MousePress& press = pc.keys.front_mouse();
    switch (press.action) {
      case MouseAction::kClick:
        out += "c" + std::to_string(press.row) + "," + std::to_string(press.column) + " ";
        break;
      case MouseAction::kWheelUp:
        out += "u ";
        break;
      case MouseAction::kWheelDown:
        out += "d ";
        break;
    }
  }
  return out;
}

}  // namespace

// Given where the screen stands, button-press reporting in SGR form goes on with the other
// modes and off with them; KRONDAL_MOUSE=0, a terminal without ANSI addressing, and a
// keyboard not told where the screen is ask for nothing and take no report.
TEST_F(TerminalKeyboardTest, MouseModesGoOnAndOffWithTheOthers) {
  const struct {
    const char* name;
    const char* mouse_variable;  // or null
    const char* cup;
    bool placed;
    bool on;
  } kCases[] = {
      {"xterm", nullptr, "\033[%i%p1%d;%p2%dH", true, true},
      {"KRONDAL_MOUSE=1", "1", "\033[%i%p1%d;%p2%dH", true, true},
      {"KRONDAL_MOUSE empty", "", "\033[%i%p1%d;%p2%dH", true, true},
      {"KRONDAL_MOUSE=0", "0", "\033[%i%p1%d;%p2%dH", true, false},
      {"vt52", nullptr, "\033Y%p1%' '%+%c%p2%' '%+%c", true, false},
      {"no screen given", nullptr, "\033[%i%p1%d;%p2%dH", false, false},
  };
  const PlacedScreen screen;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeTerminal type;
    type.capabilities = {{"cup", c.cup}};
    if (c.mouse_variable != nullptr) type.variables[kMouseVariable] = c.mouse_variable;
    TerminalKeyboard typed{type, type};
    if (c.placed) typed.set_screen_cells(&screen);
    typed.start(true);
    EXPECT_EQ(typed.mouse_on(), c.on);
    EXPECT_EQ(type.sent.find(kMouseModesOn) != std::string::npos, c.on) << type.sent;
    // A report that comes while the mouse is off does nothing.
    const std::string click = "\033[<0;11;3M";
    type.input.assign(click.begin(), click.end());
    typed.take_input(pc, true);
    EXPECT_EQ(pc.keys.size(), c.on ? 1u : 0u);
    pc.keys.clear();
    type.sent.clear();
    typed.stop();
    EXPECT_EQ(type.sent.find(kMouseModesOff) != std::string::npos, c.on) << type.sent;
    EXPECT_EQ(typed.exit_bytes().find(kMouseModesOff) != std::string::npos, c.on);
    type.sent.clear();
    typed.resume();
    EXPECT_EQ(type.sent.find(kMouseModesOn) != std::string::npos, c.on) << type.sent;
  }
}

// A left press on the screen is a click on its cell, a wheel notch over the screen is one
// notch; releases, motion, the other buttons and reports beside the screen put nothing into
// the buffer, and no report rings the bell or reaches it as characters.
TEST_F(TerminalKeyboardTest, MouseReportsBecomeClicksAndWheelNotchesOnTheScreen) {
  const struct {
    const char* bytes;
    const char* buffer;
  } kCases[] = {
      {"\033[<0;11;3M", "c0,0 "},
      {"\033[<0;90;27M", "c24,79 "},
      {"\033[<0;30;10M\033[<0;30;10m", "c7,19 "},
      {"\033[<16;30;10M", "c7,19 "},  // Ctrl with the click
      {"\033[<64;30;10M\033[<65;30;10M\033[<65;1;1M", "u d "},
      {"\033[<1;30;10M\033[<2;30;10M\033[<128;30;10M", ""},
      {"\033[<32;30;10M\033[<35;31;10M", ""},                         // motion
      {"\033[<0;10;3M\033[<0;11;2M\033[<0;91;3M\033[<0;11;28M", ""},  // beside the screen
      {"\033[M +*", "c7,0 "},                                         // X10
      {"\033[M#+*", ""},                                              // its release
      {"\033[Ma+*", "d "},
      {"\033[32;11;3M", "c0,0 "},  // urxvt
      {"\033[35;11;3M", ""},
      {"a\033[<0;11;3Mb", "tac0,0 tb"},
  };
  const PlacedScreen screen;
  keyboard.set_screen_cells(&screen);
  keyboard.start(true);
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    type(c.bytes);
    EXPECT_EQ(buffer_contents(pc), c.buffer);
    EXPECT_EQ(terminal.rings, 0);
  }
  // A wheel spun fast is no paste: the keys typed with it stay typed.
  std::string spin;
  for (size_t i = 0; i < KeyBuffer::kMousePressCapacity; ++i) spin += "\033[<65;30;10M";
  type(spin + "x");
  EXPECT_EQ(buffer_contents(pc).substr(2 * KeyBuffer::kMousePressCapacity), "tx");
}

// A paste's line ends are left out without the bell, and the character after each is
// marked: an entry takes the first line only.
TEST_F(TerminalKeyboardTest, ThePasteAfterALineEndIsMarked) {
  keyboard.start(true);
  type("\033[200~Pat Lee\nJunk\rX\033[201~y");
  EXPECT_EQ(buffer_contents(pc), "pPpaptp pLpepePJpupnpkPXty");
  EXPECT_EQ(terminal.rings, 0);
  type("\033[200~a\r\033[201~\033[200~b\033[201~");
  EXPECT_EQ(buffer_contents(pc), "papb");  // a new paste starts a new first line
}
