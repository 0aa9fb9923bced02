/*
 * Feeds the kit keys queued in advance and checks what the reading code sees: scan codes, the
 * snapshots taken at each wait, the exit when the script runs out and the state after a reset. A
 * test queues its keys before it reads, since a read with none left ends the process.
 */
#include "platform/testing/scripted_backend.h"

#include <gtest/gtest.h>

#include "platform/bios.h"
#include "platform/kit.h"
#include "platform/testing/kit_test_support.h"

namespace {

using ScriptedBackendTest = KitTest;

TEST_F(ScriptedBackendTest, KeysOfTheScriptWithTheirScanCodes) {
  backend.push_text("aZ1!\r ");
  backend.push_named("ShiftTab");
  backend.push_named("Esc");
  // A scan code names the physical key, so 1 and ! share 2; ShiftTab has no character and gives 0.
  const Key expected[] = {{'a', 30}, {'Z', 44}, {'1', 2}, {'!', 2},
                          {13, 28},  {' ', 57}, {0, 15},  {27, 1}};
  for (const Key& key : expected) {
    uint8_t scan_code = 0;
    EXPECT_EQ(bios_read_key(&scan_code), key.character);
    EXPECT_EQ(scan_code, key.scan_code) << int{key.character};
  }
}

TEST_F(ScriptedBackendTest, ASnapshotAtEachWaitForAKey) {
  backend.push_text("ab");
  Window* window = window_create(1, 5, 7);
  window_select(window);
  const Placement placement = {1, 0, 1, 1};
  window_display(window, &placement, nullptr);
  // The window is still empty at this first wait, so the text written below shows only in the
  // second snapshot.
  read_key(nullptr);
  window_write(0, 0, 0, "hi", -1, -1, kWriteCursorStays);
  read_key(nullptr);
  ASSERT_EQ(backend.snapshots().size(), 2u);
  EXPECT_EQ(backend.snapshots()[0].text(1, 1, 2), "  ");
  EXPECT_EQ(backend.snapshots()[1].text(1, 1, 2), "hi");
  EXPECT_EQ(backend.snapshots()[1].text(1, 78, 10), "  ");  // cut at the screen's edge
  EXPECT_EQ(bios_key_waiting(), 0);  // keys arrive only when the program waits
}

TEST_F(ScriptedBackendTest, ProgramWaitingPastTheScriptEnds) {
  backend.push_text("x");
  // The first read takes the x and the second finds nothing, so both run in the child process of
  // EXPECT_EXIT.
  EXPECT_EXIT(
      {
        read_key(nullptr);
        read_key(nullptr);
      },
      ::testing::ExitedWithCode(kScriptExhaustedStatus), "waits for a key");
}

TEST_F(ScriptedBackendTest, ResetGivesAFreshMachineAndKit) {
  pc().video_mode = 7;
  pc().video[0][3][3] = Cell{'q', 9};
  pc().mouse_vector_offset = 5;
  Window* window = window_create(1, 1, 7);
  window_select(window);
  kit_errno = 4;
  pc_reset(&backend);
  EXPECT_EQ(pc().video_mode, 3);
  EXPECT_EQ(pc().video[0][3][3].character, ' ');
  EXPECT_EQ(pc().mouse_vector_offset, 0);
  EXPECT_EQ(pc().backend, &backend);
  EXPECT_EQ(kit_errno, 0);
  EXPECT_EQ(window_cursor(nullptr, nullptr), nullptr);  // no current window
  EXPECT_EQ(window_select(window), nullptr);            // the old window is gone
}

}  // namespace
