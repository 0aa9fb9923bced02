// The tool's error lines: what went wrong with a table, said in the user's terms, with the
// engine's error number where the engine gave one.
#ifndef KRONDAL_TOOL_FAILURE_TEXT_H_
#define KRONDAL_TOOL_FAILURE_TEXT_H_

#include <cstdint>
#include <string>

#include "tool/table_location.h"

// The engine's error for a table file that cannot be opened.
constexpr int16_t kErrFileOpen = 10;

// Why the table could not be opened, from the engine's error (tErrno after tOpen) and, for
// a file that cannot be opened (10), the system's error number of opening it (ENOENT for a
// file that is not there).
std::string open_failure_text(const TableLocation& location, int16_t error, int system_error);

// Why record `record` of an open table could not be reached, from the engine's error.
std::string record_failure_text(const TableLocation& location, int32_t record, int16_t error);

// The engine's own text for `error`, followed by its number: "unable to write (error 20)".
std::string engine_error_text(int16_t error);

#endif  // KRONDAL_TOOL_FAILURE_TEXT_H_
