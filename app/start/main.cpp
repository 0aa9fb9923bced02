// The krondal program: KRONDAL in the terminal it was started in, the same as lines of
// text (--text), or, with another option, one of the commands that need no terminal (see
// app/start/program_options.h).
#include <cstdlib>
#include <string>
#include <vector>

#include "app/commands/settings_commands.h"
#include "app/commands/standard_output.h"
#include "app/settings/program_path.h"
#include "app/start/krondal.h"
#include "app/start/program_options.h"
#include "platform/cp437.h"
#include "platform/pc.h"
#include "platform/terminal/terminal_backend.h"
#include "platform/terminal/terminal_locale.h"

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

// The path every mode finds the settings table by (app/settings/program_path.h): the program's own
// path, the file the system runs rather than the command as typed, so that the table and
// the first run's paths are those of the program's directory however it was started; or,
// with --table, a path in the table's directory. False after the refusal of --table.
bool table_finding_path(const CommandLine& line, const char* typed, std::string* path) {
  *path = running_program_path(typed);
  if (!line.table) return true;
  std::string problem;
  if (table_program_path(*line.table, path->c_str(), path, &problem)) return true;
  print_error(problem, stderr);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Messages and stored texts are shown in the locale's character set.
  use_terminal_ctype();
  const CommandLine line = parse_command_line(argc, argv);
  if (const std::optional<int> status = answer_printing_mode(line, stdout, stderr)) {
    return *status;
  }

  std::string own_path;
  if (!table_finding_path(line, argc > 0 ? argv[0] : nullptr, &own_path)) return kStatusFailed;
  const bool name_file = line.table.has_value();
  switch (chosen_mode(line, std::getenv(kFrontendVariable))) {
    case ProgramMode::kText: {
      std::vector<char*> arguments = program_arguments(&own_path, line.operands);
      return krondal_text_main(static_cast<int>(arguments.size() - 1), arguments.data(), stdin,
                               stdout, stderr);
    }
    case ProgramMode::kShow:
      return show_settings(own_path.c_str(), line.json, cp437_glyph, stdout, stderr, name_file);
    case ProgramMode::kCheck:
      return check_settings(own_path.c_str(), cp437_glyph, stdout, stderr);
    case ProgramMode::kSet: {
      SetRequest request{line.assignments, line.user_name,
                         line.operands.empty() ? nullptr : line.operands[0]};
      request.dry_run = line.dry_run;
      request.name_repeated = line.name_repeated;
      return set_settings(own_path.c_str(), request, stdout, stderr);
    }
    case ProgramMode::kScreens:
    case ProgramMode::kHelp:
    case ProgramMode::kVersion:
      break;
  }
  return run_screens(&own_path, line.operands);
}
