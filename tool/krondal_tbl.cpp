// krondal-tbl: looks into and changes table files from the command line.
//
//   krondal-tbl [OPTION]... COMMAND TABLE [OPERAND]...
//
// The commands are the rows of the command table (tool/commands.h); --help lists them.
//
// TABLE is a table name or its file's name. RECORD counts from 1. FIELD is a field number,
// or else a field name exactly as stored. A command that only reads opens the table
// read-only and writes nothing. Texts are converted between the table's code page 437
// and the locale's character set, unless --raw. Options stand before TABLE (before or
// after the command word); "--" ends them. A refusal or an engine error prints one line
// on standard error and gives exit status 1 (2 for a wrong command line, the line then
// pointing to --help); nothing is written then, to the table or to standard output. No
// message and no get on a terminal writes a control byte as it is (tool/tool_output.h).
#include <clocale>
#include <string>

#include "tool/command_line.h"
#include "tool/commands.h"
#include "tool/help_text.h"
#include "tool/tool_output.h"

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "");
  Request request;
  if (const std::string wrong = read_request(argc, argv, &request); !wrong.empty()) {
    return usage_error(wrong);
  }
  switch (request.kind) {
    case Request::kHelp:
      return write_out_checked(help_text());
    case Request::kVersion:
      return write_out_checked(std::string(kProgram) + " " + KRONDAL_VERSION + "\n");
    case Request::kRun:
      break;
  }
  return run_command(*request.command, request.options, request.operands);
}
