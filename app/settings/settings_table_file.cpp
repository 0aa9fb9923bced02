/*
 * Finds the settings table from the program's path, then tests for it or opens it with the names
 * that locate_settings_table returned.
 */
#include "app/settings/settings_table_file.h"

#include <sys/stat.h>

#include <cerrno>

#include "app/settings/program_path.h"
#include "table/failure_words.h"
#include "table/table.h"

SettingsTableFile locate_settings_table(const char* program_path) {
  // Must come first: whether the directory was entered decides the open name.
  const bool in_program_directory = enter_long_program_directory(program_path);
  return SettingsTableFile{settings_table_open_name(program_path, in_program_directory),
                           settings_table_name(program_path) + kTableFileSuffix};
}

bool settings_table_missing(const SettingsTableFile& table) {
  struct stat status = {};
  const std::string file = table.open_name + kTableFileSuffix;
  // lstat does not follow links, so a dangling link is not missing.
  return lstat(file.c_str(), &status) != 0 && errno == ENOENT;
}

TableHandle* open_settings_for_reading(const SettingsTableFile& table) {
  return tOpenRead(table.open_name.c_str());
}

std::string engine_failure_text() { return numbered_failure_words(tErrno, tOsErrno); }
