// The tool's two outputs: its error lines on standard error, and what it prints on standard
// output, written whole and checked, so that a failed write is never taken for success.
// An error line may echo a word of the command line, a path or a stored name: each of its
// control bytes (0 to 31, 127) is written as its code page 437 glyph in the locale, or
// "\xHH" where the locale lacks it (platform/control_glyphs.h), never as it is.
#ifndef KRONDAL_TOOL_TOOL_OUTPUT_H_
#define KRONDAL_TOOL_TOOL_OUTPUT_H_

#include <string>

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr char kProgram[] = "krondal-tbl";

// Prints "krondal-tbl: WHAT" on standard error; kExitFailure.
int fail(const std::string& what);

// A wrong command line: one line saying what is wrong and where the usage is, in the form
// krondal's usage errors take ("krondal-tbl: WHAT; see 'krondal-tbl --help'"); kExitUsage.
int usage_error(const std::string& what);

// Writes `text` to standard output and flushes it: kExitOk, or (after the error line
// naming the system's reason) kExitFailure.
int write_out_checked(const std::string& text);

#endif  // KRONDAL_TOOL_TOOL_OUTPUT_H_
