// Texts between the settings table's character set (code page 437) and the user's
// locale (LC_CTYPE, set with setlocale before any call), for the lines of krondal --text.
#ifndef KRONDAL_APP_TEXT_LOCALE_LINES_H_
#define KRONDAL_APP_TEXT_LOCALE_LINES_H_

#include <string>
#include <string_view>

// `bytes` of the table as the locale's text that shows their glyphs: printable ASCII as it
// stands, every other byte (control bytes and 127 included, so that no stored byte acts on
// a terminal) as its PC glyph, or its ASCII stand-in where the locale has no such character.
std::string pc_text_in_locale(std::string_view bytes);

// `line` (the locale's text) as table bytes in *bytes. False, with *why saying in one
// sentence what is wrong, when it is not text in the locale's character set or holds a
// character that the table's character set lacks. ASCII stays as it is.
bool pc_text_from_locale(std::string_view line, std::string* bytes, std::string* why);

#endif  // KRONDAL_APP_TEXT_LOCALE_LINES_H_
