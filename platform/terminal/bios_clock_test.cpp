/*
 * Checks the conversion between time of day and tick count at known times, at tick borders and
 * round midnight, and that the live clock keeps within the same limits.
 */
#include "platform/terminal/bios_clock.h"

#include <gtest/gtest.h>

#include "platform/pc.h"

namespace {

constexpr int64_t kSecond = 1000000000LL;

TEST(BiosClockTest, TicksFollowTheTimeOfDayAndWrapAtMidnight) {
  EXPECT_EQ(ticks_at_time_of_day(0), 0u);
  EXPECT_EQ(ticks_at_time_of_day(kSecond), 18u);  // 18.2 a second
  EXPECT_EQ(ticks_at_time_of_day(10 * kSecond), 182u);
  EXPECT_EQ(ticks_at_time_of_day(3600 * kSecond), 65543u);  // one hour
  EXPECT_EQ(ticks_at_time_of_day(12 * 3600 * kSecond), kTicksPerDay / 2);
  EXPECT_EQ(ticks_at_time_of_day(kNanosecondsPerDay - 1), kTicksPerDay - 1);
  EXPECT_EQ(ticks_at_time_of_day(kNanosecondsPerDay), 0u);
  EXPECT_EQ(ticks_at_time_of_day(kNanosecondsPerDay + kSecond), 18u);
}

TEST(BiosClockTest, TheNextTickBeginsWhereTheCountFirstGoesUp) {
  const int64_t kTimes[] = {0,
                            1,
                            kSecond,
                            54925000,  // just before the end of tick 0
                            54925494,  // the first nanosecond of tick 1
                            3600 * kSecond + 12345,
                            12 * 3600 * kSecond,
                            kNanosecondsPerDay - 1,
                            -1};
  for (int64_t time : kTimes) {
    SCOPED_TRACE(time);
    const int64_t next = next_tick_at(time);
    // The remainder of a negative time is negative, so a day is added before the second remainder:
    // -1 becomes the last nanosecond of the day.
    const int64_t in_day = (time % kNanosecondsPerDay + kNanosecondsPerDay) % kNanosecondsPerDay;
    ASSERT_GT(next, in_day);
    // Together with the next check this pins the border to one nanosecond: the old count just
    // before it, the new one on it.
    EXPECT_EQ(ticks_at_time_of_day(next - 1), ticks_at_time_of_day(in_day));
    // After the day's last tick `next` is a whole day, whose count is 0 again.
    EXPECT_EQ(ticks_at_time_of_day(next), (ticks_at_time_of_day(in_day) + 1) % kTicksPerDay);
    // The + 1 leaves room for borders that are rounded up to whole nanoseconds.
    EXPECT_LE(next - in_day, kNanosecondsPerDay / kTicksPerDay + 1);  // within one tick
  }
  EXPECT_EQ(next_tick_at(kNanosecondsPerDay - 1), kNanosecondsPerDay);
}

TEST(BiosClockTest, NowIsWithinTheDay) {
  EXPECT_LT(ticks_now(), kTicksPerDay);
  const int64_t left = nanoseconds_to_next_tick();
  EXPECT_GT(left, 0);
  EXPECT_LE(left, kNanosecondsPerDay / kTicksPerDay + 1);
}

}  // namespace
