/*
 * Drives ResizeSettling with invented clock values, so that the quiet time is tested without
 * sleeping.
 */
#include "platform/terminal/resize_settling.h"

#include <gtest/gtest.h>

namespace {

TEST(ResizeSettlingTest, ABurstOfResizesSettlesOnceWhenItHasBeenQuiet) {
  ResizeSettling resize;
  EXPECT_FALSE(resize.pending());
  EXPECT_EQ(resize.wait_limit_ms(1000), -1);
  EXPECT_FALSE(resize.take_settled(1000));
  // A drag: a signal every 20 ms for half a second; every look finds it not yet settled.
  int redraws = 0;
  int64_t now = 1000;
  for (int signal = 0; signal < 25; ++signal, now += 20) {
    resize.note(now);
    if (resize.take_settled(now + 10)) ++redraws;
  }
  // The loop leaves now one step past the last signal: 25 signals from 1000 end at 1480, with now
  // at 1500.
  const int64_t last = now - 20;
  EXPECT_TRUE(resize.pending());
  EXPECT_EQ(resize.wait_limit_ms(last + 30), kResizeQuietMs - 30);
  // One millisecond short of the quiet time is refused; exactly the quiet time is enough.
  EXPECT_FALSE(resize.take_settled(last + kResizeQuietMs - 1));
  EXPECT_EQ(redraws, 0);
  EXPECT_TRUE(resize.take_settled(last + kResizeQuietMs));
  EXPECT_FALSE(resize.pending());
  EXPECT_FALSE(resize.take_settled(last + 10 * kResizeQuietMs));  // once only
  EXPECT_EQ(resize.wait_limit_ms(last + 10 * kResizeQuietMs), -1);
}

TEST(ResizeSettlingTest, AWaitThatOverranTheQuietTimeEndsAtOnce) {
  ResizeSettling resize;
  resize.note(500);
  EXPECT_EQ(resize.wait_limit_ms(500), kResizeQuietMs);
  // The 100 ms ended long ago; the limit stops at 0, as -1 would mean that no resize is pending.
  EXPECT_EQ(resize.wait_limit_ms(500 + 5 * kResizeQuietMs), 0);
  EXPECT_TRUE(resize.take_settled(500 + 5 * kResizeQuietMs));
}

}  // namespace
