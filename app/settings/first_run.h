// What a newly created settings table is filled with.
#ifndef KRONDAL_APP_SETTINGS_FIRST_RUN_H_
#define KRONDAL_APP_SETTINGS_FIRST_RUN_H_

// Asks for the user's name and writes it to the name field (the full screens' name entry,
// app/screens/user_name_entry.h).
using UserNameEntry = void (*)();

// Appends the table's one record and writes the first-run defaults into it: the program
// type, the user's name (asked for with enter_name), the mouse settings from the mouse
// driver, the display type from the adapter, the flags, and the paths from the
// command-line directory or else the program's own directory.
void write_first_run_defaults_asking(UserNameEntry enter_name);

// The same defaults with the name `user_name` instead of the name entry (krondal --set
// --name): a name that take_user_name (app/settings/setting_rules.h) accepted.
void write_first_run_defaults_named(const char* user_name);

#endif  // KRONDAL_APP_SETTINGS_FIRST_RUN_H_
