// The entry lines that a setting screen shows below its window, at screen row 20.
#ifndef KRONDAL_APP_SCREENS_LINE_ENTRIES_H_
#define KRONDAL_APP_SCREENS_LINE_ENTRIES_H_

#include <cstdint>

// Asks for a mouse sensitivity after `prompt` in a two-cell field that shows the stored
// value, until the entry begins with a number of at least 1 (Enter alone takes the
// stored value); writes the number to the S field `field`. A field without a value shows
// as 0, so that a number must be typed.
void enter_sensitivity(const char* prompt, int16_t field);

// Asks for a drive and directory after `prompt` in a field that shows the stored value
// (Enter alone keeps it); removes every white-space character, adds a final "\" when
// missing and writes the result to the text field `field`.
void enter_path(const char* prompt, int16_t field);

#endif  // KRONDAL_APP_SCREENS_LINE_ENTRIES_H_
