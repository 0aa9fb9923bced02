// Texts between the table's character set and the user's locale.
//
// The table stores A texts (and field names) as bytes of the PC's character set, code page
// 437; the user's terminal and scripts speak the locale's character set (LC_CTYPE, set from
// the environment with setlocale before any call). Bytes 0 to 127 are ASCII in both (a
// control byte stays the same control character, but for a reader, where it shows as the
// PC's picture of it: table_glyphs_to_locale); bytes 128 to 255 are the PC's
// characters (0x89 is ë, 0xC9 is ╔, 0xFF the no-break space). The pictures that the PC
// shows for the control bytes (☺ for 1, ⌂ for 127) are taken in a text to store as those
// bytes, but come back as the control characters.
#ifndef KRONDAL_PLATFORM_LOCALE_TEXT_H_
#define KRONDAL_PLATFORM_LOCALE_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The Unicode characters of the table's bytes `bytes`.
std::u32string table_characters(std::string_view bytes);

// What to do with a table byte whose character the locale's character set lacks.
enum class Lacking {
  kRefuse,      // stop: the conversion fails
  kByteEscape,  // write "\x" and the byte's two lowercase hex digits
};

// The first table byte whose character the locale lacks.
struct LackingCharacter {
  uint8_t byte = 0;
  char32_t character = 0;
};

// `bytes` in the locale's character set. With Lacking::kRefuse, false and the first
// character the locale lacks in `lacking`; `out` then holds nothing usable.
bool table_to_locale(std::string_view bytes, Lacking on_lacking, std::string* out,
                     LackingCharacter* lacking);

// `bytes` as the locale's text that shows the PC's pictures of them, for a reader: printable
// ASCII as it stands, every other byte (the control bytes and 127 too, so that no stored
// byte acts on a terminal) as its PC glyph, or its ASCII stand-in where the locale lacks it.
std::string table_glyphs_to_locale(std::string_view bytes);

// Why a text in the locale cannot become table bytes.
struct LocaleFault {
  enum class Kind {
    kNotLocaleText,  // `byte` at `offset` begins no character of the locale's set
    kNotInTable,     // the character `character` (spelt `spelling`) is not in code page 437
  };
  Kind kind = Kind::kNotLocaleText;
  uint8_t byte = 0;
  size_t offset = 0;
  char32_t character = 0;
  std::string_view spelling;  // within the text converted
};

// `text` (in the locale's character set) as table bytes. False, with what is wrong in
// `fault`, when the text is not valid in the locale's character set or holds a character
// that code page 437 lacks.
bool locale_to_table(std::string_view text, std::string* bytes, LocaleFault* fault);

// The same, with `why` saying which character and what is wrong in a few words.
bool locale_to_table(std::string_view text, std::string* bytes, std::string* why);

// The locale's character set as the C library names it ("UTF-8", "ANSI_X3.4-1968").
std::string locale_charset();

// "U+00EB" and the like.
std::string code_point_text(char32_t character);

// "0xC3" and the like: a byte of a table's text or of a user's.
std::string byte_text(uint8_t byte);

#endif  // KRONDAL_PLATFORM_LOCALE_TEXT_H_
