// The keyboard side of the terminal backend: reads the bytes that the terminal sends,
// decodes them (platform/terminal/key_decoder.h) with the terminal type's own key strings
// first, and puts BIOS pairs (platform/terminal/key_pairs.h) into the machine's keyboard
// buffer; rings the bell for keys that have none, and for the kit's refusals. What it reads
// and asks of the terminal goes through platform/terminal/keyboard_sources.h.
//
// Conventions:
//  1. Curses only carries the bytes: its own key decoding is off (stdscr's keypad flag is
//     off), so it never takes a sequence apart. The terminal's keypad is switched to
//     application mode (smkx) here; curses switches it back (rmkx) at each end.
//  2. A terminal type without a string for that (the linux console, VT220) but with ANSI
//     cursor addressing gets DEC's, Esc = here and Esc > from stop() (and exit_bytes(), for
//     an emergency reset).
//  3. A key without a BIOS pair, an unknown sequence, and every beep() are one bell; bells
//     asked for within one burst of input (keys arriving closer together than kBellQuietMs,
//     as a paste does) ring once, when the input has been quiet that long.
//  4. Ctrl-C and Ctrl-Z that arrive as sequences (xterm's modifyOtherKeys Esc [ 27 ; 5 ; 99 ~,
//     Esc [ 99 ; 5 u, ...) send the interrupt and the stop signal to the terminal's
//     foreground processes, as the terminal driver does for the plain characters; the rest
//     of that input is dropped, as the driver flushes it.
//  5. Bracketed paste is switched on with the keypad mode (on a terminal with ANSI cursor
//     addressing) and off by stop() and exit_bytes(). A paste's printable characters go into
//     the keyboard buffer as pasted (platform/pc.h), the first after each line end marked as
//     such (an entry takes only the first line); the line ends are left out, tabs and other
//     keys too, those with the bell. More keys in one take_input than the buffer holds
//     are a paste too (a terminal that does not bracket pastes). A typed key that finds the
//     buffer full is lost, with the bell.
//  6. The Esc delay is the decoder's, or ESCDELAY's milliseconds when it is set (0 to 10000).
//  7. The terminal type's key strings are those of kTerminfoKeys and kTerminfoKeyStems
//     (platform/terminal/key_sequences.h), read at start().
//  8. The mouse: given where the screen stands (set_screen_cells), on a terminal with ANSI
//     cursor addressing, and unless KRONDAL_MOUSE is 0, button-press reporting in SGR form is
//     switched on with the keypad mode (kMouseModesOn: no motion or drag modes) and off
//     with it (kMouseModesOff, in exit_bytes() too). A press of the left button on a cell
//     of the screen and a notch of the wheel over it go into the keyboard buffer as mouse
//     presses (platform/pc.h), in their place among the keys; releases, motion, the other
//     buttons, reports outside the screen and every report while the mouse is off do
//     nothing, and no report rings the bell.
#ifndef KRONDAL_PLATFORM_TERMINAL_TERMINAL_KEYBOARD_H_
#define KRONDAL_PLATFORM_TERMINAL_TERMINAL_KEYBOARD_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/keyboard_sources.h"

// How long the input stays quiet before a bell asked for rings.
constexpr int kBellQuietMs = 25;
// How long a paste whose closing bracket never came lasts after its last byte.
constexpr int64_t kPasteQuietEndMs = 1000;
// The interrupt and stop characters of full-screen mode (Ctrl-C and Ctrl-Z): the terminal
// driver's, and those that the keyboard takes as them when a terminal spells them as
// sequences.
constexpr uint8_t kInterruptCharacter = 0x03;
constexpr uint8_t kStopCharacter = 0x1A;
// Mouse reporting (convention 8): xterm's button-press mode 1000 in the SGR form 1006.
constexpr const char kMouseModesOn[] = "\033[?1000h\033[?1006h";
constexpr const char kMouseModesOff[] = "\033[?1006l\033[?1000l";
// The environment variable whose value 0 leaves the mouse off.
constexpr const char kMouseVariable[] = "KRONDAL_MOUSE";

class TerminalKeyboard {
 public:
  // The sources must outlive the keyboard.
  TerminalKeyboard(KeyByteSource& bytes, KeyCapabilitySource& capabilities)
      : bytes_(bytes), capabilities_(capabilities) {}
  TerminalKeyboard(const TerminalKeyboard&) = delete;
  TerminalKeyboard& operator=(const TerminalKeyboard&) = delete;

  // Where the screen stands, for mouse reports (convention 8); before start(). Without it
  // the mouse stays off. `cells` must outlive the keyboard.
  void set_screen_cells(const ScreenCellSource* cells) { screen_cells_ = cells; }
  // Right after curses started on the terminal: keypad mode on (convention 1 and 2), the
  // terminal type's key strings read, utf8 as the locale's character set is.
  void start(bool utf8);
  // True while mouse reporting is asked for (convention 8).
  bool mouse_on() const { return mouse_; }
  // After curses took the terminal back (after an end or a stop): keypad mode on again.
  void resume();
  // Right before curses gives the terminal back: keypad mode off where curses does not know
  // how (convention 2).
  void stop();
  // What stop() writes, for a reset from a signal handler.
  std::string exit_bytes() const;

  // Reads every byte that is there and puts the keys it completes into pc.keys. True when
  // the terminal's size changed meanwhile (the screen must be drawn anew). With
  // bytes_waiting (a poll of standard input has just found it readable), what is waiting is
  // taken in one read; curses is then asked for the rest only when more may be there or a
  // resize was signalled (platform/terminal/signals.h).
  bool take_input(PcMachine& pc, bool bytes_waiting);
  // A bell, rung once the input is quiet (convention 3).
  void beep() { bell_wanted_ = true; }
  // How long a wait for input may last before take_input must run again (to end a lone Esc,
  // or to ring a bell); -1 when nothing falls due.
  int wait_limit_ms() const;

 private:
  void ring_when_quiet(const PcMachine& pc, int64_t now_ms);
  // Puts one decoded key into pc.keys (convention 4 and 5); false after a signal.
  bool deliver(PcMachine& pc, const TerminalKey& key);
  // A pasted key (convention 5).
  void deliver_pasted(PcMachine& pc, bool paired, const Key& pair);
  // A mouse report (convention 8).
  void deliver_mouse(PcMachine& pc, const TerminalKey& key);
  bool mouse_wanted() const;
  void note_input(int64_t now_ms);
  bool ansi_terminal() const;
  int escape_delay_from_environment() const;
  void add_terminal_keys();
  // Reads the bytes waiting on standard input at once; only when a poll found some, as the
  // read would block otherwise. True when more may be waiting (the read filled its buffer,
  // or found nothing).
  bool read_waiting(int64_t now_ms);

  void transmit();

  KeyByteSource& bytes_;
  KeyCapabilitySource& capabilities_;
  bool started_ = false;
  bool dec_keypad_ = false;  // convention 2
  bool bracketed_paste_ = false;
  bool in_paste_ = false;
  bool paste_line_ended_ = false;  // a line end of the paste came: the next character is marked
  bool mouse_ = false;
  const ScreenCellSource* screen_cells_ = nullptr;
  KeyDecoder decoder_;
  std::vector<TerminalKey> decoded_;
  bool bell_wanted_ = false;
  int64_t last_input_ms_ = 0;
};

#endif  // KRONDAL_PLATFORM_TERMINAL_TERMINAL_KEYBOARD_H_
