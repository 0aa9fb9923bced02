// The control codes of a text (bytes 0 to 31 and 127) shown as the PC shows them, so that
// no byte of a stored text or of a name acts on the terminal it is written to (an Esc
// that clears the screen, a BEL, an OSC sequence that retitles the window).
//
// A control byte becomes its code page 437 glyph (☺ for 1, ← for 27, ⌂ for 127) in the
// multibyte form of the current locale (LC_CTYPE), or "\x" and two lowercase hex digits
// where the locale's character set lacks the glyph (the C locale, Latin-1). Every other
// byte stays as it is: a multibyte character of any locale never holds a byte below 32 or
// 127, so the text can be scanned byte by byte.
#ifndef KRONDAL_PLATFORM_CONTROL_GLYPHS_H_
#define KRONDAL_PLATFORM_CONTROL_GLYPHS_H_

#include <climits>
#include <cstdint>
#include <cwchar>
#include <string>
#include <string_view>

#include "platform/cp437.h"

constexpr uint8_t kFirstPrintableByte = 32;
constexpr uint8_t kDeleteByte = 127;

constexpr bool is_control_byte(uint8_t byte) {
  return byte < kFirstPrintableByte || byte == kDeleteByte;
}

// Appends the shown form of the control byte `byte` whose glyph is `glyph`.
inline void append_control_glyph(uint8_t byte, char32_t glyph, std::string* out) {
  constexpr char kHexDigits[] = "0123456789abcdef";
  char encoded[MB_LEN_MAX];
  std::mbstate_t state{};
  const std::size_t length = std::wcrtomb(encoded, static_cast<wchar_t>(glyph), &state);
  // A glyph that the locale gives as a control byte again (no locale does) is escaped too.
  if (length != static_cast<std::size_t>(-1) && length > 0 &&
      !(length == 1 && is_control_byte(static_cast<uint8_t>(encoded[0])))) {
    out->append(encoded, length);
    return;
  }
  *out += "\\x";
  *out += kHexDigits[byte >> 4];
  *out += kHexDigits[byte & 0x0F];
}

// `text` with every control byte shown as above; `glyph` gives a byte's glyph.
inline std::string without_control_bytes(std::string_view text,
                                         char32_t (*glyph)(uint8_t) = cp437_glyph) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    if (is_control_byte(byte)) {
      append_control_glyph(byte, glyph(byte), &out);
    } else {
      out += c;
    }
  }
  return out;
}

#endif  // KRONDAL_PLATFORM_CONTROL_GLYPHS_H_
