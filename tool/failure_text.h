// The tool's error lines: what went wrong with a table, said in the user's terms, with the
// engine's error number where the engine gave one.
#ifndef KRONDAL_TOOL_FAILURE_TEXT_H_
#define KRONDAL_TOOL_FAILURE_TEXT_H_

#include <cstdint>
#include <string>

#include "table/table.h"
#include "tool/table_location.h"

// How a command opens its table: read-only (tOpenRead) or to change it (tOpen).
enum class Access { kRead, kReadWrite };

// Why the table could not be opened, from the engine's error (tErrno after tOpen) and the
// system's error number behind it (for 10, that of opening the file: ENOENT for a file
// that is not there; else tOsErrno). A damaged file is said so, with the engine's words
// for the damage (table/failure_words.h). `file` is the file the failure concerns
// (tErrFile()): named when it is not the table's own (its journal).
std::string open_failure_text(const TableLocation& location, int16_t error, int system_error,
                              Access access = Access::kReadWrite, const std::string& file = "");

// Why the table could not be opened when the engine refused its journal (28) because
// `journal` (tErrFile()) is no regular file: `kind` says what stands there ("a FIFO").
std::string refused_journal_text(const TableLocation& location, const std::string& journal,
                                 const char* kind);

// Why a changed table could not be written back (tClose failed), as open_failure_text.
std::string save_failure_text(const TableLocation& location, int16_t error, int system_error,
                              const std::string& file);

// Why record `record` of an open table could not be reached, from the engine's error and
// the system's error number behind it (tOsErrno), as open_failure_text.
std::string record_failure_text(const TableLocation& location, int32_t record, int16_t error,
                                int system_error);

#endif  // KRONDAL_TOOL_FAILURE_TEXT_H_
