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

#include <cstddef>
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

// A mouse press, as the backend reports it: the left button pressed on a cell of the 80x25
// screen, or one notch of the wheel. No PC BIOS has them: they are the model's addition to
// the keyboard buffer, kept among the keys in the order they came.
enum class MouseAction : uint8_t { kClick, kWheelUp, kWheelDown };
struct MousePress {
  MouseAction action;
  uint8_t row;  // the cell pressed (for kClick), in screen coordinates
  uint8_t column;
};

// The INT 16h keyboard buffer: the keys typed and not yet read, oldest first.
//  1. It holds kTypedKeyCapacity typed keys, as the BIOS's ring of 16 words does (one word
//     stays free); a key typed while it is full is refused, and whoever types it rings the
//     bell, as the BIOS does.
//  2. The characters of a paste wait in it apart from typed keys, in their place among them,
//     up to kPastedKeyCapacity (more than the longest entry takes); the rest of a longer
//     paste is refused, and whoever pastes it rings the bell, once. The first character
//     after a line end of the paste is marked. What a reader does with them is
//     bios_read_key's.
//  3. Mouse presses wait in it too, in their place among the keys, up to kMousePressCapacity;
//     a press that finds them all taken is dropped without a word (a wheel spun fast). The
//     front of a press reads as the key (0, 0), which no PC key gives; a reader asks
//     front_is_mouse() first.
class KeyBuffer {
 public:
  static constexpr std::size_t kTypedKeyCapacity = 15;
  static constexpr std::size_t kPastedKeyCapacity = 256;
  static constexpr std::size_t kMousePressCapacity = 16;

  // A typed key; false (nothing stored) when kTypedKeyCapacity typed keys wait.
  bool push_back(Key key) { return add({key, Source::kTyped, {}, false}); }
  // A pasted character; false (nothing stored) when kPastedKeyCapacity of them wait.
  // after_line_end: the first character after a line end of its paste (the line end itself
  // is not stored).
  bool paste(Key key, bool after_line_end = false) {
    return add({key, Source::kPasted, {}, after_line_end});
  }
  // A mouse press; false (nothing stored) when kMousePressCapacity of them wait.
  bool push_mouse(MousePress press) { return add({Key{0, 0}, Source::kMouse, press, false}); }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  const Key& front() const { return entries_.front().key; }
  bool front_is_pasted() const {
    return !entries_.empty() && entries_.front().source == Source::kPasted;
  }
  bool front_is_mouse() const {
    return !entries_.empty() && entries_.front().source == Source::kMouse;
  }
  const MousePress& front_mouse() const { return entries_.front().press; }
  bool front_follows_line_end() const {
    return front_is_pasted() && entries_.front().after_line_end;
  }
  void pop_front();
  // Drops the pasted characters at the front (the rest of the paste being read).
  void drop_paste();
  void clear();

 private:
  enum class Source : uint8_t { kTyped, kPasted, kMouse };
  struct Entry {
    Key key;
    Source source;
    MousePress press;
    bool after_line_end;
  };
  bool add(const Entry& entry);
  std::size_t& count_of(Source source);

  std::deque<Entry> entries_;
  std::size_t typed_ = 0;
  std::size_t pasted_ = 0;
  std::size_t pressed_ = 0;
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
  KeyBuffer keys;
  // The key read last came from a paste: a bell now refuses the rest of it.
  bool reading_paste = false;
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
  // Moves keys (and mouse presses) that have arrived into pc.keys; when wait is true,
  // returns only once pc.keys holds at least one (a backend that can deliver none ends the
  // program).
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
// Sounds the bell. A bell right after a pasted character was read refuses the rest of the
// paste: the reader took no more of it.
void pc_beep();
// Gives the terminal back before the program ends (see Backend::release).
void pc_release();

#endif  // KRONDAL_PLATFORM_PC_H_
