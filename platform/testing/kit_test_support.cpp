/*
 * Writes known cells to page 0 of the video memory, reads its characters and attributes back, and
 * converts expected pictures to the same one-byte form, so that the two can be compared.
 */
#include "platform/testing/kit_test_support.h"

#include <cstring>

namespace {

struct Glyph {
  const char* utf8;
  char byte;
};

constexpr Glyph kGlyphs[] = {
    {"╔", '\xC9'}, {"╗", '\xBB'}, {"╚", '\xC8'}, {"╝", '\xBC'}, {"═", '\xCD'}, {"║", '\xBA'},
};

}  // namespace

std::string cp437(const std::string& picture) {
  std::string bytes;
  for (size_t i = 0; i < picture.size();) {
    bool matched = false;
    for (const Glyph& glyph : kGlyphs) {
      const size_t length = strlen(glyph.utf8);
      if (picture.compare(i, length, glyph.utf8) == 0) {
        bytes.push_back(glyph.byte);
        // A glyph takes three UTF-8 bytes but yields one, so i moves on by 3.
        i += length;
        matched = true;
        break;
      }
    }
    if (!matched) bytes.push_back(picture[i++]);
  }
  return bytes;
}

std::string screen_text(int row, int column, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c) {
    text.push_back(static_cast<char>(pc().video[0][row][c].character));
  }
  return text;
}

uint8_t screen_attribute(int row, int column) { return pc().video[0][row][column].attribute; }

void fill_screen_with_pattern() {
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      // Row 2, column 25 gets 27 % 26 = 1, so 'b' with attribute 2.
      pc().video[0][row][column] =
          Cell{static_cast<uint8_t>('a' + (row + column) % 26), static_cast<uint8_t>(row % 16)};
    }
  }
}
