/*
 * Rewrites a text byte by byte: a byte with a named escape gets its two-character form, another
 * control byte gets \x and two hex digits, the rest are copied.
 */
#include "tool/field_escape.h"

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr unsigned char kLastControl = 0x1F;
constexpr unsigned char kDelete = 0x7F;

struct NamedEscape {
  char byte;
  const char* text;
};

constexpr NamedEscape kNamedEscapes[] = {
    {'\t', "\\t"},
    {'\n', "\\n"},
    {'\r', "\\r"},
    {'\\', "\\\\"},
};

}  // namespace

std::string escape_field(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const char* named = nullptr;
    for (const NamedEscape& e : kNamedEscapes) {
      if (c == e.byte) named = e.text;
    }
    // Unsigned, since a signed char from 0x80 up is negative and would pass as a control byte.
    const auto byte = static_cast<unsigned char>(c);
    if (named != nullptr) {
      out += named;
    } else if (byte <= kLastControl || byte == kDelete) {
      out += "\\x";
      out += kHexDigits[byte >> 4];
      out += kHexDigits[byte & 0x0F];
    } else {
      out += c;
    }
  }
  return out;
}
