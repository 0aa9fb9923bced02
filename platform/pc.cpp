/*
 * Keeps the one machine and its keyboard buffer. Typed keys, pasted characters and mouse presses
 * share one queue, so they are read in the order they came, while a count for each source gives it
 * its own limit; add, pop_front and clear keep queue and counts in step.
 */
#include "platform/pc.h"

std::size_t& KeyBuffer::count_of(Source source) {
  switch (source) {
    case Source::kPasted:
      return pasted_;
    case Source::kMouse:
      return pressed_;
    case Source::kTyped:
      break;
  }
  return typed_;
}

bool KeyBuffer::add(const Entry& entry) {
  size_t& count = count_of(entry.source);
  const size_t capacity = entry.source == Source::kTyped    ? kTypedKeyCapacity
                          : entry.source == Source::kPasted ? kPastedKeyCapacity
                                                            : kMousePressCapacity;
  if (count == capacity) return false;
  ++count;
  entries_.push_back(entry);
  return true;
}

// The buffer must not be empty. The count is lowered first, while the front entry can still be
// read.
void KeyBuffer::pop_front() {
  --count_of(entries_.front().source);
  entries_.pop_front();
}

void KeyBuffer::drop_paste() {
  while (front_is_pasted()) pop_front();
}

void KeyBuffer::clear() {
  entries_.clear();
  typed_ = 0;
  pasted_ = 0;
  pressed_ = 0;
}

PcMachine& pc() {
  static PcMachine machine;
  return machine;
}

void pc_attach(Backend* backend) { pc().backend = backend; }

void pc_present() {
  PcMachine& machine = pc();
  if (machine.backend == nullptr || !machine.screen_dirty) return;
  // Cleared before the call, so a mark set during present is kept.
  machine.screen_dirty = false;
  machine.backend->present(machine);
}

void pc_beep() {
  PcMachine& machine = pc();
  if (machine.reading_paste) {
    machine.keys.drop_paste();
    machine.reading_paste = false;
  }
  if (machine.backend != nullptr) machine.backend->beep();
}

void pc_release() {
  if (pc().backend != nullptr) pc().backend->release();
}
