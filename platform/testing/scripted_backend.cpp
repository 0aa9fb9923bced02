/*
 * Feeds a program from a fixed list of keys and records the screen at each wait. The push methods
 * append to script_; poll_keys snapshots the machine and then moves one key into pc.keys, with
 * next_key_ marking how far the script has been read. The clock moves only in update_ticks, by
 * tick_step_. pc_reset puts the shared machine and video state back to their initial values and
 * attaches a backend, so it comes before a test sets fields of pc().
 */
#include "platform/testing/scripted_backend.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/bios.h"
#include "platform/keyboard_layout.h"
#include "platform/testing/kit_reset.h"
#include "platform/video_state.h"

namespace {

struct NamedKey {
  const char* name;
  Key key;
};

// Keys without a character carry 0, which is all that tells ShiftTab from Tab: both have the same
// scan code. F2 to F10 count up from kScanF1.
constexpr NamedKey kNamedKeys[] = {
    {"Enter", {13, kScanEnter}},
    {"Esc", {27, kScanEsc}},
    {"Tab", {9, kScanTab}},
    {"ShiftTab", {0, kScanTab}},
    {"Backspace", {8, kScanBackspace}},
    {"Up", {0, kScanUp}},
    {"Down", {0, kScanDown}},
    {"Left", {0, kScanLeft}},
    {"Right", {0, kScanRight}},
    {"Home", {0, kScanHome}},
    {"End", {0, kScanEnd}},
    {"PgUp", {0, kScanPgUp}},
    {"PgDn", {0, kScanPgDn}},
    {"Ins", {0, kScanIns}},
    {"Del", {0, kScanDel}},
    {"F1", {0, kScanF1}},
    {"F2", {0, kScanF1 + 1}},
    {"F3", {0, kScanF1 + 2}},
    {"F4", {0, kScanF1 + 3}},
    {"F5", {0, kScanF1 + 4}},
    {"F6", {0, kScanF1 + 5}},
    {"F7", {0, kScanF1 + 6}},
    {"F8", {0, kScanF1 + 7}},
    {"F9", {0, kScanF1 + 8}},
    {"F10", {0, kScanF1 + 9}},
};

}  // namespace

// Clips instead of failing: a row off the screen gives an empty string, and with 80 columns
// text(0, 78, 5) gives two characters.
std::string Snapshot::text(int row, int column, int length) const {
  std::string result;
  if (row < 0 || row >= kScreenRows) return result;
  const int begin = std::max(column, 0);
  const int end = std::min(column + length, kScreenColumns);
  for (int c = begin; c < end; ++c) result.push_back(static_cast<char>(cells[row][c].character));
  return result;
}

void ScriptedBackend::push_key(uint8_t character, uint8_t scan_code) {
  script_.push_back(Key{character, scan_code});
}

void ScriptedBackend::push_text(const std::string& text) {
  for (char c : text) {
    const auto character = static_cast<uint8_t>(c);
    push_key(character, keyboard_scan_code(character));
  }
}

void ScriptedBackend::push_named(const std::string& name) {
  for (const NamedKey& named : kNamedKeys) {
    if (name == named.name) {
      script_.push_back(named.key);
      return;
    }
  }
  fprintf(stderr, "scripted backend: no key is named \"%s\"\n", name.c_str());
  std::abort();
}

Snapshot ScriptedBackend::take_snapshot(const PcMachine& pc) {
  Snapshot snapshot;
  // The remainder keeps the index inside pc.video even if a test sets a page number beyond the
  // last.
  const uint8_t page = pc.active_page % kDisplayPages;
  std::copy(&pc.video[page][0][0], &pc.video[page][0][0] + kScreenRows * kScreenColumns,
            &snapshot.cells[0][0]);
  snapshot.cursor_row = pc.cursor[page].row;
  snapshot.cursor_column = pc.cursor[page].column;
  snapshot.cursor_visible = (pc.cursor_start & kCursorHiddenMask) == 0;
  snapshot.cursor_target = pc.cursor_target;
  snapshot.beeps = beeps_;
  // The vector may move its elements here, so a reference to an earlier snapshot does not outlast
  // this call.
  snapshots_.push_back(snapshot);
  return snapshot;
}

void ScriptedBackend::poll_keys(PcMachine& pc, bool wait) {
  // A buffered key returns first, so keys typed ahead are read before the script's next one.
  if (!wait || !pc.keys.empty()) return;
  // Taken before the key is handed over, so snapshot n shows the screen that script key n answers,
  // unless the test takes snapshots itself.
  take_snapshot(pc);
  if (next_key_ >= script_.size()) {
    fprintf(stderr, "scripted backend: the program waits for a key after the last one\n");
    std::exit(kScriptExhaustedStatus);
  }
  pc.keys.push_back(script_[next_key_++]);
}

void ScriptedBackend::update_ticks(PcMachine& pc) {
  // Wraps at midnight: 3 ticks before it, a step of 7 leaves the clock at 4.
  pc.ticks = (pc.ticks + tick_step_) % kTicksPerDay;
}

void ScriptedBackend::present(PcMachine& pc) {
  (void)pc;
  ++presents_;
}

// Nothing here empties the backend's own script, snapshots or counts, so a backend attached again
// goes on from where it was.
void pc_reset(Backend* backend) {
  kit_reset();
  pc() = PcMachine{};
  video_state = VideoState{};
  pc_attach(backend);
}
