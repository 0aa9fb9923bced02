// krondal-tbl's command line: its options, its commands and the operands they take.
//
//   krondal-tbl [OPTION]... COMMAND TABLE [OPERAND]...
//
// Options stand before TABLE, before or after the command word; "--" ends them, and every
// word after TABLE is the command's own, one that begins with "-" too. --help (-h) and
// --version (-V) stand alone. --csv and --json go only with dump, and --json not with
// --raw.
#ifndef KRONDAL_TOOL_COMMAND_LINE_H_
#define KRONDAL_TOOL_COMMAND_LINE_H_

#include <string>
#include <vector>

enum class DumpForm { kLines, kCsv, kJson };

struct Options {
  bool raw = false;
  DumpForm form = DumpForm::kLines;
  const char* form_option = nullptr;  // "--csv" or "--json" when given
};

enum class CommandId { kInfo, kDump, kGet, kSet };

// A command as the command line takes it.
struct CommandSyntax {
  CommandId id;
  const char* name;
  const char* operands;  // as the usage names them
  int operand_count;     // TABLE included
  bool takes_form;       // --csv and --json
};

// What the command line asks for.
struct Request {
  enum Kind { kHelp, kVersion, kRun } kind = kRun;
  const char* help_option = nullptr;  // the --help or --version given
  const CommandSyntax* command = nullptr;
  Options options;
  std::vector<char*> operands;  // TABLE and what follows it
};

// Reads the options, the command and its operands; "" when the command line is sound,
// else what is wrong with it, in a few words.
std::string read_request(int argc, char** argv, Request* request);

#endif  // KRONDAL_TOOL_COMMAND_LINE_H_
