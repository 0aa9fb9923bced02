#include "app/start/settings_table.h"

#include <cerrno>

#include "app/screens/error_exit.h"
#include "app/screens/user_name_entry.h"
#include "app/settings/app_state.h"
#include "app/settings/settings_layout.h"
#include "table/table.h"

namespace {

constexpr int16_t kNoIndexFields = 0;

// The engine's errors that describe a file's contents: raised with no failed system call
// behind them, each says the bytes are not a table the program can use. Every other
// number (a failed call, memory, permission, a table in use, a journal refused) says
// nothing about the settings the file may hold.
constexpr int16_t kDamageErrors[] = {
    kErrUnlink,         // record 1 cannot be reached through the block chain
    kErrHeaderRead,     // the file is shorter than a header
    kErrBlockRead,      // a block is cut short
    kErrPassword,       // another writer's protected table, or not a table at all
    kErrDamagedHeader,  // the header contradicts itself or the file's length
    kErrDamagedBlock,   // a block contradicts the header
};

void create_settings_table(const std::string& name) {
  settings_table = opened(tCreate(name.c_str(), kSettingsFieldCount, kSettingsFieldNames,
                                  kSettingsFieldTypes, kNoIndexFields));
  write_first_run_defaults();
}

}  // namespace

TableState table_state_after(int16_t error, int system_error) {
  if (error == kErrFileOpen && system_error == ENOENT) return TableState::kMissing;
  if (system_error != 0) return TableState::kUnknown;
  for (int16_t damage : kDamageErrors) {
    if (error == damage) return TableState::kDamaged;
  }
  return TableState::kUnknown;
}

void open_settings_table(const std::string& name) {
  bool replaces_file = false;  // the new table replaces a file that is there
  if (tExists(name.c_str())) {
    settings_table = opened(tOpen(name.c_str()));
    if (tRecCount(settings_table) > 0) return;
    // A table without its record (its fields may be another program's): replaced like a
    // damaged one.
    if (tClose(settings_table) != 0) file_error_exit(__LINE__);
    settings_table = nullptr;
    replaces_file = true;
  } else {
    switch (table_state_after(tErrno, tOsErrno)) {
      case TableState::kMissing:
        break;
      case TableState::kDamaged:
        replaces_file = true;
        break;
      case TableState::kUnknown:
        file_error_exit(__LINE__);
    }
  }
  // The engine holds the file that a new table replaces until the new one is saved, so its
  // copy is made now.
  if (replaces_file && tKeepCopy(name.c_str()) != 1) file_error_exit(__LINE__);
  create_settings_table(name);
}

void save_settings_table() {
  // The settings reach the file only here: a close that fails has lost them, and the run
  // ends with the report of a table that cannot be written rather than as accepted.
  if (tClose(settings_table) != 0) file_error_exit(__LINE__, TableStep::kSaving);
  settings_table = nullptr;
}
