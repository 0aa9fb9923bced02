// A backend for tests: keys come from a script, the clock moves when the program reads
// it, and every screen the program waited on is kept as a snapshot to look at.
//
// Keys of the script arrive one at a time, each when the program waits for a key and
// none is buffered (a poll that does not wait brings none). A key "typed ahead", while
// the program was busy, is put straight into pc().keys by the test. Every mode, adapter,
// cursor and mouse vector is set by the test through the fields of pc().
#ifndef KRONDAL_PLATFORM_TESTING_SCRIPTED_BACKEND_H_
#define KRONDAL_PLATFORM_TESTING_SCRIPTED_BACKEND_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc.h"

// The screen as it stood at one moment: the active page's cells and the cursor.
struct Snapshot {
  Cell cells[kScreenRows][kScreenColumns];
  int cursor_row;
  int cursor_column;
  bool cursor_visible;
  CursorTarget cursor_target;  // where the hidden cursor rests, as the kit recorded it
  int beeps;                   // beeps sounded so far

  // The characters of screen row `row`, columns `column` to `column + length - 1`.
  std::string text(int row, int column = 0, int length = kScreenColumns) const;
  uint8_t attribute(int row, int column) const { return cells[row][column].attribute; }
};

// Exit status of a program that waits for a key after the script ran out (a line on
// standard error says so): a test that forgot a key ends instead of hanging.
constexpr int kScriptExhaustedStatus = 99;

class ScriptedBackend : public Backend {
 public:
  // Keys the program reads, in order.
  void push_key(uint8_t character, uint8_t scan_code);
  // Each character with the scan code of its key on a PC keyboard.
  void push_text(const std::string& text);
  // Named keys (an unknown name aborts the test program): "Enter", "Esc", "Tab", "ShiftTab",
  // "Backspace", "Up", "Down", "Left", "Right", "Home", "End", "PgUp", "PgDn", "Ins", "Del", "F1"
  // to "F10".
  void push_named(const std::string& name);

  // Ticks added to the clock at each update (the program reading it); default 1. With 0
  // the clock stands still and wait_ticks never returns.
  void set_tick_step(uint32_t step) { tick_step_ = step; }

  // A snapshot is taken each time the program waits for a key while none is buffered,
  // and whenever take_snapshot is called.
  const std::vector<Snapshot>& snapshots() const { return snapshots_; }
  Snapshot take_snapshot(const PcMachine& pc);
  int beeps() const { return beeps_; }
  int presents() const { return presents_; }

  void poll_keys(PcMachine& pc, bool wait) override;
  void update_ticks(PcMachine& pc) override;
  void present(PcMachine& pc) override;
  void beep() override { ++beeps_; }
  void release() override {}

 private:
  std::vector<Key> script_;
  size_t next_key_ = 0;
  uint32_t tick_step_ = 1;
  std::vector<Snapshot> snapshots_;
  int beeps_ = 0;
  int presents_ = 0;
};

// Resets the machine to a colour PC in mode 3 with a blank screen, no mouse driver and
// an empty keyboard buffer, clears the video state, resets the kit (every window and menu
// destroyed, no key table, page 0, kit_errno 0), and attaches `backend` (may be null).
void pc_reset(Backend* backend);

#endif  // KRONDAL_PLATFORM_TESTING_SCRIPTED_BACKEND_H_
