// Reading a text field of the settings record into one of the application's buffers.
#ifndef KRONDAL_APP_SETTINGS_FIELD_TEXT_H_
#define KRONDAL_APP_SETTINGS_FIELD_TEXT_H_

#include <cstddef>
#include <cstdint>

// The text of `field` in `buffer`, which holds `longest` characters and the terminator:
// the empty text when the field cannot be read, and at most `longest` characters of it.
// The settings fields hold at most 200 characters and come whole; a table written by
// another program may hold longer text fields (up to 255 characters), which are cut
// rather than let run past the buffer.
void read_text_field(int16_t field, char* buffer, std::size_t longest);

#endif  // KRONDAL_APP_SETTINGS_FIELD_TEXT_H_
