#include "platform/pc.h"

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
  if (pc().backend != nullptr) pc().backend->beep();
}

void pc_release() {
  if (pc().backend != nullptr) pc().backend->release();
}
