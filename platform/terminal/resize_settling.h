// When to redraw after the window was resized. A window dragged to a new size sends a
// burst of resize signals; the screen is laid out and drawn once, when they have stopped
// for kResizeQuietMs. Meanwhile the window shows what it shows (the terminal's own
// rendering of the old picture) and the keys typed wait in the keyboard buffer.
//
// Times are a monotonic clock's milliseconds, handed in by the caller.
#ifndef KRONDAL_PLATFORM_TERMINAL_RESIZE_SETTLING_H_
#define KRONDAL_PLATFORM_TERMINAL_RESIZE_SETTLING_H_

#include <cstdint>

// How long the resize signals must have stopped before the screen is drawn anew.
constexpr int kResizeQuietMs = 100;

class ResizeSettling {
 public:
  // A resize signal came at now_ms.
  void note(int64_t now_ms) {
    pending_ = true;
    last_ms_ = now_ms;
  }
  // True between a resize and the redraw that settles it.
  bool pending() const { return pending_; }
  // True once after a burst of resizes, as soon as the last is kResizeQuietMs old; the
  // caller then lays the screen out and draws it.
  bool take_settled(int64_t now_ms);
  // How long a wait may last before take_settled must be asked again; -1 when no resize is
  // pending.
  int wait_limit_ms(int64_t now_ms) const;

 private:
  bool pending_ = false;
  int64_t last_ms_ = 0;
};

#endif  // KRONDAL_PLATFORM_TERMINAL_RESIZE_SETTLING_H_
