/*
 * Writes the program's text and error lines and turns a stream failure into an exit status;
 * print_output reports its own failure through print_error.
 */
#include "app/commands/standard_output.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/control_glyphs.h"

namespace {

constexpr const char* kProgramName = "krondal";

}  // namespace

int print_output(std::string_view text, std::FILE* out, std::FILE* err) {
  // Cleared so that an errno left by an earlier call is not given as the reason.
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // fwrite may only have filled the buffer, so a full disk can first show up here.
  const bool flushed = std::fflush(out) == 0;
  if (written && flushed && std::ferror(out) == 0) return kStatusDone;
  const int reason = errno;
  print_error(std::string("cannot write standard output: ") +
                  (reason != 0 ? std::strerror(reason) : "write error"),
              err);
  return kStatusFailed;
}

void print_error(std::string_view message, std::FILE* err) {
  // A message may echo a word of the command line, a path or a stored text.
  const std::string shown = without_control_bytes(message);
  std::fprintf(err, "%s: %s\n", kProgramName, shown.c_str());
  std::fflush(err);
}
