// The summary of the current settings and the question whether they are OK.
#ifndef KRONDAL_APP_SETTINGS_SUMMARY_H_
#define KRONDAL_APP_SETTINGS_SUMMARY_H_

#include <cstdint>

// Shows every setting of the settings table in a full-screen window, waits for any key
// and asks "Current Settings OK:". Returns 1 for YES, 0 for NO. Changes nothing in the
// table.
int16_t show_settings_summary();

#endif  // KRONDAL_APP_SETTINGS_SUMMARY_H_
