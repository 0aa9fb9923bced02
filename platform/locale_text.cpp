/*
 * Converts text between code page 437 bytes and the multibyte encoding of the current locale, with
 * Unicode code points in between. Going out, a high byte is mapped by cp437_glyph and encoded by
 * wcrtomb; coming in, mbrtowc decodes a character and cp437_from_unicode finds its byte. Values
 * below 0x80 skip the code page mapping, except in table_glyphs_to_locale, which turns control
 * bytes into pictures. The conversions depend on the process's LC_CTYPE setting.
 */
#include "platform/locale_text.h"

#include <langinfo.h>

#include <climits>
#include <cstdio>
#include <cwchar>

#include "platform/cp437.h"

// wchar_t holds Unicode code points (the C library says so with __STDC_ISO_10646__).
static_assert(__STDC_ISO_10646__ > 0 && sizeof(wchar_t) >= 4);

namespace {

constexpr uint8_t kFirstPcCharacter = 0x80;  // bytes below it are ASCII
constexpr uint8_t kFirstPrintable = 0x20;
constexpr uint8_t kLastPrintable = 0x7E;
constexpr char kHexDigits[] = "0123456789abcdef";

// Appends `character` in the locale's character set: false when the set lacks it.
bool append_in_locale(char32_t character, std::string* out) {
  char encoded[MB_LEN_MAX];
  std::mbstate_t state{};
  const size_t length = std::wcrtomb(encoded, static_cast<wchar_t>(character), &state);
  // wcrtomb gives -1 for a character the locale can't encode; `out` is then left as it was, so
  // callers can append a substitute.
  if (length == static_cast<size_t>(-1)) return false;
  out->append(encoded, length);
  return true;
}

}  // namespace

std::u32string table_characters(std::string_view bytes) {
  std::u32string characters;
  characters.reserve(bytes.size());
  for (const char c : bytes) {
    // Plain char may be signed: without the cast 0x89 would be negative and pass for ASCII.
    const auto byte = static_cast<uint8_t>(c);
    characters += byte < kFirstPcCharacter ? char32_t{byte} : cp437_glyph(byte);
  }
  return characters;
}

bool table_to_locale(std::string_view bytes, Lacking on_lacking, std::string* out,
                     LackingCharacter* lacking) {
  out->clear();
  for (const char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte < kFirstPcCharacter) {
      *out += c;
      continue;
    }
    const char32_t character = cp437_glyph(byte);
    if (append_in_locale(character, out)) continue;
    // The escape is built from the two halves of the byte: 0x89 gives 8 and 9, hence \x89.
    // `lacking` is written only when refusing.
    if (on_lacking == Lacking::kByteEscape) {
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

std::string table_glyphs_to_locale(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    // Control bytes and 127 fall outside this range and take the glyph path: 0x1B becomes an arrow
    // in UTF-8 and a question mark in the C locale.
    if (byte >= kFirstPrintable && byte <= kLastPrintable) {
      text += c;
    } else if (!append_in_locale(cp437_glyph(byte), &text)) {
      text += cp437_ascii_stand_in(byte);
    }
  }
  return text;
}

// On failure `fault->spelling` points into `text`, so it is valid only as long as the caller's
// characters are.
bool locale_to_table(std::string_view text, std::string* bytes, LocaleFault* fault) {
  bytes->clear();
  std::mbstate_t state{};
  size_t at = 0;
  while (at < text.size()) {
    wchar_t wide = 0;
    const size_t length = std::mbrtowc(&wide, text.data() + at, text.size() - at, &state);
    // -1 is an invalid sequence and -2 an incomplete one. All the remaining text is passed in, so
    // -2 means it ends in mid-character, as "ok\xc3" does at offset 2.
    if (length == static_cast<size_t>(-1) || length == static_cast<size_t>(-2)) {
      *fault = {.kind = LocaleFault::Kind::kNotLocaleText,
                .byte = static_cast<uint8_t>(text[at]),
                .offset = at,
                .character = 0,
                .spelling = {}};
      return false;
    }
    const auto character = static_cast<char32_t>(wide);
    uint8_t byte = 0;
    if (character < kFirstPcCharacter) {
      byte = static_cast<uint8_t>(character);
    } else if (!cp437_from_unicode(character, &byte)) {
      *fault = {.kind = LocaleFault::Kind::kNotInTable,
                .byte = static_cast<uint8_t>(text[at]),
                .offset = at,
                .character = character,
                .spelling = text.substr(at, length)};
      return false;
    }
    *bytes += static_cast<char>(byte);
    // A step of 0 would keep the loop on the same byte for good.
    at += length == 0 ? 1 : length;  // 0: a zero character, which a C text cannot hold
  }
  return true;
}

bool locale_to_table(std::string_view text, std::string* bytes, std::string* why) {
  LocaleFault fault;
  // The type of the third argument picks the overload above; `why` is left alone on success.
  if (locale_to_table(text, bytes, &fault)) return true;
  if (fault.kind == LocaleFault::Kind::kNotLocaleText) {
    *why = "its byte " + byte_text(fault.byte) + " at offset " + std::to_string(fault.offset) +
           " is not a character of the locale's character set " + locale_charset();
  } else {
    *why = "it holds \"" + std::string(fault.spelling) + "\" (" + code_point_text(fault.character) +
           "), which code page 437 lacks";
  }
  return false;
}

std::string locale_charset() { return nl_langinfo(CODESET); }

std::string code_point_text(char32_t character) {
  char text[16];
  // Four digits are a minimum, so 0x1F600 prints as U+1F600; even eight digits fit the buffer.
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
  return text;
}

std::string byte_text(uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(byte));
  return text;
}
