// krondal-tbl's commands: info, dump and get look into a table opened read-only, set
// changes one field and writes the table back.
#ifndef KRONDAL_TOOL_COMMANDS_H_
#define KRONDAL_TOOL_COMMANDS_H_

#include "tool/command_line.h"

// Runs the command of `request` (kind kRun) on its table and prints what it gives:
// kExitOk, or kExitFailure after one error line (nothing is then written to standard
// output, nor to the table).
int run_command(const Request& request);

#endif  // KRONDAL_TOOL_COMMANDS_H_
