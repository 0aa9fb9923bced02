// What krondal-tbl --help prints: the usage of every command, what the tool does, each
// command's help lines and the options, made from the command table (tool/commands.h).
#ifndef KRONDAL_TOOL_HELP_TEXT_H_
#define KRONDAL_TOOL_HELP_TEXT_H_

#include <string>

// The whole text of --help, ending in a line end.
std::string help_text();

#endif  // KRONDAL_TOOL_HELP_TEXT_H_
