// The glyphs of the PC character set (code page 437): for every byte the Unicode character
// that looks like it on a PC screen, including the pictures of the control codes 1 to 31
// and 127, and a plain ASCII stand-in for terminals that cannot show Unicode.
#ifndef KRONDAL_PLATFORM_CP437_H_
#define KRONDAL_PLATFORM_CP437_H_

#include <cstdint>

// The Unicode code point of the glyph of `byte`. Never a control character: byte 0 shows
// as a blank, bytes 1 to 31 and 127 as their pictures (☺ ☻ ♥ ... ⌂), 255 as a no-break space.
char32_t cp437_glyph(uint8_t byte);

// The byte whose glyph is `code_point`, for characters typed on the terminal. Returns false
// when the character set has no such glyph. A blank gives 32, never 0.
bool cp437_from_unicode(char32_t code_point, uint8_t* byte);

// A printable ASCII character (32 to 126) that stands in for the glyph of `byte`: the byte
// itself for 32 to 126, lines and corners as '-', '|' and '+', blocks as '#', others '?'.
char cp437_ascii_stand_in(uint8_t byte);

#endif  // KRONDAL_PLATFORM_CP437_H_
