/*
 * Works out from the time of the last noted resize whether the burst is over and how long to wait.
 */
#include "platform/terminal/resize_settling.h"

bool ResizeSettling::take_settled(int64_t now_ms) {
  if (!pending_ || now_ms - last_ms_ < kResizeQuietMs) return false;
  pending_ = false;
  return true;
}

int ResizeSettling::wait_limit_ms(int64_t now_ms) const {
  if (!pending_) return -1;
  // Noted at 500 and asked at 530, a resize leaves 70 ms.
  const int64_t left = last_ms_ + kResizeQuietMs - now_ms;
  return left > 0 ? static_cast<int>(left) : 0;
}
