// The krondal program: KRONDAL in the terminal it was started in.
#include "app/krondal.h"
#include "platform/pc.h"
#include "platform/terminal/terminal_backend.h"

int main(int argc, char** argv) {
  TerminalBackend backend;
  backend.probe(pc());
  pc_attach(&backend);
  return krondal_main(argc, argv);
}
