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

#include "tool/commands.h"

// What the command line asks for.
struct Request {
  enum Kind { kHelp, kVersion, kRun } kind = kRun;
  const char* help_option = nullptr;  // the --help or --version given
  const Command* command = nullptr;
  Options options;
  std::vector<char*> operands;  // TABLE and what follows it
};

// Reads the options, the command and its operands; "" when the command line is sound,
// else what is wrong with it, in a few words.
std::string read_request(int argc, char** argv, Request* request);

#endif  // KRONDAL_TOOL_COMMAND_LINE_H_
