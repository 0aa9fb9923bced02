// The krondal program: KRONDAL in the terminal it was started in.
#include <string>
#include <vector>

#include "app/krondal.h"
#include "app/program_options.h"
#include "app/program_path.h"
#include "platform/pc.h"
#include "platform/terminal/terminal_backend.h"

int main(int argc, char** argv) {
  if (const std::optional<int> status = answer_printing_option(argc, argv, stdout)) {
    return *status;
  }

  // The program's own path is the file the system runs, not the command as typed: the
  // settings table and the first run's paths are then those of the program's directory
  // however it was started.
  std::string own_path = running_program_path(argc > 0 ? argv[0] : nullptr);
  std::vector<char*> arguments(argv, argv + argc);
  if (arguments.empty()) arguments.push_back(nullptr);
  arguments[0] = own_path.data();
  arguments.push_back(nullptr);

  TerminalBackend backend;
  backend.probe(pc());
  pc_attach(&backend);
  const int status = krondal_main(static_cast<int>(arguments.size() - 1), arguments.data());
  // A terminal the program cannot use got the Display Error line; this says why.
  backend.explain_refusal();
  return status;
}
