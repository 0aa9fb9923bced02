// terminal_check: a look at the terminal backend on its own, without the kit. It shows all
// 256 characters of the PC set in a 16 x 16 block (row 1 + high nibble, column 4 + low
// nibble), a row of attribute samples (row 18), and the BIOS pair of every key typed: row 20
// counts the keys and shows the last pair ("key 3: 027/001"), row 21 the pairs before it.
// What the terminal sends without a pair (an unknown sequence, a character outside the PC
// set) shows nothing and rings the bell, as in any program on this backend.
// Row 0 names the video mode and whether a mouse driver was found; the last cell of the
// screen holds a double-line corner. Some keys do more:
//   F10  ends the program normally (status 0);
//   F9   rings the bell;
//   F8   hides the cursor (start line 0x30), and shows it again;
//   F7   gives the terminal back, writes "released" on standard error and ends (status 3),
//        as a program's error report does;
//   w    busy-waits 18 clock ticks (about a second) without reading the keyboard, with
//        "waiting" on row 23 meanwhile; W does the same for ten minutes.
// When the terminal is not usable it writes "not a text mode: N" with the mode found and
// ends with status 13, leaving the screen alone.
#include <cstdio>
#include <cstring>

#include "platform/pc.h"
#include "platform/terminal/terminal_backend.h"

namespace {

constexpr int kGlyphRow = 1;
constexpr int kGlyphColumn = 4;
constexpr int kSampleRow = 18;
constexpr int kLastKeyRow = 20;
constexpr int kKeyHistoryRow = 21;
constexpr int kStatusRow = 23;
constexpr int kCursorRow = 22;
constexpr int kCursorColumn = 10;
constexpr uint8_t kNormal = 7;
constexpr uint8_t kSampleAttributes[] = {0x07, 0x70, 0x0F, 0x1E, 0x4F, 0x01, 0x8A};
constexpr int kSampleWidth = 4;
constexpr int kSampleGap = 2;
constexpr uint32_t kShortWaitTicks = 18;
constexpr uint32_t kLongWaitTicks = 18 * 600;
constexpr int kReleasedStatus = 3;
constexpr int kNotTextStatus = 13;
constexpr uint8_t kHideCursorBits = 0x30;
constexpr uint8_t kLowerRightCorner = 0xBC;

constexpr uint8_t kScanF7 = 65;
constexpr uint8_t kScanF8 = 66;
constexpr uint8_t kScanF9 = 67;
constexpr uint8_t kScanF10 = 68;

PcMachine machine;

void put_text(int row, int column, const char* text, uint8_t attribute = kNormal) {
  for (int i = 0; text[i] != '\0' && column + i < kScreenColumns; ++i) {
    machine.video[0][row][column + i] = {static_cast<uint8_t>(text[i]), attribute};
  }
}

void clear_row(int row) {
  for (Cell& cell : machine.video[0][row]) cell = Cell{};
}

void draw_chart() {
  char title[kScreenColumns];
  std::snprintf(title, sizeof(title), "terminal check: mode %u, mouse %s; F10 ends",
                machine.video_mode, machine.mouse_vector_offset != 0 ? "yes" : "no");
  put_text(0, 0, title);
  for (int byte = 0; byte < 256; ++byte) {
    machine.video[0][kGlyphRow + byte / 16][kGlyphColumn + byte % 16] = {static_cast<uint8_t>(byte),
                                                                         kNormal};
  }
  int column = 0;
  for (uint8_t attribute : kSampleAttributes) {
    for (int i = 0; i < kSampleWidth; ++i)
      machine.video[0][kSampleRow][column + i] = {'X', attribute};
    column += kSampleWidth + kSampleGap;
  }
  // The lower right cell, which a terminal cannot write without care.
  machine.video[0][kScreenRows - 1][kScreenColumns - 1] = {kLowerRightCorner, kNormal};
  machine.cursor[0] = {kCursorRow, kCursorColumn};
}

void show_key(const Key& key, int count, char* history) {
  char text[16];
  std::snprintf(text, sizeof(text), "%03u/%03u", key.character, key.scan_code);
  char last[32];
  std::snprintf(last, sizeof(last), "key %d: %s", count, text);
  clear_row(kLastKeyRow);
  put_text(kLastKeyRow, 0, last);
  // The history row keeps the newest pairs that fit, oldest first.
  const size_t entry = std::strlen(text) + 1;
  size_t used = std::strlen(history);
  if (used + entry >= kScreenColumns) {
    std::memmove(history, history + entry, used - entry + 1);
    used -= entry;
  }
  std::snprintf(history + used, kScreenColumns - used, "%s ", text);
  clear_row(kKeyHistoryRow);
  put_text(kKeyHistoryRow, 0, history);
}

void busy_wait(TerminalBackend& backend, uint32_t ticks) {
  put_text(kStatusRow, 0, "waiting");
  backend.present(machine);
  backend.update_ticks(machine);
  const uint32_t start = machine.ticks;
  for (;;) {
    backend.update_ticks(machine);
    const uint32_t passed = (machine.ticks + kTicksPerDay - start) % kTicksPerDay;
    if (passed >= ticks) break;
  }
  clear_row(kStatusRow);
}

}  // namespace

int main() {
  TerminalBackend backend;
  backend.probe(machine);
  if (machine.video_mode != kModeColourText && machine.video_mode != kModeMonochromeText) {
    std::printf("not a text mode: %u\n", machine.video_mode);
    return kNotTextStatus;
  }
  draw_chart();
  char history[kScreenColumns + 1] = "";
  int count = 0;
  for (;;) {
    backend.present(machine);
    backend.poll_keys(machine, true);
    while (!machine.keys.empty()) {
      const Key key = machine.keys.front();
      machine.keys.pop_front();
      show_key(key, ++count, history);
      if (key.character != 0) {
        if (key.character == 'w') busy_wait(backend, kShortWaitTicks);
        if (key.character == 'W') busy_wait(backend, kLongWaitTicks);
        continue;
      }
      switch (key.scan_code) {
        case kScanF10:
          backend.present(machine);
          backend.release();
          return 0;
        case kScanF9:
          backend.beep();
          break;
        case kScanF8:
          machine.cursor_start ^= kHideCursorBits;
          break;
        case kScanF7:
          backend.release();
          std::fputs("released", stderr);
          return kReleasedStatus;
        default:
          break;
      }
    }
  }
}
