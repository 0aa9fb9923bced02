// The backend that shows the PC on the real terminal the program runs in, through ncursesw,
// and feeds it the keys typed there and the time of day.
//
// Conventions:
//  1. probe() comes first, before anything is drawn. It only looks (is there a terminal, what
//     type, how big, colours, mouse) and fills in the machine's video mode, equipment word,
//     mouse vector and clock; the terminal is left untouched, so a program that finds the
//     mode unusable can print its message and end without a trace on the screen. The size
//     is the window's (TIOCGWINSZ), never LINES or COLUMNS from the environment.
//  2. Curses starts on the first present() (or poll_keys()), in the full-screen mode of the
//     terminal. Only then are the signal handlers installed (platform/terminal/signals.h).
//  3. The terminal's own keys for the interrupt and the stop (Ctrl-C and Ctrl-Z) work as in
//     any full-screen program; the quit key is switched off, so no other key changes meaning.
//  4. A signal that ends the program ends it as a report does: the terminal is given back,
//     nothing else is closed or written, and the exit status is 128 + the signal number.
//     A stop gives the terminal back while the program is stopped and redraws the screen
//     when it goes on. Both are noticed while waiting for a key, while the clock is read
//     (busy waits), and at each present(). A crash signal resets the terminal from its
//     handler and the program dies of it.
//  5. release() gives the terminal back as it was found: modes, cursor, the normal screen.
//     It may be called any number of times; a present() after it takes the screen again.
//  6. The cells of the active page are drawn as glyphs of the PC character set (in a UTF-8
//     locale, or C.UTF-8 when the environment names a UTF-8 locale the system lacks; other
//     locales get plain ASCII stand-ins). Only the cells that changed since the last
//     present() are handed to curses. With NO_COLOR set and not empty no colour is sent:
//     the cells look as on a monochrome display (platform/terminal/colours.h); the video
//     mode that probe() reports stays the terminal's.
//  7. While the PC's cursor is hidden, the terminal's cursor (hidden too) rests on the place
//     the kit recorded in pc.cursor_target when it is on the active page (the first cell of
//     the item under the bar of the menu being read, or the current window's cursor: the
//     next cell of an entry), so that screen readers follow the bar.
//  8. A window larger than 80x25 shows the screen centred, the rest blank; a window that
//     became smaller while the program ran shows only the size notice (platform/terminal/
//     screen_layout.h, size_notice.h), with the hidden cursor at its start. After a resize
//     (a burst of them) the window is drawn anew once, when the resizes have stopped
//     (platform/terminal/resize_settling.h); every cell is sent once. From the resize until
//     the screen stands whole again, keys go into the keyboard buffer as usual, but
//     poll_keys() with wait does not return: what they do waits until the screen shows.
//  9. Mouse reports are taken relative to where the 80x25 screen stands in the window
//     (screen_place(), told to the keyboard's ReportCells before each read, platform/
//     terminal/report_cells.h); the keyboard asks for them (platform/terminal/
//     terminal_keyboard.h, convention 8).
#ifndef KRONDAL_PLATFORM_TERMINAL_TERMINAL_BACKEND_H_
#define KRONDAL_PLATFORM_TERMINAL_TERMINAL_BACKEND_H_

#include <termios.h>

#include <cstdint>
#include <string>

#include "platform/pc.h"
#include "platform/terminal/report_cells.h"
#include "platform/terminal/resize_settling.h"
#include "platform/terminal/screen_layout.h"
#include "platform/terminal/terminal_facts.h"
#include "platform/terminal/terminal_keyboard.h"

// Video modes that probe() reports.
constexpr uint8_t kModeColourText = 3;      // a colour terminal of at least 80x25
constexpr uint8_t kModeMonochromeText = 7;  // a terminal without colours, at least 80x25
constexpr uint8_t kModeNarrowText = 1;      // a terminal smaller than 80x25 (a 40-column mode)
constexpr uint8_t kModeNoTerminal = 4;      // standard input or output is not a terminal, the
                                            // terminal type is unknown, or it cannot place
                                            // the cursor (a graphics mode: no text screen)

// The pretend mouse driver that probe() installs when the terminal can report a mouse: its
// INT 33h entry point and the first byte there (a short jump, anything but an IRET).
constexpr uint16_t kMouseDriverSegment = 0xC800;
constexpr uint16_t kMouseDriverOffset = 0x0100;
constexpr uint8_t kMouseDriverEntryByte = 0xEB;

struct screen;  // the curses terminal (SCREEN)

class TerminalBackend : public Backend {
 public:
  TerminalBackend() = default;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;
  ~TerminalBackend() override;

  // Fills in pc.video_mode and pc.columns (one of the kMode constants above), the video bits
  // of pc.equipment (monochrome for mode 7, 80-column colour otherwise), the mouse vector
  // (kMouseDriver... when the terminal type has a mouse key or the console mouse daemon's
  // socket /dev/gpmctl exists, offset 0 otherwise) and pc.ticks. Writes nothing anywhere.
  void probe(PcMachine& pc);
  // After a probe() that found the terminal unusable, writes why as one line to standard
  // error (see refusal_reason); otherwise writes nothing.
  void explain_refusal() const;

