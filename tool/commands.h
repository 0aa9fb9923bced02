// krondal-tbl's commands, each one row of one table (commands.cpp): its name, the operands
// it takes, whether --csv and --json go with it, how it opens its table, the help lines
// that say what it does, and its function. A command is added by adding its row and its
// function: the command line, the usage and the help follow the table.
#ifndef KRONDAL_TOOL_COMMANDS_H_
#define KRONDAL_TOOL_COMMANDS_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tool/failure_text.h"

enum class DumpForm { kLines, kCsv, kJson };

struct Options {
  bool raw = false;
  DumpForm form = DumpForm::kLines;
  const char* form_option = nullptr;  // "--csv" or "--json" when given
};

class OpenTable;  // the table a command runs on (commands.cpp)

struct Command {
  const char* name;
  const char* operands;  // as the usage names them, TABLE first, one blank between
  bool takes_form;       // --csv and --json
  Access access;
  // What the command does, as --help says it: lines of at most 70 characters, "\n"
  // between them.
  const char* help;
  // Runs the command on its open table: `arguments` are the operands after TABLE. Appends
  // what it gives to `out`; kExitOk, or kExitFailure after one error line.
  int (*run)(OpenTable& table, const Options& options, char** arguments, std::string* out);
};

// Every command, in the order the usage and the help list them.
std::span<const Command> commands();

// The command named `name`, or null.
const Command* find_command(std::string_view name);

// Which commands a list of names holds.
enum class CommandFilter { kAll, kReading, kWriting, kTakingForm };

// The names of the commands of `filter`, in the table's order, each in single quotes when
// `quoted`: "info, dump, get or set" with `last_joiner` "or".
std::string command_names(CommandFilter filter, const char* last_joiner, bool quoted = false);

// How many operands `command` takes, TABLE included (the words of its operands).
int operand_count(const Command& command);

// Runs `command` on the table operands[0] with the operands after it and prints what it
// gives: kExitOk, or kExitFailure after one error line (nothing is then written to standard
// output, nor to the table).
int run_command(const Command& command, const Options& options, const std::vector<char*>& operands);

#endif  // KRONDAL_TOOL_COMMANDS_H_
