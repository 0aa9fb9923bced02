// The krondal program: KRONDAL in the terminal it was started in, the same as lines of
// text (--text), or, with another option, one of the commands that need no terminal (see
// app/program_options.h).
#include <cstdlib>
#include <string>
#include <vector>

#include "app/krondal.h"
#include "app/program_options.h"
#include "app/program_path.h"
#include "app/settings_commands.h"
#include "platform/cp437.h"
#include "platform/pc.h"
#include "platform/terminal/terminal_backend.h"

namespace {

// The program's arguments: its own path, then the words for it, ended by a null.
std::vector<char*> program_arguments(std::string* own_path, const std::vector<char*>& operands) {
  std::vector<char*> arguments = {own_path->data()};
  arguments.insert(arguments.end(), operands.begin(), operands.end());
  arguments.push_back(nullptr);
  return arguments;
}

int run_screens(std::string* own_path, const std::vector<char*>& operands) {
  std::vector<char*> arguments = program_arguments(own_path, operands);

  TerminalBackend backend;
  backend.probe(pc());
  pc_attach(&backend);
  const int status = krondal_main(static_cast<int>(arguments.size() - 1), arguments.data());
  // A terminal the program cannot use got the Display Error line; this says why.
  backend.explain_refusal();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const CommandLine line = parse_command_line(argc, argv);
  if (const std::optional<int> status = answer_printing_mode(line, stdout, stderr)) {
    return *status;
  }

  // The program's own path is the file the system runs, not the command as typed: the
  // settings table and the first run's paths are then those of the program's directory
  // however it was started.
  std::string own_path = running_program_path(argc > 0 ? argv[0] : nullptr);
  switch (chosen_mode(line, std::getenv(kFrontendVariable))) {
    case ProgramMode::kText: {
      std::vector<char*> arguments = program_arguments(&own_path, line.operands);
      return krondal_text_main(static_cast<int>(arguments.size() - 1), arguments.data(), stdin,
                               stdout, stderr);
    }
    case ProgramMode::kShow:
      return show_settings(own_path.c_str(), line.json, cp437_glyph, stdout, stderr);
    case ProgramMode::kCheck:
      return check_settings(own_path.c_str(), cp437_glyph, stdout, stderr);
    case ProgramMode::kSet: {
      const SetRequest request{line.assignments, line.user_name,
                               line.operands.empty() ? nullptr : line.operands[0]};
      return set_settings(own_path.c_str(), request, stderr);
    }
    case ProgramMode::kScreens:
    case ProgramMode::kHelp:
    case ProgramMode::kVersion:
      break;
  }
  return run_screens(&own_path, line.operands);
}
