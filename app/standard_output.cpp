/*
 * Writes a whole text and flushes it, turning any failure into a status and one prefixed line on
 * the error stream.
 */
#include "app/standard_output.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {

constexpr const char* kProgramName = "krondal";

}  // namespace

int print_output(std::string_view text, std::FILE* out, std::FILE* err) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // Buffered text may meet a full disk only here, after fwrite has reported success.
  const bool flushed = std::fflush(out) == 0;
  if (written && flushed && std::ferror(out) == 0) return kStatusDone;
  const int reason = errno;
  print_error(std::string("cannot write standard output: ") +
                  (reason != 0 ? std::strerror(reason) : "write error"),
              err);
  return kStatusFailed;
}

void print_error(std::string_view message, std::FILE* err) {
  // The precision bounds the read: a string_view need not end in a null.
  std::fprintf(err, "%s: %.*s\n", kProgramName, static_cast<int>(message.size()), message.data());
  std::fflush(err);
}
