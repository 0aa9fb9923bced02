// The BIOS tick count from the local time of day: the PC's timer ticks 1193182 / 65536
// (about 18.2065) times a second and the count goes back to 0 at midnight, after
// kTicksPerDay ticks.
#ifndef KRONDAL_PLATFORM_TERMINAL_BIOS_CLOCK_H_
#define KRONDAL_PLATFORM_TERMINAL_BIOS_CLOCK_H_

#include <cstdint>

constexpr int64_t kNanosecondsPerDay = 86400LL * 1000000000LL;

// The tick count at `nanoseconds` after midnight (taken modulo one day).
uint32_t ticks_at_time_of_day(int64_t nanoseconds);

// The time of day (nanoseconds after midnight, taken modulo one day) at which the tick
// after the one of `nanoseconds` begins; kNanosecondsPerDay for the last tick of the day.
int64_t next_tick_at(int64_t nanoseconds);

// The nanoseconds after midnight now, by the local clock.
int64_t local_time_of_day();

// The tick count now, from the local clock.
uint32_t ticks_now();

// How long from now until the next tick begins, in nanoseconds (at least 1).
int64_t nanoseconds_to_next_tick();

#endif  // KRONDAL_PLATFORM_TERMINAL_BIOS_CLOCK_H_
