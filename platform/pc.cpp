#include "platform/pc.h"

bool KeyBuffer::add(Key key, bool pasted) {
  size_t& count = pasted ? pasted_ : typed_;
  if (count == (pasted ? kPastedKeyCapacity : kTypedKeyCapacity)) return false;
  ++count;
  entries_.push_back({key, pasted});
  return true;
}

void KeyBuffer::pop_front() {
  --(entries_.front().pasted ? pasted_ : typed_);
  entries_.pop_front();
}

void KeyBuffer::drop_paste() {
  while (front_is_pasted()) pop_front();
}

void KeyBuffer::clear() {
  entries_.clear();
  typed_ = 0;
  pasted_ = 0;
}

PcMachine& pc() {
  static PcMachine machine;
  return machine;
}

void pc_attach(Backend* backend) { pc().backend = backend; }

void pc_present() {
  PcMachine& machine = pc();
  if (machine.backend == nullptr || !machine.screen_dirty) return;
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
