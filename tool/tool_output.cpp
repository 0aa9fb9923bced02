/*
 * Prints error lines and checked output, and returns the exit code that fits each. A failed write
 * ends in fail, so its reason reaches standard error.
 */
#include "tool/tool_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/control_glyphs.h"

namespace {

// Writes `text` to standard output and makes sure that it got there: 0, or the system's
// error number.
int write_out(const std::string& text) {
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
    return errno != 0 ? errno : EIO;
  }
  // fwrite may have filled just the buffer; a full disk can show up first at the flush. ferror
  // also catches an earlier failed write.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) return errno != 0 ? errno : EIO;
  return 0;
}

}  // namespace

int fail(const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", kProgram, without_control_bytes(what).c_str());
  return kExitFailure;
}

int usage_error(const std::string& what) {
  std::fprintf(stderr, "%s: %s; see '%s --help'\n", kProgram, without_control_bytes(what).c_str(),
               kProgram);
  return kExitUsage;
}

int write_out_checked(const std::string& text) {
  // Cleared so that an old error number is not reported as the reason; if it stays 0, write_out
  // uses EIO.
  errno = 0;
  if (const int error = write_out(text); error != 0) {
    return fail(std::string("cannot write to standard output: ") + std::strerror(error));
  }
  return kExitOk;
}
