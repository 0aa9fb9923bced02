/*
 * Pins down the code page table from both sides: chosen bytes must give known glyphs, and sweeps
 * over the byte range check that glyphs fill one cell, lead back to their bytes and have printable
 * ASCII substitutes. The sweeps count in an int, since a uint8_t would wrap to 0 before reaching
 * 256.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <set>

namespace {

TEST(Cp437Test, GlyphsOfKnownBytes) {
  const struct {
    uint8_t byte;
    char32_t glyph;
  } kCases[] = {
      {0x00, U' '}, {0x01, U'☺'}, {0x02, U'☻'},      {0x03, U'♥'}, {0x07, U'•'}, {0x08, U'◘'},
      {0x0A, U'◙'}, {0x0D, U'♪'}, {0x1A, U'→'},      {0x1B, U'←'}, {0x1F, U'▼'}, {0x20, U' '},
      {0x41, U'A'}, {0x7E, U'~'}, {0x7F, U'⌂'},      {0x80, U'Ç'}, {0x82, U'é'}, {0x9E, U'₧'},
      {0xAB, U'½'}, {0xB3, U'│'}, {0xBA, U'║'},      {0xBB, U'╗'}, {0xBC, U'╝'}, {0xC4, U'─'},
      {0xC8, U'╚'}, {0xC9, U'╔'}, {0xCD, U'═'},      {0xDB, U'█'}, {0xE1, U'ß'}, {0xE6, U'µ'},
      {0xFA, U'·'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(cp437_glyph(c.byte), c.glyph) << static_cast<int>(c.byte);
  }
}

TEST(Cp437Test, NoByteShowsAsAControlCharacterOrTwoCells) {
  // wcwidth answers by the LC_CTYPE locale; in the plain C locale that a program starts in, glyphs
  // beyond ASCII could come back as -1.
  std::setlocale(LC_CTYPE, "C.UTF-8");
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t glyph = cp437_glyph(static_cast<uint8_t>(byte));
    EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) << byte;
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(glyph)), 1) << byte;
  }
}

TEST(Cp437Test, TypedGlyphsGiveTheirBytesBack) {
  std::set<char32_t> seen;
  // Starts at 1 because bytes 0x00 and 0x20 both show as a space, so 0 would break the
  // no-duplicates check.
  for (int byte = 1; byte < 256; ++byte) {
    const char32_t glyph = cp437_glyph(static_cast<uint8_t>(byte));
    EXPECT_TRUE(seen.insert(glyph).second) << "two bytes share a glyph: " << byte;
    uint8_t back = 0;
    ASSERT_TRUE(cp437_from_unicode(glyph, &back)) << byte;
    EXPECT_EQ(back, byte);
  }
  uint8_t none = 0;
  EXPECT_FALSE(cp437_from_unicode(U'€', &none));
}

TEST(Cp437Test, AsciiStandInsArePrintable) {
  const struct {
    uint8_t byte;
    char stand_in;
  } kCases[] = {{0x00, ' '}, {'a', 'a'},  {0xC9, '+'}, {0xCD, '-'}, {0xBA, '|'},
                {0xC4, '-'}, {0xB3, '|'}, {0xDB, '#'}, {0x82, '?'}, {0x01, '?'}};
  // The unary plus promotes the byte to int, so a failure prints a number and not a character.
  for (const auto& c : kCases) EXPECT_EQ(cp437_ascii_stand_in(c.byte), c.stand_in) << +c.byte;
  for (int byte = 0; byte < 256; ++byte) {
    const char s = cp437_ascii_stand_in(static_cast<uint8_t>(byte));
    EXPECT_TRUE(s >= 0x20 && s < 0x7F) << byte;
  }
}

}  // namespace
