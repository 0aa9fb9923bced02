/*
 * Ends the process when a handle is null and otherwise hands it back, so a check can wrap the call
 * that made it. Windows and menus lead to the report with kit_errno, tables to the one with
 * tErrno.
 */
#include "app/error_exit.h"

#include <cstdio>
#include <cstdlib>

#include "platform/kit.h"
#include "platform/pc.h"
#include "table/table.h"

namespace {

constexpr const char* kProgramName = "KRONDAL";

}  // namespace

void program_error_exit(int line) {
  // kit_errno is read after this call, so pc_release must leave it unchanged.
  pc_release();
  std::fprintf(stderr, "Program Error: %d in line %d. ", kit_errno, line);
  std::fputs("Please note error message and reboot.", stderr);
  std::fflush(stderr);
  std::exit(kit_errno);
}

void file_error_exit(int line) {
  pc_release();
  std::fprintf(stderr, "File Error: %d in %s line %d.", tErrno, kProgramName, line);
  std::fputs("Please reinstall TIRVEK from original disk.", stderr);
  std::fflush(stderr);
  std::exit(tErrno);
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
