/*
 * Converts table bytes of code page 437 to Unicode or to the locale's multibyte text, and locale
 * text back to table bytes. Values below 0x80 are carried over as they are, control codes
 * included; the others go through the code page lookup. The locale side runs through wcrtomb and
 * mbrtowc, which follow the process's current locale, so setlocale has to come first for anything
 * beyond the "C" locale. After a false return the output string holds what was converted before
 * the failure.
 */
#include "tool/locale_text.h"

#include <langinfo.h>

#include <climits>
#include <cstdio>
#include <cwchar>

#include "platform/cp437.h"

// wchar_t holds Unicode code points (the C library says so with __STDC_ISO_10646__).
static_assert(__STDC_ISO_10646__ > 0 && sizeof(wchar_t) >= 4);

namespace {

constexpr uint8_t kFirstPcCharacter = 0x80;  // bytes below it are ASCII
constexpr char kHexDigits[] = "0123456789abcdef";

}  // namespace

std::u32string table_characters(std::string_view bytes) {
  std::u32string characters;
  characters.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    characters += byte < kFirstPcCharacter ? char32_t{byte} : cp437_glyph(byte);
  }
  return characters;
}

// `lacking` is written just before the false return, which kByteEscape never reaches.
bool table_to_locale(std::string_view bytes, Lacking on_lacking, std::string* out,
                     LackingCharacter* lacking) {
  out->clear();
  char encoded[MB_LEN_MAX];
  for (const char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte < kFirstPcCharacter) {
      *out += c;
      continue;
    }
    const char32_t character = cp437_glyph(byte);
    // Each character gets a new state: a failed wcrtomb leaves the state unspecified, and the loop
    // goes on after an escape.
    std::mbstate_t state{};
    const size_t length = std::wcrtomb(encoded, static_cast<wchar_t>(character), &state);
    // With kByteEscape, a byte 0xE1 the locale cannot show becomes the four characters \xe1: high
    // nibble 14, low nibble 1.
    if (length != static_cast<size_t>(-1)) {
      out->append(encoded, length);
    } else if (on_lacking == Lacking::kByteEscape) {
      *out += "\\x";
      *out += kHexDigits[byte >> 4];
      *out += kHexDigits[byte & 0x0F];
    } else {
      *lacking = {byte, character};
      return false;
    }
  }
  return true;
}

bool locale_to_table(std::string_view text, std::string* bytes, std::string* why) {
  bytes->clear();
  // One state serves the whole text, since an encoding with shift sequences carries it from
  // character to character.
  std::mbstate_t state{};
  size_t at = 0;
  while (at < text.size()) {
    wchar_t wide = 0;
    const size_t length = std::mbrtowc(&wide, text.data() + at, text.size() - at, &state);
    // -1 is an invalid sequence, -2 one cut off by the end of the text. Both are huge as size_t,
    // so they must be caught before `length` is used to advance.
    if (length == static_cast<size_t>(-1) || length == static_cast<size_t>(-2)) {
      *why = "its byte " + byte_text(static_cast<uint8_t>(text[at])) + " at offset " +
             std::to_string(at) + " is not a character of the locale's character set " +
             locale_charset();
      return false;
    }
    const auto character = static_cast<char32_t>(wide);
    uint8_t byte = 0;
    if (character < kFirstPcCharacter) {
      byte = static_cast<uint8_t>(character);
    } else if (!cp437_from_unicode(character, &byte)) {
      *why = "it holds \"" + std::string(text.substr(at, length)) + "\" (" +
             code_point_text(character) + "), which code page 437 lacks";
      return false;
    }
    *bytes += static_cast<char>(byte);
    at += length == 0 ? 1 : length;  // 0: a zero character, which a C text cannot hold
  }
  return true;
}

std::string locale_charset() { return nl_langinfo(CODESET); }

std::string code_point_text(char32_t character) {
  char text[16];
  // At least four digits: 0xE9 gives U+00E9, 0x1F600 gives U+1F600.
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
  return text;
}

std::string byte_text(uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(byte));
  return text;
}
