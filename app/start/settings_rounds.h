// What every presentation of the program runs between its start and its end.
#ifndef KRONDAL_APP_START_SETTINGS_ROUNDS_H_
#define KRONDAL_APP_START_SETTINGS_ROUNDS_H_

// The title, the settings table beside the program (argv[0]) opened, or made with the
// first run's defaults (argv[1]: their directory) and the user's name; the rounds of
// summary and "Change Settings" menu until the user accepts the settings; and their one
// save. A failure ends the process from inside with its report (app/screens/error_exit.h).
void run_settings_rounds(int argc, char** argv);

#endif  // KRONDAL_APP_START_SETTINGS_ROUNDS_H_
