// Waiting on the BIOS clock.
#include "platform/bios.h"
#include "platform/kit.h"
#include "platform/pc.h"

int16_t wait_ticks(int16_t ticks) {
  pc_present();
  if (ticks <= 0) return 0;
  const uint32_t start = bios_tick_count() % kTicksPerDay;
  uint32_t passed = 0;
  while (passed < static_cast<uint32_t>(ticks)) {
    const uint32_t now = bios_tick_count() % kTicksPerDay;
    // Past midnight the count starts again from 0.
    passed = now >= start ? now - start : now + kTicksPerDay - start;
  }
  return ticks;
}
