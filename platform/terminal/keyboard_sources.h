// What the terminal keyboard (platform/terminal/terminal_keyboard.h) reads and asks: the
// seam between it and the real terminal, so that a test can hand it bytes, a terminal
// type's strings and a clock of its own. CursesKeyboardSources is the real one.
//
// Conventions:
//  1. KeyByteSource gives the bytes the terminal sent, as they are waiting (it never blocks),
//     and the time of a monotonic clock in milliseconds.
//  2. KeyCapabilitySource answers what the terminal type, the user and the locale say, and
//     carries the little the keyboard sends back: mode strings, the bell, the signals of the
//     interrupt and stop keys.
#ifndef KRONDAL_PLATFORM_TERMINAL_KEYBOARD_SOURCES_H_
#define KRONDAL_PLATFORM_TERMINAL_KEYBOARD_SOURCES_H_

#include <cstddef>
#include <cstdint>

#include "platform/terminal/key_decoder.h"

class KeyByteSource {
 public:
  // What next_byte() gives besides a byte.
  static constexpr int kNothingWaiting = -1;
  static constexpr int kResized = -2;  // the terminal's size changed (nothing was read)

  virtual ~KeyByteSource() = default;
  // Right after a poll found input: reads up to `size` waiting bytes in one read, and
  // returns how many (0 after an interruption or at the end of the input).
  virtual size_t read_waiting(uint8_t* bytes, size_t size) = 0;
  // One byte that is waiting, kResized, or kNothingWaiting.
  virtual int next_byte() = 0;
  // True once for each resize signalled since the last call (when in doubt, true).
  virtual bool resize_signalled() = 0;
  virtual int64_t now_ms() = 0;
};

class KeyCapabilitySource {
 public:
  virtual ~KeyCapabilitySource() = default;
  // The terminal type's string capability `name` (terminfo's name), or null.
  virtual const char* capability(const char* name) = 0;
  // The environment variable, or null.
  virtual const char* environment(const char* name) = 0;
  // The locale's characters outside a UTF-8 locale.
  virtual NarrowCharacter narrow_characters() = 0;
  // Writes bytes to the terminal at once; send_capability pads a capability's string as the
  // terminal type asks.
  virtual void send(const char* bytes) = 0;
  virtual void send_capability(const char* value) = 0;
  virtual void ring() = 0;
  // Sends the signal to the terminal's foreground processes, as the terminal driver does.
  virtual void signal(int signal_number) = 0;
};

// Where the 80x25 screen stands in the terminal's window, for mouse reports: the backend's
// answer (platform/terminal/terminal_backend.h).
class ScreenCellSource {
 public:
  virtual ~ScreenCellSource() = default;
  // The screen cell under a mouse report at window column x and row y (counted from 1, as
  // terminals count them); false when the report falls outside the screen, or while no
  // screen is shown.
  virtual bool mouse_cell_on_screen(uint32_t x, uint32_t y, uint8_t* row,
                                    uint8_t* column) const = 0;
};

// The real terminal: standard input (read after a poll, the rest through curses, which also
// reports resizes), terminfo, the environment, the C library's locale, standard output.
// Only while curses is started.
class CursesKeyboardSources : public KeyByteSource, public KeyCapabilitySource {
 public:
  size_t read_waiting(uint8_t* bytes, size_t size) override;
  int next_byte() override;
  bool resize_signalled() override;
  int64_t now_ms() override;

  const char* capability(const char* name) override;
  const char* environment(const char* name) override;
  NarrowCharacter narrow_characters() override;
  void send(const char* bytes) override;
  void send_capability(const char* value) override;
  void ring() override;
  void signal(int signal_number) override;
};

#endif  // KRONDAL_PLATFORM_TERMINAL_KEYBOARD_SOURCES_H_
