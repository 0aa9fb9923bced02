// The BIOS tick count from the local time of day: the PC's timer ticks 1193182 / 65536
// (about 18.2065) times a second and the count goes back to 0 at midnight, after
// kTicksPerDay ticks.
#ifndef KRONDAL_PLATFORM_TERMINAL_BIOS_CLOCK_H_
#define KRONDAL_PLATFORM_TERMINAL_BIOS_CLOCK_H_

#include <cstdint>

constexpr int64_t kNanosecondsPerDay = 86400LL * 1000000000LL;

// The tick count at `nanoseconds` after midnight (taken modulo one day).
uint32_t ticks_at_time_of_day(int64_t nanoseconds);

// The tick count now, from the local clock.
uint32_t ticks_now();

#endif  // KRONDAL_PLATFORM_TERMINAL_BIOS_CLOCK_H_
