// Line entry in the current window: typed characters are echoed at the window's cursor
// in the window's attribute, over whatever the window shows there.
#include "platform/cursor_target.h"
#include "platform/hardware_cursor.h"
#include "platform/kit.h"
#include "platform/kit_input.h"
#include "platform/kit_state.h"
#include "platform/window_stack.h"

namespace {

constexpr uint8_t kEnter = 13;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kBackspace = 8;

// What a keystroke does to the entry.
enum class EntryAction { kEnd, kEndWithoutCharacter, kErase, kType };

EntryAction entry_action(uint8_t character) {
  switch (character) {
    case kEnter:
    case kLineFeed:
      return EntryAction::kEnd;
    case 0:  // function and cursor keys
      return EntryAction::kEndWithoutCharacter;
    case kBackspace:
      return EntryAction::kErase;
    default:
      return EntryAction::kType;
  }
}

int32_t cursor_cell(const Window* window) {
  return window->cursor_row * window->columns + window->cursor_column;
}

void set_cursor_cell(Window* window, int32_t cell) {
  window->cursor_row = static_cast<int16_t>(cell / window->columns);
  window->cursor_column = static_cast<int16_t>(cell % window->columns);
}

void echo(Window* window, uint8_t character) {
  window->cell(window->cursor_row, window->cursor_column) = Cell{character, window->attribute};
  window_stack_show_cell(window, window->cursor_row, window->cursor_column);
}

}  // namespace

int16_t window_read_string(char* buffer, int16_t maximum, int16_t* last_key) {
  Window* window = kit().current;
  if (window == nullptr) {
    kit_errno = kKitNoWindow;
    return 0;
  }
  if (buffer == nullptr) {
    kit_errno = kKitBadArgument;
    return 0;
  }
  if (maximum < 1) {
    kit_errno = kKitBadSize;
    return 0;
  }
  const int32_t last_cell = window->rows * window->columns - 1;
  int16_t length = 0;
  buffer[0] = '\0';
  hardware_cursor_follow(window);
  for (;;) {
    // The mouse does nothing to an entry: a click or the wheel there leaves it as it is.
    uint8_t scan_code = 0;
    const uint8_t character = kit_read_keystroke(&scan_code);
    switch (entry_action(character)) {
      case EntryAction::kEnd:
        if (last_key != nullptr) *last_key = character;
        return character;
      case EntryAction::kEndWithoutCharacter:
        if (last_key != nullptr) *last_key = scan_code;
        return 0;
      case EntryAction::kErase:
        if (length == 0) {
          pc_beep();
          continue;
        }
        buffer[--length] = '\0';
        set_cursor_cell(window, cursor_cell(window) - 1);
        echo(window, ' ');
        break;
      case EntryAction::kType:
        if (length >= maximum - 1 || cursor_cell(window) >= last_cell) {
          pc_beep();
          continue;
        }
        buffer[length++] = static_cast<char>(character);
        buffer[length] = '\0';
        echo(window, character);
        set_cursor_cell(window, cursor_cell(window) + 1);
        break;
    }
    hardware_cursor_follow(window);
    cursor_target_update();
  }
}
