/*
 * Drives window_read_string with scripted keys and checks the buffer, the returned character, the
 * last key, the beeps and the screen. show_entry puts up the window with its prompt and field, and
 * push_keys supplies the typing. Keys must be queued before the read starts, because it loops
 * until an ending key arrives. A table of cases covers editing, limits and wrapping; the other
 * tests look at the screen between keys, the refused calls and the mouse.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/pc.h"
#include "platform/testing/kit_test_support.h"

namespace {

constexpr BorderSpec kPlain = {kBorderDouble, 7, 0, "", "", 7, 7};

// A one-character string is typed as text and a longer one is taken as a key's name. "LF" has to
// be tested first, or it would be looked up as a name; it stands for character 10, which ends an
// entry as Enter does but is returned as 10.
void push_keys(ScriptedBackend& backend, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    if (key == "LF") {
      backend.push_key(10, 28);
    } else if (key.size() == 1) {
      backend.push_text(key);
    } else {
      backend.push_named(key);
    }
  }
}

// An entry line as the program builds one: a prompt, a field drawn black on light grey
// over `shown`, the window's attribute made 112, the cursor shown at the entry position.
// The window stands at screen row 1, column 1.
Window* show_entry(int16_t rows, int16_t columns, const char* prompt, int16_t field_cells,
                   const char* shown) {
  Window* window = window_create(rows, columns, 7);
  // The writes below take no window argument, so the new window has to be the current one first.
  window_select(window);
  window_write(0, 1, 0, prompt, -1, -1, kWriteCursorAfter);
  int16_t row = 0;
  int16_t column = 0;
  // Reads back where the prompt ended, which is where the entry begins: "P:" written from column 1
  // leaves the cursor at column 3, screen column 4.
  window_cursor(&row, &column);
  const Placement placement = {1, 0, 1, 1};
  window_display(window, &placement, &kPlain);
  window_write(row, column, field_cells, shown, 0, 7, kWriteCursorAtStart);
  // Set after both writes, so the prompt keeps its own colours. The echo uses this attribute, and
  // 112 is 7 * 16 + 0, the same as the field's 0 on 7, so typed cells match untouched ones.
  window_set_option(window, kOptionAttribute, 112);
  window_show_cursor(window);
  return window;
}

using LineEntryTest = KitTest;

// `maximum` counts the terminator: 3 leaves room for two characters, so a third 9 beeps and is
// dropped. In the 8-column window the entry starts at cell 3 and the last cell is 7, so a to d
// fill cells 3 to 6, and e and f beep. With 6 columns, c lands in cell 5 and d in cell 6, which is
// row 1, column 0; Backspace crosses that edge backwards too.
TEST_F(LineEntryTest, TypingEditingAndEnding) {
  struct Case {
    int16_t rows, columns;
    int16_t field_cells;
    const char* shown;
    int16_t maximum;
    std::vector<std::string> keys;
    const char* buffer;
    int16_t result, last_key;
    int beeps;
    const char* row0;  // the window's interior rows from column 0
    const char* row1;
  } const kCases[] = {
      // A two-cell sensitivity field: typing over the shown value keeps its other cell.
      {1, 10, 2, "10", 3, {"7", "Enter"}, "7", 13, 13, 0, " P:70     ", ""},
      {1, 10, 2, "10", 3, {"Enter"}, "", 13, 13, 0, " P:10     ", ""},
      {1, 10, 2, "10", 3, {"9", "9", "9", "Enter"}, "99", 13, 13, 1, " P:99     ", ""},
      {1,
       10,
       2,
       "10",
       3,
       {"Backspace", "1", "2", "Backspace", "3", "Enter"},
       "13",
       13,
       13,
       1,
       " P:13     ",
       ""},
      {1, 10, 2, "10", 3, {"7", "Backspace", "LF"}, "", 10, 10, 0, " P: 0     ", ""},
      {1, 10, 2, "", 3, {"Esc", "Enter"}, "\x1b", 13, 13, 0, " P:\x1b      ", ""},
      {1, 10, 2, "", 3, {"a", "F1"}, "a", 0, 59, 0, " P:a      ", ""},
      {1, 10, 2, "", 3, {"Up"}, "", 0, 72, 0, " P:       ", ""},
      {1, 10, 2, "", 3, {"Tab", "Del"}, "\t", 0, 83, 0, " P:\t      ", ""},
      // A field running to the window's last cell: that cell is never typed into.
      {1,
       8,
       199,
       "old",
       200,
       {"a", "b", "c", "d", "e", "f", "Enter"},
       "abcd",
       13,
       13,
       2,
       " P:abcd ",
       ""},
      // Text wraps to the next row of the window.
      {2,
       6,
       199,
       "",
       200,
       {"a", "b", "c", "d", "e", "Enter"},
       "abcde",
       13,
       13,
       0,
       " P:abc",
       "de    "},
      {2,
       6,
       199,
       "",
       200,
       {"a", "b", "c", "d", "Backspace", "Backspace", "x", "Enter"},
       "abx",
       13,
       13,
       0,
       " P:abx",
       "      "},
  };
  for (const Case& c : kCases) {
    // Each case has its own backend, so beeps and leftover keys don't carry over to the next.
    ScriptedBackend script;
    pc_reset(&script);
    push_keys(script, c.keys);
    show_entry(c.rows, c.columns, "P:", c.field_cells, c.shown);
    char buffer[256];
    // Filler that no case expects, so the text compared must have been written and ended by the
    // read itself.
    std::fill(std::begin(buffer), std::end(buffer), 'z');
    int16_t last_key = -1;
    std::string what;
    for (const std::string& key : c.keys) what += key + " ";
    EXPECT_EQ(window_read_string(buffer, c.maximum, &last_key), c.result) << what;
    EXPECT_EQ(std::string(buffer), c.buffer) << what;
    EXPECT_EQ(last_key, c.last_key) << what;
    EXPECT_EQ(script.beeps(), c.beeps) << what;
    EXPECT_EQ(screen_text(1, 1, c.columns), c.row0) << what;
    if (c.rows > 1) {
      EXPECT_EQ(screen_text(2, 1, c.columns), c.row1) << what;
    }
  }
  // The last script went out of scope with the loop, so the fixture's backend is put back in its
  // place.
  pc_reset(&backend);
}

TEST_F(LineEntryTest, EchoInTheWindowAttributeWithTheCursorFollowing) {
  push_keys(backend, {"a", "b", "Backspace", "Enter"});
  show_entry(1, 20, "Name: ", 5, "");
  char buffer[30];
  int16_t last_key = 0;
  window_read_string(buffer, 30, &last_key);
  const std::vector<Snapshot>& shots = backend.snapshots();
  // One snapshot for each key read, taken before that key acts: shots[i] shows the screen after i
  // keys.
  ASSERT_EQ(shots.size(), 4u);
  // The window's interior starts at screen column 1; the prompt starts at its column 1 and is six
  // cells long, so the entry is at interior column 7.
  const int entry = 1 + 7;  // screen column of the entry position
  for (size_t i = 0; i < shots.size(); ++i) {
    EXPECT_TRUE(shots[i].cursor_visible) << i;
    EXPECT_EQ(shots[i].cursor_row, 1) << i;
  }
  EXPECT_EQ(shots[0].cursor_column, entry);
  EXPECT_EQ(shots[1].cursor_column, entry + 1);
  EXPECT_EQ(shots[2].cursor_column, entry + 2);
  EXPECT_EQ(shots[3].cursor_column, entry + 1);  // after the Backspace
  EXPECT_EQ(shots[2].text(1, entry, 5), "ab   ");
  for (int column = entry; column < entry + 5; ++column) {
    EXPECT_EQ(shots[2].attribute(1, column), 112) << column;
  }
  EXPECT_EQ(shots[2].attribute(1, entry + 5), 7);  // the field ends, the window goes on
  EXPECT_EQ(shots[3].text(1, entry, 2), "a ");
  EXPECT_EQ(std::string(buffer), "a");
}

// The refusals return before anything is stored, so last_key keeps its -1 throughout them. The
// window is checked first, then the buffer, then the size.
TEST_F(LineEntryTest, RefusedWithoutAWindowOrRoom) {
  char buffer[4] = "abc";
  int16_t last_key = -1;
  EXPECT_EQ(window_read_string(buffer, 4, &last_key), 0);
  EXPECT_EQ(kit_errno, kKitNoWindow);
  show_entry(1, 10, "P:", 2, "");
  EXPECT_EQ(window_read_string(buffer, 0, &last_key), 0);
  EXPECT_EQ(kit_errno, kKitBadSize);
  EXPECT_EQ(window_read_string(nullptr, 4, &last_key), 0);
  EXPECT_EQ(kit_errno, kKitBadArgument);
  EXPECT_EQ(last_key, -1);
  // Maximum 1 takes no character at all.
  push_keys(backend, {"x", "Enter"});
  // The only byte of room goes to the terminator, so x beeps and Enter still ends the entry
  // normally.
  EXPECT_EQ(window_read_string(buffer, 1, &last_key), 13);
  EXPECT_EQ(std::string(buffer), "");
  EXPECT_EQ(backend.beeps(), 1);
}

// The mouse does nothing to an entry: clicks and wheel notches, anywhere, are passed over.
TEST_F(LineEntryTest, TheMouseLeavesAnEntryAsItIs) {
  show_entry(1, 20, "P:", 10, "old");
  // These events and the a go straight into the key queue, while b and Enter come through the
  // backend; the expected "ab" relies on the queue being read first.
  pc().keys.push_mouse(MousePress{MouseAction::kWheelDown, 0, 0});
  pc().keys.push_back(Key{'a', 30});
  for (int i = 0; i < 5; ++i) pc().keys.push_mouse(MousePress{MouseAction::kWheelUp, 0, 0});
  pc().keys.push_mouse(MousePress{MouseAction::kClick, 1, 8});
  push_keys(backend, {"b", "Enter"});
  char buffer[10] = "";
  int16_t last_key = -1;
  EXPECT_EQ(window_read_string(buffer, 10, &last_key), 13);
  EXPECT_EQ(std::string(buffer), "ab");
  // a and b cover the first two letters of "old"; the d stays on the screen but isn't part of the
  // buffer.
  EXPECT_EQ(screen_text(1, 4, 5), "abd  ");
  EXPECT_EQ(backend.beeps(), 0);
}

}  // namespace
