// The settings summary and its question, at the start of every round.
#ifndef KRONDAL_APP_SCREENS_SETTINGS_SUMMARY_H_
#define KRONDAL_APP_SCREENS_SETTINGS_SUMMARY_H_

#include <cstdint>

// Shows the summary of the current settings (compose_summary_lines) and asks "Current
// Settings OK:" with the bar starting on YES. Returns 1 for YES, 0 for NO.
int16_t show_settings_summary();

#endif  // KRONDAL_APP_SCREENS_SETTINGS_SUMMARY_H_
