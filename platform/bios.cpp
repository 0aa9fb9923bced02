/*
 * Answers the BIOS-style calls from the one machine state behind pc(), so a value stored by one
 * call is what later calls read. The video setters that accept their arguments also mark the
 * screen dirty. Key reads meet in bios_read_key_or_press, which turns to the backend only while
 * the buffer is empty, takes one entry off the front and decides whether pasted text is typed or
 * refused.
 */
#include "platform/bios.h"

#include "platform/pc.h"

void bios_get_video_mode(uint8_t* mode, uint8_t* columns, uint8_t* page) {
  const PcMachine& machine = pc();
  if (mode != nullptr) *mode = machine.video_mode;
  if (columns != nullptr) *columns = machine.columns;
  if (page != nullptr) *page = machine.active_page;
}

void bios_set_active_page(uint8_t page) {
  if (page >= kDisplayPages) return;
  pc().active_page = page;
  pc().screen_dirty = true;
}

void bios_set_cursor_position(uint8_t page, uint8_t row, uint8_t column) {
  if (page >= kDisplayPages) return;
  pc().cursor[page] = CursorPosition{row, column};
  pc().screen_dirty = true;
}

void bios_get_cursor(uint8_t page, uint8_t* row, uint8_t* column, uint8_t* start, uint8_t* end) {
  const PcMachine& machine = pc();
  // An out-of-range page wraps here, while the setters ignore it: with eight pages, page 9 reads
  // the position of page 1.
  const CursorPosition position = machine.cursor[page % kDisplayPages];
  if (row != nullptr) *row = position.row;
  if (column != nullptr) *column = position.column;
  if (start != nullptr) *start = machine.cursor_start;
  if (end != nullptr) *end = machine.cursor_end;
}

void bios_set_cursor_shape(uint8_t start, uint8_t end) {
  pc().cursor_start = start;
  pc().cursor_end = end;
  pc().screen_dirty = true;
}

uint16_t bios_equipment_list() { return pc().equipment; }

uint8_t bios_read_key(uint8_t* scan_code) {
  uint8_t character = 0;
  MousePress press;
  // A true result is a mouse press, already off the buffer, and is discarded; the loop ends at the
  // first key, or with 0 when the buffer is empty and there is no backend.
  while (bios_read_key_or_press(&character, scan_code, &press)) {
  }
  return character;
}

bool bios_read_key_or_press(uint8_t* character, uint8_t* scan_code, MousePress* press) {
  PcMachine& machine = pc();
  for (;;) {
    while (machine.keys.empty()) {
      if (machine.backend == nullptr) {
        *character = 0;
        if (scan_code != nullptr) *scan_code = 0;
        return false;
      }
      machine.backend->poll_keys(machine, true);
    }
    if (machine.keys.front_is_mouse()) {
      *press = machine.keys.front_mouse();
      machine.keys.pop_front();
      machine.reading_paste = false;
      return true;
    }
    // No text is typed where the cursor is hidden (a menu, a question, a wait for any key):
    // a paste there is refused whole, with one bell. Where it shows (a one-line entry), the
    // paste's first line is typed and the rest refused, with one bell.
    const bool shown = (machine.cursor_start & kCursorHiddenMask) == 0;
    if (!machine.keys.front_is_pasted() || (shown && !machine.keys.front_follows_line_end())) {
      break;
    }
    // After a refusal the loop starts over, since a press, a typed key or nothing at all may
    // follow the paste.
    machine.keys.drop_paste();
    machine.reading_paste = false;
    pc_beep();
  }
  // Read before pop_front, while the key is still at the front; afterwards the buffer would answer
  // for the next entry.
  machine.reading_paste = machine.keys.front_is_pasted();
  const Key key = machine.keys.front();
  machine.keys.pop_front();
  if (scan_code != nullptr) *scan_code = key.scan_code;
  *character = key.character;
  return false;
}

int bios_key_waiting() {
  PcMachine& machine = pc();
  if (machine.backend != nullptr) machine.backend->poll_keys(machine, false);
  return machine.keys.empty() ? 0 : 1;
}

uint32_t bios_tick_count() {
  PcMachine& machine = pc();
  if (machine.backend != nullptr) machine.backend->update_ticks(machine);
  return machine.ticks;
}

void bios_mouse_vector(uint16_t* offset, uint16_t* segment) {
  if (offset != nullptr) *offset = pc().mouse_vector_offset;
  if (segment != nullptr) *segment = pc().mouse_vector_segment;
}

uint8_t bios_peek(uint16_t segment, uint16_t offset) {
  const PcMachine& machine = pc();
  if (segment == machine.mouse_vector_segment && offset == machine.mouse_vector_offset) {
    return machine.mouse_vector_target;
  }
  if (segment == 0 && offset >= kMouseVectorAddress && offset < kMouseVectorAddress + 4) {
    const uint32_t vector =
        machine.mouse_vector_offset | (uint32_t{machine.mouse_vector_segment} << 16);
    // Low byte first: for C800:1234 the vector is 0xC8001234, so the first address gives 0x34 and
    // the fourth, shifted by 24, gives 0xC8.
    return static_cast<uint8_t>(vector >> (8 * (offset - kMouseVectorAddress)));
  }
  return 0;
}
