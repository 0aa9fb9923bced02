#include "app/text/locale_lines.h"

#include <langinfo.h>

#include <climits>
#include <cstdio>
#include <cwchar>

#include "platform/cp437.h"

namespace {

constexpr unsigned char kFirstPrintable = 32;
constexpr unsigned char kLastPrintable = 126;
constexpr wchar_t kFirstNonAscii = 128;

bool is_printable_ascii(unsigned char byte) {
  return byte >= kFirstPrintable && byte <= kLastPrintable;
}

std::string code_point_text(wchar_t character) {
  // Four hex digits or more: 0xE9 gives U+00E9. Even eight digits, the prefix and the terminator
  // fit in 16 bytes.
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
  return text;
}

}  // namespace

std::string pc_text_in_locale(std::string_view bytes) {
  std::string text;
  std::mbstate_t state{};
  char character[MB_LEN_MAX];
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (is_printable_ascii(byte)) {
      text.push_back(c);
      continue;
    }
    const std::size_t length =
        std::wcrtomb(character, static_cast<wchar_t>(cp437_glyph(byte)), &state);
    if (length == static_cast<std::size_t>(-1)) {
      // A failed conversion leaves the state unspecified, so the next byte needs a fresh one.
      state = std::mbstate_t{};
      text.push_back(cp437_ascii_stand_in(byte));
    } else {
      text.append(character, length);
    }
  }
  return text;
}

bool pc_text_from_locale(std::string_view line, std::string* bytes, std::string* why) {
  bytes->clear();
  std::mbstate_t state{};
  std::size_t at = 0;
  while (at < line.size()) {
    wchar_t character = 0;
    const std::size_t length = std::mbrtowc(&character, line.data() + at, line.size() - at, &state);
    // -1 is an invalid sequence, -2 one that the end of the line cuts short.
    if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2)) {
      *why =
          std::string("The answer is not text in the character set ") + nl_langinfo(CODESET) + ".";
      return false;
    }
    at += length == 0 ? 1 : length;  // a zero byte counts as one
    if (character < kFirstNonAscii) {
      bytes->push_back(static_cast<char>(character));
      continue;
    }
    uint8_t byte = 0;
    if (!cp437_from_unicode(static_cast<char32_t>(character), &byte)) {
      *why = "The settings table cannot hold the character " + code_point_text(character) + ".";
      // *bytes still holds what was converted before this character.
      return false;
    }
    bytes->push_back(static_cast<char>(byte));
  }
  return true;
}
