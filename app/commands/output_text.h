// Texts of the settings table (bytes of the PC character set) written out as UTF-8, as
// plain text and as JSON strings.
#ifndef KRONDAL_APP_COMMANDS_OUTPUT_TEXT_H_
#define KRONDAL_APP_COMMANDS_OUTPUT_TEXT_H_

#include <string>
#include <string_view>

#include "app/commands/settings_commands.h"

// `bytes` with every byte from 128 up replaced by its glyph (`glyph`) in UTF-8, and every
// control byte (below 32, and 127) by its glyph in the locale's character set, or "\xHH"
// where the locale lacks it (platform/control_glyphs.h): nothing of the text acts on a
// terminal. The other ASCII bytes stay as they are.
std::string pc_text_as_utf8(std::string_view bytes, GlyphOf glyph);

// `bytes` as a JSON string with its quotes: '"' and '\' escaped, control bytes (below 32,
// and 127) as \t, \n, \r or \u00XX, bytes from 128 up as their glyphs in UTF-8.
std::string json_string(std::string_view bytes, GlyphOf glyph);

#endif  // KRONDAL_APP_COMMANDS_OUTPUT_TEXT_H_
