// The first run's name entry, and the first-run defaults that ask for the name with it.
#ifndef KRONDAL_APP_SCREENS_USER_NAME_ENTRY_H_
#define KRONDAL_APP_SCREENS_USER_NAME_ENTRY_H_

// Asks for the user's name or company until the entry, without leading and trailing
// white space, has at least 3 characters and only letters, digits, punctuation and white
// space; writes it to the name field.
void enter_user_name();

// The first-run defaults (app/settings/first_run.h) with the name asked for by
// enter_user_name.
void write_first_run_defaults();

#endif  // KRONDAL_APP_SCREENS_USER_NAME_ENTRY_H_
