// The entry field of prompt_window, where the name, a sensitivity or a path is typed: the
// same for every entry line.
#ifndef KRONDAL_APP_SCREENS_ENTRY_FIELD_H_
#define KRONDAL_APP_SCREENS_ENTRY_FIELD_H_

#include <cstdint>

// Shows `text` in the `cells` cells from (row, column) of prompt_window in the entry
// colours, puts the cursor at its start and turns it on, then reads what is typed into
// `text` (at most `maximum` - 1 characters, as window_read_string).
void read_entry_field(int16_t row, int16_t column, int16_t cells, char* text, int16_t maximum);

#endif  // KRONDAL_APP_SCREENS_ENTRY_FIELD_H_
