#include "platform/bios.h"

#include <gtest/gtest.h>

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

}  // namespace
