/*
 * Ends the program with a numbered report when a window, menu or table operation fails. The
 * wrappers test a handle for null and hand the caller's line to one of two exits, and the table
 * exit adds a reason line built from the engine's error, the system's error and the file's name.
 */
#include "app/screens/error_exit.h"

#include <cstdio>
#include <cstdlib>

#include "platform/control_glyphs.h"
#include "platform/kit.h"
#include "platform/pc.h"
#include "table/failure_words.h"
#include "table/table.h"

namespace {

constexpr const char* kProgramName = "KRONDAL";

// The reason line before its control bytes are made harmless.
std::string reason_text(int16_t error, int system_error, const std::string& file, TableStep step) {
  std::string line = std::string(kProgramName) + ": ";
  if (error == kErrInUse) {
    return line + "the settings table " + (file.empty() ? "" : file + " ") +
           "is in use by another program";
  }
  const std::string why = failure_cause(error, system_error);
  if (step == TableStep::kSaving && error == kErrFileOpen && names_journal(file)) {
    return line + "cannot create the journal " + file + " beside the settings table (" + why +
           "): a save needs the table's directory writable, not only the table";
  }
  if (!file.empty()) line += file + ": ";
  return line + why;
}

}  // namespace

std::string file_error_reason(int16_t error, int system_error, const std::string& file,
                              TableStep step) {
  // The file's name is the table's directory as the system gives it: any byte a
  // directory name may hold.
  return without_control_bytes(reason_text(error, system_error, file, step));
}

void program_error_exit(int line) {
  pc_release();
  std::fprintf(stderr, "Program Error: %d in line %d. ", kit_errno, line);
  std::fputs("Please note error message and reboot.", stderr);
  std::fflush(stderr);
  std::exit(kit_errno);
}

void file_error_exit(int line, TableStep step) {
  // The error number and the reason are taken before pc_release(), so the report and the exit
  // status do not depend on what the release leaves in the table's error variables.
  const int16_t error = tErrno;
  const std::string reason = file_error_reason(error, tOsErrno, tErrFile(), step);
  pc_release();
  std::fprintf(stderr, "File Error: %d in %s line %d.", error, kProgramName, line);
  std::fputs("Please reinstall TIRVEK from original disk.", stderr);
  std::fprintf(stderr, "\n%s\n", reason.c_str());
  std::fflush(stderr);
  std::exit(error);
}

Window* checked(Window* window, int line) {
  if (window == nullptr) program_error_exit(line);
  return window;
}

Menu* checked(Menu* menu, int line) {
  if (menu == nullptr) program_error_exit(line);
  return menu;
}

TableHandle* opened(TableHandle* table, int line) {
  if (table == nullptr) file_error_exit(line);
  return table;
}
