/*
 * Blanks the display page numbered by kit().page and marks the screen dirty.
 */
#include "platform/kit.h"
#include "platform/kit_state.h"
#include "platform/pc.h"

namespace {
constexpr Cell kBlank = {' ', 7};
}  // namespace

void screen_clear() {
  for (auto& row : pc().video[kit().page]) {
    for (Cell& cell : row) cell = kBlank;
  }
  pc().screen_dirty = true;
}
