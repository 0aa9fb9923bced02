/*
 * Turns one text into a CSV field or a JSON string, returned as a new string. CSV adds quotes only
 * where the text needs them; JSON always adds them and then decides character by character.
 */
#include "tool/dump_forms.h"

#include <cstdio>

namespace {

constexpr char kQuote = '"';
constexpr char kBlank = ' ';
constexpr std::string_view kCsvSpecial = ",\"\n\r";

constexpr char32_t kFirstPrintable = 0x20;
constexpr char32_t kLastPrintable = 0x7E;

struct NamedEscape {
  char32_t character;
  const char* text;
};

constexpr NamedEscape kJsonEscapes[] = {
    {U'"', "\\\""}, {U'\\', "\\\\"}, {U'\b', "\\b"}, {U'\f', "\\f"},
    {U'\n', "\\n"}, {U'\r', "\\r"},  {U'\t', "\\t"},
};

}  // namespace

std::string csv_field(std::string_view text) {
  // The emptiness test guards front() and back(), which are undefined on an empty view; an empty
  // text stays unquoted.
  const bool quoted = text.find_first_of(kCsvSpecial) != std::string_view::npos ||
                      (!text.empty() && (text.front() == kBlank || text.back() == kBlank));
  if (!quoted) return std::string(text);
  std::string out(1, kQuote);
  for (const char c : text) {
    if (c == kQuote) out += kQuote;
    out += c;
  }
  out += kQuote;
  return out;
}

std::string json_string(std::u32string_view characters) {
  std::string out(1, kQuote);
  for (const char32_t c : characters) {
    const char* named = nullptr;
    for (const NamedEscape& e : kJsonEscapes) {
      if (c == e.character) named = e.text;
    }
    // Named escapes are tried first because the double quote and the backslash also lie in the
    // printable range and would go out bare.
    if (named != nullptr) {
      out += named;
    } else if (c >= kFirstPrintable && c <= kLastPrintable) {
      out += static_cast<char>(c);
    } else {
      // Every character of code page 437 lies in the Basic Multilingual Plane.
      char escape[8];
      // Four digits make six characters and the final null, 7 of the 8 bytes.
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      out += escape;
    }
  }
  out += kQuote;
  return out;
}
