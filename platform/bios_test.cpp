#include "platform/bios.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/pc.h"
#include "platform/testing/kit_test_support.h"

namespace {

using BiosTest = KitTest;

TEST_F(BiosTest, PeekSeesTheMouseVectorAndWhatItPointsAt) {
  pc().mouse_vector_offset = 0x1234;
  pc().mouse_vector_segment = 0xC800;
  pc().mouse_vector_target = 0x55;
  struct Case {
    uint16_t segment, offset;
    uint8_t byte;
  } const kCases[] = {
      {0xC800, 0x1234, 0x55},          // the vector's target
      {0, kMouseVectorAddress, 0x34},  // the vector, low byte of the offset first
      {0, kMouseVectorAddress + 1, 0x12},
      {0, kMouseVectorAddress + 2, 0x00},  // then the segment
      {0, kMouseVectorAddress + 3, 0xC8},
      {0, kMouseVectorAddress + 4, 0x00},  // anything else reads as 0
      {0xC800, 0x1235, 0x00},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(bios_peek(c.segment, c.offset), c.byte) << c.segment << ":" << c.offset;
  }
}

TEST_F(BiosTest, PagesOutsideTheEightAreIgnored) {
  bios_set_active_page(kDisplayPages);
  EXPECT_EQ(pc().active_page, 0);
  bios_set_cursor_position(kDisplayPages, 3, 3);
  bios_set_cursor_position(7, 4, 5);
  uint8_t row = 0, column = 0, start = 0, end = 0;
  bios_get_cursor(7, &row, &column, &start, &end);
  EXPECT_EQ(row, 4);
  EXPECT_EQ(column, 5);
  EXPECT_EQ(start, 6);
  EXPECT_EQ(end, 7);
}

// The keyboard buffer holds 15 typed keys, as the BIOS's does; pasted characters wait apart
// from them, in their place among them.
TEST_F(BiosTest, TheBufferHoldsFifteenTypedKeysAndPastesApart) {
  for (int i = 0; i < static_cast<int>(KeyBuffer::kTypedKeyCapacity); ++i) {
    EXPECT_TRUE(pc().keys.push_back(Key{'a', 30}));
  }
  EXPECT_FALSE(pc().keys.push_back(Key{'b', 48}));
  EXPECT_TRUE(pc().keys.paste(Key{'p', 25}));
  EXPECT_EQ(pc().keys.size(), KeyBuffer::kTypedKeyCapacity + 1);
  pc().keys.pop_front();
  EXPECT_TRUE(pc().keys.push_back(Key{'c', 46}));  // room again
  for (size_t i = 1; i < KeyBuffer::kPastedKeyCapacity; ++i) pc().keys.paste(Key{'p', 25});
  EXPECT_FALSE(pc().keys.paste(Key{'q', 16}));
}

// Where the cursor is hidden (a menu, a question) a paste is refused whole with one bell,
// and the keys typed after it are read; where it shows (an entry) the paste is typed, and a
// bell after one of its characters (the entry took no more) refuses the rest.
TEST_F(BiosTest, APasteIsTypedOnlyWhereTheCursorShows) {
  const struct {
    const char* name;
    bool cursor_hidden;
    int reads;
    int refused;       // the read after which the reader rings the bell (refuses the key), or -1
    const char* read;  // the characters the reads got
    int beeps;
  } kCases[] = {
      {"hidden: refused whole, the typed key read", true, 1, -1, "T", 1},
      {"shown: typed", false, 3, -1, "abc", 0},
      {"shown: the entry refuses the third, and so the rest", false, 4, 2, "abcT", 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ScriptedBackend script;
    pc_reset(&script);
    bios_set_cursor_shape(c.cursor_hidden ? (6 | kCursorHideBits) : 6, 7);
    for (const char ch : std::string("abcdef")) pc().keys.paste(Key{static_cast<uint8_t>(ch), 0});
    pc().keys.push_back(Key{'T', 20});  // typed after the paste
    std::string read;
    for (int i = 0; i < c.reads; ++i) {
      uint8_t scan = 0;
      read += static_cast<char>(bios_read_key(&scan));
      if (i == c.refused) pc_beep();
    }
    EXPECT_EQ(read, c.read);
    EXPECT_EQ(script.beeps(), c.beeps);
  }
  pc_reset(&backend);
}

// Where the cursor shows (an entry), a paste is typed up to its first line end and the rest
// refused with one bell; where it is hidden it is refused whole, as ever.
TEST_F(BiosTest, AnEntryTakesAPastesFirstLine) {
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "hidden" : "shown");
    ScriptedBackend script;
    pc_reset(&script);
    bios_set_cursor_shape(hidden ? (6 | kCursorHideBits) : 6, 7);
    pc().keys.paste(Key{'a', 30});
    pc().keys.paste(Key{'b', 48});
    pc().keys.paste(Key{'c', 46}, true);  // after a line end
    pc().keys.paste(Key{'d', 32});
    pc().keys.paste(Key{'e', 18}, true);
    pc().keys.push_back(Key{'T', 20});
    std::string read;
    for (int i = 0; i < (hidden ? 1 : 3); ++i) read += static_cast<char>(bios_read_key(nullptr));
    EXPECT_EQ(read, hidden ? "T" : "abT");
    EXPECT_EQ(script.beeps(), 1);
    EXPECT_TRUE(pc().keys.empty());
  }
  pc_reset(&backend);
}

// Mouse presses wait among the keys, up to their own number; the keyboard service passes
// them over, the reader of both gets them in their place.
TEST_F(BiosTest, MousePressesWaitAmongTheKeys) {
  const MousePress click = {MouseAction::kClick, 9, 20};
  const MousePress notch = {MouseAction::kWheelDown, 0, 0};
  pc().keys.push_mouse(click);
  pc().keys.push_back(Key{'a', 30});
  pc().keys.push_mouse(notch);
  pc().keys.push_back(Key{'b', 48});
  uint8_t character = 0;
  uint8_t scan = 0;
  MousePress press = {};
  ASSERT_TRUE(bios_read_key_or_press(&character, &scan, &press));
  EXPECT_EQ(press.action, MouseAction::kClick);
  EXPECT_EQ(press.row, 9);
  EXPECT_EQ(press.column, 20);
  EXPECT_FALSE(bios_read_key_or_press(&character, &scan, &press));
  EXPECT_EQ(character, 'a');
  EXPECT_EQ(scan, 30);
  EXPECT_EQ(bios_read_key(&scan), 'b');  // the notch before it passed over
  EXPECT_TRUE(pc().keys.empty());
  for (size_t i = 0; i < KeyBuffer::kMousePressCapacity; ++i) {
    EXPECT_TRUE(pc().keys.push_mouse(notch));
  }
  EXPECT_FALSE(pc().keys.push_mouse(notch));
  EXPECT_TRUE(pc().keys.push_back(Key{'a', 30}));  // typed keys have room of their own
}

}  // namespace
