/*
 * Turns UTF-8 pictures into one-byte text by scanning left to right against a small glyph table
 * and copying bytes that begin no listed glyph.
 */
#include "platform/test_pictures.h"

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
      // compare stops at the string's end, so a cut-off glyph does not match.
      if (picture.compare(i, length, glyph.utf8) == 0) {
        bytes.push_back(glyph.byte);
        i += length;
        matched = true;
        break;
      }
    }
    if (!matched) bytes.push_back(picture[i++]);
  }
  return bytes;
}
