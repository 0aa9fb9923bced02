#include "platform/terminal/bios_clock.h"

#include <time.h>

#include "platform/pc.h"

namespace {

constexpr int64_t kNanosecondsPerSecond = 1000000000LL;
constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;
constexpr int64_t kSecondsPerDay = kNanosecondsPerDay / kNanosecondsPerSecond;
constexpr int kLastSecondOfMinute = 59;  // a leap second counts as the one before it

}  // namespace

uint32_t ticks_at_time_of_day(int64_t nanoseconds) {
  nanoseconds %= kNanosecondsPerDay;
  if (nanoseconds < 0) nanoseconds += kNanosecondsPerDay;
  // ticks = nanoseconds * kTicksPerDay / nanoseconds per day, rounded down, so that the
  // count reaches kTicksPerDay only at midnight. The product would not fit in 64 bits, so
  // whole seconds and the rest of a second are scaled apart.
  const int64_t seconds = nanoseconds / kNanosecondsPerSecond;
  const int64_t rest = nanoseconds % kNanosecondsPerSecond;
  const int64_t whole = seconds * kTicksPerDay;
  const int64_t part = rest * kTicksPerDay / kNanosecondsPerSecond;
  return static_cast<uint32_t>((whole + part) / kSecondsPerDay);
}

int64_t next_tick_at(int64_t nanoseconds) {
  nanoseconds %= kNanosecondsPerDay;
  if (nanoseconds < 0) nanoseconds += kNanosecondsPerDay;
  // Tick k + 1 begins at the first nanosecond t with t * kTicksPerDay >= (k + 1) * one day:
  // t = ceil((k + 1) * kSecondsPerDay * 1e9 / kTicksPerDay), again in whole seconds and the
  // rest apart so that nothing overflows.
  const int64_t next = static_cast<int64_t>(ticks_at_time_of_day(nanoseconds)) + 1;
  const int64_t scaled = next * kSecondsPerDay;
  const int64_t seconds = scaled / kTicksPerDay;
  const int64_t rest = scaled % kTicksPerDay;
  const int64_t part = (rest * kNanosecondsPerSecond + kTicksPerDay - 1) / kTicksPerDay;
  return seconds * kNanosecondsPerSecond + part;
}

int64_t local_time_of_day() {
  struct timespec now = {};
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm local = {};
  localtime_r(&now.tv_sec, &local);
  const int second = local.tm_sec > kLastSecondOfMinute ? kLastSecondOfMinute : local.tm_sec;
  const int64_t seconds_of_day =
      local.tm_hour * kSecondsPerHour + local.tm_min * kSecondsPerMinute + second;
  return seconds_of_day * kNanosecondsPerSecond + now.tv_nsec;
}

uint32_t ticks_now() { return ticks_at_time_of_day(local_time_of_day()); }

int64_t nanoseconds_to_next_tick() {
  const int64_t now = local_time_of_day();
  const int64_t left = next_tick_at(now) - now;
  return left > 0 ? left : 1;
}
