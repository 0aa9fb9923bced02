// The PC the program runs on: text video memory, the BIOS data it reads, the keyboard
// buffer, and the backend that shows the screen and delivers keys and clock ticks.
//
// Conventions:
//  1. There is one machine, pc(). Everything above it (the BIOS services, the kit) reads
//     and writes it; a backend (the terminal, or a script in tests) feeds it and shows it.
//  2. A backend is attached with pc_attach before the program starts; the machine does
//     not own it.
//  3. Characters are bytes of the PC character set (code page 437).
#ifndef KRONDAL_PLATFORM_PC_H_
#define KRONDAL_PLATFORM_PC_H_

#include <cstdint>
#include <deque>

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;
constexpr int kDisplayPages = 8;

// Equipment word bits 4 and 5: the video mode at power-up; both set is 80x25 monochrome.
constexpr uint16_t kEquipmentVideoMask = 0x30;
constexpr uint16_t kEquipmentMonochrome = 0x30;
constexpr uint16_t kEquipmentColour80 = 0x20;

constexpr uint8_t kIretOpcode = 0xCF;

struct Cell {
  uint8_t character = ' ';
  uint8_t attribute = 7;
};

struct Key {
  uint8_t character;
  uint8_t scan_code;
};

struct CursorPosition {
  uint8_t row = 0;
  uint8_t column = 0;
};

// Where the cursor rests while it is hidden: the cell of display page `page` that a
// reader's eye belongs on, as the kit records it (platform/cursor_target.h); `set` is false
// when there is none.
struct CursorTarget {
  bool set = false;
  uint8_t page = 0;
  uint8_t row = 0;
  uint8_t column = 0;
};

class Backend;

struct PcMachine {
  // INT 10h state.
  uint8_t video_mode = 3;  // as the BIOS reports it (bit 7 may be set)
  uint8_t columns = 80;
  uint8_t active_page = 0;
  CursorPosition cursor[kDisplayPages];
  uint8_t cursor_start = 6;  // scan lines as INT 10h function 03h reports them
  uint8_t cursor_end = 7;
  Cell video[kDisplayPages][kScreenRows][kScreenColumns];
  // Not the BIOS's: where the hidden cursor rests, kept by the kit, shown by the backend.
  CursorTarget cursor_target;
  // INT 11h.
  uint16_t equipment = kEquipmentColour80;
  // The BIOS tick count at 0040:006C (about 18.2 a second, back to 0 at midnight).
  uint32_t ticks = 0;
  // The INT 33h vector at 0000:00CC and the byte it points at.
  uint16_t mouse_vector_offset = 0;
  uint16_t mouse_vector_segment = 0;
  uint8_t mouse_vector_target = kIretOpcode;
  // INT 16h keyboard buffer.
  std::deque<Key> keys;
  // Set whenever video memory or the cursor changed since the backend last showed them.
  bool screen_dirty = true;

  Backend* backend = nullptr;
};

// Ticks in one day: the count goes back to 0 when it reaches this.
constexpr uint32_t kTicksPerDay = 0x1800B0;

// What shows the machine and feeds it.
class Backend {
 public:
  virtual ~Backend() = default;
  // Moves keys that have arrived into pc.keys; when wait is true, returns only once
  // pc.keys holds at least one key (a backend that can deliver none ends the program).
  virtual void poll_keys(PcMachine& pc, bool wait) = 0;
  // Brings pc.ticks up to date; may also move keys that have arrived into pc.keys.
  virtual void update_ticks(PcMachine& pc) = 0;
  // Shows the active page and the cursor.
  virtual void present(PcMachine& pc) = 0;
  virtual void beep() = 0;
  // Gives the real terminal back as it was found; called before the program writes a
  // report and ends. Safe to call more than once.
  virtual void release() = 0;
};

PcMachine& pc();
void pc_attach(Backend* backend);

// Shows what changed (when something did) through the backend.
void pc_present();
// Sounds the bell.
void pc_beep();
// Gives the terminal back before the program ends (see Backend::release).
void pc_release();

#endif  // KRONDAL_PLATFORM_PC_H_
