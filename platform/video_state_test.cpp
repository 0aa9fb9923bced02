/*
 * Checks saving, restoring and mouse detection against the simulated PC. Each test walks a table:
 * it resets the machine, sets fields of pc() directly, calls the function and compares
 * video_state, pc() or the result with the row's expected values. The reset in every pass keeps
 * one row's settings from reaching the next.
 */
#include "platform/video_state.h"

#include <gtest/gtest.h>

#include "platform/bios.h"
#include "platform/kit.h"
#include "platform/pc.h"
#include "platform/testing/kit_test_support.h"

namespace {

using VideoStateTest = KitTest;

TEST_F(VideoStateTest, SaveReadsModePageAdapterAndCursor) {
  // The inputs come first in a row, then the want_ values. In the last row 0x3D has bit 5 set, so
  // the cursor is hidden, and the low four bits of 0x3D and 0xFE give 13 and 14.
  struct Case {
    uint8_t mode;
    uint8_t page;
    uint16_t equipment;
    uint8_t start, end;
    int16_t want_mode, want_adapter, want_hidden, want_start, want_end;
  } const kCases[] = {
      {3, 0, kEquipmentColour80, 6, 7, 3, 1, 0, 6, 7},
      {7, 0, 0x0030 | 0x0001, 11, 12, 7, 0, 0, 11, 12},    // monochrome, other bits set too
      {2, 0, 0x0010, 6, 7, 2, 1, 0, 6, 7},                 // 40x25 colour at power-up
      {0x83, 1, kEquipmentColour80, 6, 7, 3, 1, 0, 6, 7},  // bit 7 reported: mode 3
      {0x87, 0, kEquipmentMonochrome, 6, 7, 7, 0, 0, 6, 7},
      {1, 0, kEquipmentColour80, 6, 7, 1, 1, 0, 6, 7},
      {0x12, 0, kEquipmentColour80, 6, 7, 0x12, 1, 0, 6, 7},
      {3, 0, kEquipmentColour80, 0x26, 7, 3, 1, 1, 6, 7},     // bit 5: hidden
      {3, 0, kEquipmentColour80, 0x46, 7, 3, 1, 1, 6, 7},     // bit 6: hidden
      {3, 0, kEquipmentColour80, 0x16, 0x17, 3, 1, 0, 6, 7},  // bit 4 is no hiding bit
      {3, 0, kEquipmentColour80, 0x3D, 0xFE, 3, 1, 1, 13, 14},
  };
  for (const Case& c : kCases) {
    pc_reset(&backend);
    pc().video_mode = c.mode;
    pc().active_page = c.page;
    pc().equipment = c.equipment;
    pc().cursor_start = c.start;
    pc().cursor_end = c.end;
    pc().cursor[0] = CursorPosition{12, 34};
    // Page 1 gets another position, so the row with active page 1 fails if the active page's
    // cursor is saved instead of page 0's.
    pc().cursor[1] = CursorPosition{1, 2};
    save_video_state();
    // The braces widen the uint8_t to int, so a failure prints a number and not a character.
    EXPECT_EQ(video_state.mode, c.want_mode) << int{c.mode};
    EXPECT_EQ(video_state.page, c.page) << int{c.mode};
    EXPECT_EQ(video_state.adapter, c.want_adapter) << c.equipment;
    EXPECT_EQ(video_state.cursor_hidden, c.want_hidden) << int{c.start};
    EXPECT_EQ(video_state.cursor_start, c.want_start) << int{c.start};
    EXPECT_EQ(video_state.cursor_end, c.want_end) << int{c.end};
    EXPECT_EQ(video_state.cursor_row, 12);  // always display page 0's cursor
    EXPECT_EQ(video_state.cursor_column, 34);
  }
}

TEST_F(VideoStateTest, RestorePutsPageCursorAndShapeBack) {
  struct Case {
    uint8_t start;
    // Differs from start for a hidden cursor: the record keeps only that it was hidden, not by
    // which bit, so 0x26 and 0x46 both come back as 0x36.
    uint8_t restored_start;
  } const kCases[] = {{6, 6}, {0x26, 0x36}, {0x46, 0x36}};
  for (const Case& c : kCases) {
    pc_reset(&backend);
    pc().active_page = 2;
    pc().cursor[0] = CursorPosition{20, 5};
    pc().cursor_start = c.start;
    pc().cursor_end = 7;
    save_video_state();
    // The program runs: another page, the cursor moved and hidden.
    bios_set_active_page(0);
    // Position and shape are changed to values unlike the saved ones, so the checks below can pass
    // only if the restore wrote them.
    bios_set_cursor_position(0, 1, 1);
    bios_set_cursor_shape(0x30, 0);
    restore_video_state();
    EXPECT_EQ(pc().active_page, 2);
    // The cursor goes back on page 0 although page 2 is the active one.
    EXPECT_EQ(pc().cursor[0].row, 20);
    EXPECT_EQ(pc().cursor[0].column, 5);
    EXPECT_EQ(pc().cursor_start, c.restored_start) << int{c.start};
    EXPECT_EQ(pc().cursor_end, 7);
  }
  // The kit works on the restored page from then on.
  pc().video[2][0][0] = Cell{'x', 30};
  // No page is passed, so the 'x' on page 2 disappears only if the restore also set the kit's own
  // page.
  screen_clear();
  EXPECT_EQ(pc().video[2][0][0].character, ' ');
}

TEST_F(VideoStateTest, MouseDriverPresent) {
  struct Case {
    uint16_t offset;
    uint16_t segment;
    // The byte that the vector points at. With a non-zero offset, kIretOpcode means no driver,
    // while 0x55 and even 0x00 count as one.
    uint8_t target;
    int16_t present;
  } const kCases[] = {
      {0, 0, 0x55, 0},
      {0, 0xC800, 0x55, 0},         // offset 0: no driver, whatever the segment
      {0x0100, 0, kIretOpcode, 0},  // points at an IRET
      {0x0100, 0xF000, kIretOpcode, 0},
      {0x0100, 0xC800, 0x55, 1},
      {0x0001, 0, 0x00, 1},  // segment 0 is never tested on its own
  };
  for (const Case& c : kCases) {
    pc_reset(&backend);
    pc().mouse_vector_offset = c.offset;
    pc().mouse_vector_segment = c.segment;
    pc().mouse_vector_target = c.target;
    EXPECT_EQ(mouse_driver_present(), c.present) << c.segment << ":" << c.offset;
  }
}

}  // namespace