  // Moves the keys typed so far into pc.keys as BIOS (character, scan code) pairs. With
  // wait, blocks until there is at least one; a resize is redrawn meanwhile. Ends the
  // program (status 128 + the signal) on a pending signal, and on a terminal that hung up.
  void poll_keys(PcMachine& pc, bool wait) override;
  // pc.ticks from the local time of day; takes the keys typed meanwhile into pc.keys (as
  // the keyboard interrupt does during a busy wait); ends the program on a pending signal.
  void update_ticks(PcMachine& pc) override;
  // Draws the active page and places the cursor in its shape; curses sends only the cells
  // that changed since the last present().
  void present(PcMachine& pc) override;
  // The terminal bell; the bells of one burst of input ring once, when it is over.
  void beep() override;
  // Leaves the full-screen mode and puts the terminal's modes and the previous signal
  // handlers back. Idempotent.
  void release() override;

 private:
  enum class State { kIdle, kActive, kReleased, kFailed };

  // Starts curses (or takes the screen back after release); false when it cannot.
  bool start();
  // Where the screen stands in the window now: at the layout's offset while full-screen
  // mode is on and the window holds the screen.
  ScreenPlace screen_place() const;
  // The line modes of full-screen mode: curses' raw mode with the interrupt and stop keys
  // giving their signals again and the quit key off.
  void take_keyboard_signals();
  // Hands curses the cells that differ from what it was last handed (every cell after a
  // start or a clear), at the layout's offset, and places the cursor.
  void draw(const PcMachine& pc);
  // Row `row` of draw: the cells of `cells` not handed yet.
  void draw_row(int row, const Cell* cells, int depth);
  // Hands curses, in one call, the run of cells from `start` that share its attribute and
  // were not handed yet; returns the column after the run.
  int draw_run(int row, int start, const Cell* cells, int depth);
  // draw(), or the size notice when the screen does not fit.
  void draw_window(const PcMachine& pc);
  // Curses was handed `cell` at (row, column) and still holds it.
  bool handed_already(int row, int column, const Cell& cell) const;
  void place_cursor(const PcMachine& pc);
  // Draws every cell anew on a cleared terminal and shows it.
  void redraw_all();
  // Brings curses to the window's present size and lays the screen out for it; true when
  // the size is not the one laid out before.
  bool take_window_size();
  // Writes the size notice into the erased window and rests the hidden cursor on it.
  void draw_size_notice();
  // Once a burst of resizes has stopped: lays the screen out for the window's size, and
  // draws and shows the window once.
  void settle_resize(const PcMachine& pc, int64_t now_ms);
  // True while the keys in the buffer must wait: a resize is being settled, or the notice
  // stands.
  bool holding_keys() const { return resize_.pending() || !layout_.fits; }
  // How long a wait for input may last before the keyboard or the resize needs a look.
  int wait_limit_ms();
  // Gives the terminal back, stops the process until it is continued, and takes the
  // terminal back with the screen redrawn.
  void suspend();
  // Reads what the terminal sent; pushes keys onto pc.keys (platform/terminal/
  // terminal_keyboard.h). Returns once nothing more is there. bytes_waiting: a poll has
  // just found standard input readable.
  void drain_input(PcMachine& pc, bool bytes_waiting);
  // Ends the program when an end signal is pending (after giving the terminal back),
  // suspends it after a stop, and takes the terminal back after a continue from outside.
  // True when the shell had the terminal meanwhile (after a stop or a continue).
  bool end_on_signal();
  [[noreturn]] void end_program(int status);

  State state_ = State::kIdle;
  struct screen* screen_ = nullptr;
  int colour_depth_ = 0;  // 0 no colours, 8 or 16
  int first_pair_ = 0;    // the colour pair of light grey on black
  bool utf8_ = false;
  TerminalFacts facts_;
  struct termios shell_modes_ = {};  // the line modes found, for the crash reset
  std::string exit_bytes_;           // what leaves full-screen mode, for the crash reset
  // What curses was last handed, cell by cell, and in which colour depth.
  Cell handed_[kScreenRows][kScreenColumns];
  bool handed_valid_ = false;
  int handed_depth_ = -1;
  int cursor_visibility_ = 1;   // the cursor's curses visibility as last drawn
  bool refresh_due_ = false;    // taken back from the shell, nothing shown since
  PcMachine* shown_ = nullptr;  // the machine last presented, for redrawing after a stop
  CursesKeyboardSources keyboard_sources_;
  ReportCells report_cells_;  // before the keyboard, which holds it
  TerminalKeyboard keyboard_{keyboard_sources_, keyboard_sources_};

  // Where the screen stands in the window as last drawn, and the resize being settled.
  ScreenLayout layout_ = lay_out_screen(kScreenRows, kScreenColumns);
  ResizeSettling resize_;
};

#endif  // KRONDAL_PLATFORM_TERMINAL_TERMINAL_BACKEND_H_
