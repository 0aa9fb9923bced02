// The settings table beside the program, as the commands without screens (--show, --set,
// --check) reach it: the same table, found the same way, as the screens use.
#ifndef KRONDAL_APP_SETTINGS_TABLE_FILE_H_
#define KRONDAL_APP_SETTINGS_TABLE_FILE_H_

#include <string>

#include "table/table.h"

struct SettingsTableFile {
  std::string open_name;  // the name the engine is given
  std::string file;       // the file's name as messages give it: directory, "tirveksu.db"
};

// Enters a long program directory as a run of the screens does
// (enter_long_program_directory) and names the table beside the program.
SettingsTableFile locate_settings_table(const char* program_path);

// True when there is no file at all at the table's name: the table is missing (a first
// run would create it). A file of any kind there, a damaged one included, is not missing.
bool settings_table_missing(const SettingsTableFile& table);

// Opens the table only to read it: nothing is written, created or removed.
TableHandle* open_settings_for_reading(const SettingsTableFile& table);

// The engine's latest failure (tErrno, tOsErrno) in the words every program gives it
// (numbered_failure_words of table/failure_words.h): "unable to write: No space left on
// device (error 20)", "it is shorter than its header (error 11)".
std::string engine_failure_text();

#endif  // KRONDAL_APP_SETTINGS_TABLE_FILE_H_
