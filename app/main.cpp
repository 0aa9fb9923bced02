// The krondal program: KRONDAL in the terminal it was started in.
#include "app/krondal.h"
#include "platform/pc.h"
#include "platform/terminal/terminal_backend.h"

int main(int argc, char** argv) {
  TerminalBackend backend;
  backend.probe(pc());
  pc_attach(&backend);
  const int status = krondal_main(argc, argv);
  // A terminal the program cannot use got the Display Error line; this says why.
  backend.explain_refusal();
  return status;
}
