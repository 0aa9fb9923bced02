// The settings table beside the program: found and opened at start-up, made anew only
// where there is none to use, and saved when the user accepts the settings.
//
// At start-up:
//  1. A table that opens cleanly and holds a record is used as it is.
//  2. No file at the table's name (the engine's 10 with the system's ENOENT), a file the
//     engine read whole and found not to be a usable table (TableState::kDamaged below),
//     or a table holding no record: a new table is made (its first-run defaults and the
//     user's name follow). A file that is there is first kept, byte for byte, in a new file
//     beside it (tKeepCopy: tirveksu.db-damaged, then -damaged-2, ...); the file itself
//     stays as it was until the new table is saved with YES.
//  3. Any other failure (a failed read, no memory, an interrupted call, no permission, a
//     table in use by another program, a journal the engine will not use) ends the run with
//     the File Error report and touches no file: a transient error is never taken for a
//     damaged table.
// A first run that ends before YES (a report, a signal, a kill) leaves the directory as it
// found it, but for the copy of a file the new table was to replace.
#ifndef KRONDAL_APP_START_SETTINGS_TABLE_H_
#define KRONDAL_APP_START_SETTINGS_TABLE_H_

#include <cstdint>
#include <string>

// What a failed tExists or tOpen says about the file at the table's name.
enum class TableState {
  kMissing,  // there is no file: a table may be made
  kDamaged,  // the engine read the file and its bytes are not a usable table
  kUnknown,  // the engine could not find out (the file may hold good settings)
};

// The state behind `error` (tErrno) and `system_error` (tOsErrno) of a failed tExists or
// tOpen. Damage is an error of the file's contents with no failed system call behind it.
TableState table_state_after(int16_t error, int system_error);

// Opens the settings table `name` into settings_table, or makes it anew and writes the
// first-run defaults (see above); ends the run with the File Error report otherwise.
void open_settings_table(const std::string& name);

// Saves the settings table (tClose) and releases it. Ends the run with the File Error
// report when the save fails; the table then holds what it held before.
void save_settings_table();

#endif  // KRONDAL_APP_START_SETTINGS_TABLE_H_
