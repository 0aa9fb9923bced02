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

TEST(BiosClockTest, NowIsWithinTheDay) { EXPECT_LT(ticks_now(), kTicksPerDay); }

}  // namespace
