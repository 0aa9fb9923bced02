// krondal's own output on standard output (--help, --version, --show, --check), written
// honestly: a text that does not reach its stream (a full disk, a closed pipe, /dev/full)
// is reported, never taken for done.
#ifndef KRONDAL_APP_COMMANDS_STANDARD_OUTPUT_H_
#define KRONDAL_APP_COMMANDS_STANDARD_OUTPUT_H_

#include <cstdio>
#include <string_view>

// The program's exit statuses besides those of a run of the screens.
constexpr int kStatusDone = 0;
constexpr int kStatusFailed = 1;  // refused, failed, or the output could not be written
constexpr int kStatusUsage = 2;   // a command line the program does not take

// Writes `text` to `out` and flushes it. Returns kStatusDone when all of it was taken;
// else writes "krondal: cannot write standard output: REASON" and a line end to `err`
// and returns kStatusFailed.
int print_output(std::string_view text, std::FILE* out, std::FILE* err);

// Writes "krondal: " and `message` and a line end to `err` (standard error, whose
// failure has nowhere to be reported). A control byte of the message is shown as its
// glyph or "\xHH" (platform/control_glyphs.h), never written as it is.
void print_error(std::string_view message, std::FILE* err);

#endif  // KRONDAL_APP_COMMANDS_STANDARD_OUTPUT_H_
