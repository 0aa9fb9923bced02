// What a newly created settings table is filled with.
#ifndef KRONDAL_APP_FIRST_RUN_H_
#define KRONDAL_APP_FIRST_RUN_H_

// Appends the table's one record and writes the first-run defaults into it: the program
// type, the user's name (asked for with enter_user_name), the mouse settings from the
// mouse driver, the display type from the adapter, the flags, and the paths from the
// command-line directory or else the program's own directory.
void write_first_run_defaults();

// The same defaults with the name `user_name` instead of the name entry (krondal --set
// --name): a name that take_user_name (app/setting_rules.h) accepted.
void write_first_run_defaults_named(const char* user_name);

// Asks for the user's name or company until the entry, without leading and trailing
// white space, has at least 3 characters and only letters, digits, punctuation and white
// space; writes it to the name field.
void enter_user_name();

#endif  // KRONDAL_APP_FIRST_RUN_H_
