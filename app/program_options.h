// The two options that only print something: "krondal --help" and "krondal --version".
//
// They stand as the only argument's place, argv[1] (no DOS directory is named like
// that), and are answered before anything else happens: no terminal is looked at or
// changed and no settings table is read or written.
#ifndef KRONDAL_APP_PROGRAM_OPTIONS_H_
#define KRONDAL_APP_PROGRAM_OPTIONS_H_

#include <cstdio>
#include <optional>

// The exit status for a printing option: 0 once its text is written, 1 when `out` cannot
// take it (a full disk, a closed pipe).
constexpr int kPrintedStatus = 0;
constexpr int kPrintFailedStatus = 1;

// When argv[1] is "--help" or "--version", writes the usage or the version line to `out`
// and returns the exit status; otherwise writes nothing and returns no value.
std::optional<int> answer_printing_option(int argc, char** argv, std::FILE* out);

#endif  // KRONDAL_APP_PROGRAM_OPTIONS_H_
