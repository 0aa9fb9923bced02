/*
 * Picks a fixed text by comparing argv[1] with the two options, writes it out and turns the
 * outcome into an exit status, while any other command line gives no value, so that the caller
 * carries on.
 */
#include "app/program_options.h"

#include <cstring>

namespace {

constexpr const char* kHelpOption = "--help";
constexpr const char* kVersionOption = "--version";

constexpr const char* kUsage =
    "Usage: krondal [directory]\n"
    "       krondal --help | --version\n"
    "Creates and edits the settings of TIRVEK in tirveksu.db, beside the program.\n"
    "\n"
    "  directory   used only when the settings table is created: the RAMdisk path\n"
    "              and the path of all five data files\n"
    "  --help      show this text and end\n"
    "  --version   show the version and end\n"
    "\n"
    "The terminal must be at least 80 columns by 25 rows. See krondal(1).\n";

// The project's version, given by the build.
constexpr const char* kVersionLine = "krondal " KRONDAL_VERSION "\n";

}  // namespace

std::optional<int> answer_printing_option(int argc, char** argv, std::FILE* out) {
  // With no argument argv[1] is the ending null, which strcmp must not be given.
  if (argc < 2 || argv[1] == nullptr) return std::nullopt;
  const char* text = nullptr;
  if (std::strcmp(argv[1], kHelpOption) == 0) text = kUsage;
  if (std::strcmp(argv[1], kVersionOption) == 0) text = kVersionLine;
  if (text == nullptr) return std::nullopt;
  // A buffered stream can accept the text and fail only when flushed, so both results count.
  const bool written = std::fputs(text, out) >= 0 && std::fflush(out) == 0;
  return written ? kPrintedStatus : kPrintFailedStatus;
}
