// krondal's command line:
//
//   krondal [--] [directory]                     the screens (directory: a first run's)
//   krondal --text [--] [directory]              the same as lines of text
//   krondal --show [--json]                      the settings, as text or one JSON object
//   krondal --set [--dry-run] NAME=VALUE... [--name TEXT [directory]]
//                                                settings changed by the screens' rules
//   krondal --check                              is the table as the screens keep it?
//   krondal --help | -h,  krondal --version | -V
// Every mode but --help and --version also takes --table PATH: the settings table there
// instead of the one beside the program (see app/settings/program_path.h, table_program_path).
//
// Rules:
//  1. Every word beginning with "-" before a "--" is an option; any other such word is a
//     usage error. A "--" ends the options: what follows is taken as it stands (a
//     directory whose name begins with "-" is passed after it).
//  2. The options may come in any order. At most one of --help, --version, --text,
//     --show, --set and --check; --json goes only with --show, --name and --dry-run only
//     with --set. An option that takes a word takes it as the next word or after "="
//     (--name=TEXT, --table=PATH); the others take no "=" (--show= is unknown). --table
//     may be given once and not empty; a second --name is refused by --set (as a setting
//     given twice), not as a usage error.
//  3. --help and --version stand alone: a further word (before or after) is a usage
//     error, "'--help' takes no further argument", as krondal-tbl has it; an error found
//     in a word before the option is named instead.
//  4. Under --set, a word before "--" that holds "=" is a setting NAME=VALUE; one other
//     word is the directory, used only together with --name (when the table is made).
//     --show and --check take no further word.
//  5. Without an option (and with --text) the words are handed to the screens exactly as
//     before: the first is the directory of a first run, any further one is not used.
//  6. KRONDAL_FRONTEND=text in the environment turns a run of the screens into one of
//     --text (chosen_mode); an option on the command line wins over it.
// A usage error is one line on standard error naming what was wrong and pointing to
// --help, and exit status 2, before the terminal or the settings table is looked at.
#ifndef KRONDAL_APP_START_PROGRAM_OPTIONS_H_
#define KRONDAL_APP_START_PROGRAM_OPTIONS_H_

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

enum class ProgramMode { kScreens, kText, kHelp, kVersion, kShow, kSet, kCheck };

struct CommandLine {
  ProgramMode mode = ProgramMode::kScreens;
  bool json = false;                     // --json
  bool dry_run = false;                  // --dry-run
  std::optional<std::string> user_name;  // --name TEXT (the first given)
  bool name_repeated = false;            // --name given more than once
  std::optional<std::string> table;      // --table PATH
  std::vector<std::string> assignments;  // --set's NAME=VALUE words, in order
  std::vector<char*> operands;           // the other words, in order (the directory first)
  std::string error;                     // what makes it a usage error; empty when none
};

// Reads argv[1] to argv[argc - 1]; argv[0] is not looked at.
CommandLine parse_command_line(int argc, char** argv);

// The environment variable that chooses the presentation, and its value for the text.
constexpr const char* kFrontendVariable = "KRONDAL_FRONTEND";
constexpr const char* kTextFrontend = "text";

// line.mode, or kText for a run of the screens when `frontend` (the value of
// KRONDAL_FRONTEND, or null) is "text".
ProgramMode chosen_mode(const CommandLine& line, const char* frontend);

// The usage text (--help) and the version line (--version).
const char* usage_text();
const char* version_line();

// Answers the modes that only print (--help, --version) and usage errors: writes the
// text to `out`, or the error's line to `err`, and returns the exit status (0; 1 when
// `out` cannot take the text; 2 for a usage error). No value for the other modes.
std::optional<int> answer_printing_mode(const CommandLine& line, std::FILE* out, std::FILE* err);

#endif  // KRONDAL_APP_START_PROGRAM_OPTIONS_H_
