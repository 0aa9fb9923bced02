#include <gtest/gtest.h>

#include "platform/kit.h"
#include "platform/pc.h"
#include "platform/testing/kit_test_support.h"

namespace {

using TicksTest = KitTest;

TEST_F(TicksTest, WaitsTheTicksAcrossMidnight) {
  struct Case {
    uint32_t start;
    uint32_t step;
    int16_t ticks;
    uint32_t end;  // the tick count when the wait returns
  } const kCases[] = {
      {1000, 1, 53, 1054},  // one read to note the start, then 53
      {kTicksPerDay - 10, 1, 53, 44},
      {kTicksPerDay - 1, 1, 5, 5},
      {kTicksPerDay - 20, 7, 53, 43},  // a coarse clock may overshoot a little
      {1000, 1, 0, 1000},
      {1000, 1, -5, 1000},
  };
  for (const Case& c : kCases) {
    ScriptedBackend script;
    pc_reset(&script);
    script.set_tick_step(c.step);
    pc().ticks = c.start;
    pc().keys.push_back(Key{'k', 37});
    wait_ticks(c.ticks);
    EXPECT_EQ(pc().ticks, c.end) << c.start << " + " << c.ticks;
    EXPECT_EQ(pc().keys.size(), 1u);  // the keyboard is not read
  }
  pc_reset(&backend);
}

TEST_F(TicksTest, ReadKeyTakesTypedKeysFirstAndShowsTheScreenBeforeWaiting) {
  pc().keys.push_back(Key{'y', 21});  // typed while the program was busy
  backend.push_named("F10");
  pc().screen_dirty = true;
  int16_t scan_code = 0;
  EXPECT_EQ(read_key(&scan_code), 'y');
  EXPECT_EQ(scan_code, 21);
  EXPECT_EQ(backend.presents(), 1);
  EXPECT_TRUE(backend.snapshots().empty());  // it did not have to wait
  EXPECT_EQ(read_key(&scan_code), 0);
  EXPECT_EQ(scan_code, 68);
  EXPECT_EQ(backend.presents(), 1);  // nothing changed in between
  EXPECT_EQ(backend.snapshots().size(), 1u);
}

TEST_F(TicksTest, WaitingShowsTheScreenFirst) {
  pc().screen_dirty = true;
  wait_ticks(3);
  EXPECT_EQ(backend.presents(), 1);
}

// A click anywhere is a keystroke to read_key, with character 0 and scan code 0; the wheel
// is none.
TEST_F(TicksTest, ReadKeyTakesAClickAsAKeystroke) {
  pc().keys.push_mouse(MousePress{MouseAction::kWheelDown, 0, 0});
  pc().keys.push_mouse(MousePress{MouseAction::kWheelUp, 0, 0});
  pc().keys.push_mouse(MousePress{MouseAction::kClick, 24, 79});
  pc().keys.push_back(Key{'y', 21});
  int16_t scan_code = -1;
  EXPECT_EQ(read_key(&scan_code), 0);
  EXPECT_EQ(scan_code, 0);
  EXPECT_EQ(read_key(&scan_code), 'y');
  EXPECT_TRUE(pc().keys.empty());
}

}  // namespace
