/*
 * Turns bytes of the PC character set into UTF-8, once as plain text and once as a JSON string.
 * Both public functions walk the bytes in order and differ in what they do with control bytes; a
 * byte from 128 up goes through the caller's glyph function and then append_utf8 in both.
 */
#include "app/commands/output_text.h"

#include <cstdio>

#include "platform/control_glyphs.h"

namespace {

constexpr unsigned char kFirstHighByte = 128;

// For example U+00E9 takes the second branch: 0xC0 | 3 and 0x80 | 0x29 give the bytes C3 A9.
void append_utf8(char32_t code_point, std::string* text) {
  if (code_point < 0x80) {
    text->push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    text->push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    text->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    // Every glyph of the PC character set lies below U+10000.
    text->push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    text->push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    text->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

}  // namespace

std::string pc_text_as_utf8(std::string_view bytes, GlyphOf glyph) {
  std::string text;
  for (const char c : bytes) {
    // Where char is signed, a byte such as 0x89 is negative and would fail the comparison with
    // 128.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= kFirstHighByte) {
      append_utf8(glyph(byte), &text);
    } else if (is_control_byte(byte)) {
      append_control_glyph(byte, glyph(byte), &text);
    } else {
      text.push_back(c);
    }
  }
  return text;
}

std::string json_string(std::string_view bytes, GlyphOf glyph) {
  std::string text = "\"";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      text.push_back('\\');
      text.push_back(c);
    } else if (c == '\t') {
      text += "\\t";
    } else if (c == '\n') {
      text += "\\n";
    } else if (c == '\r') {
      text += "\\r";
    } else if (is_control_byte(byte)) {
      // The escape needs seven bytes: backslash, u, four hex digits and the ending zero.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      text += escape;
    } else if (byte >= kFirstHighByte) {
      append_utf8(glyph(byte), &text);
    } else {
      text.push_back(c);
    }
  }
  return text + "\"";
}
