#include "platform/locale_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// Sets LC_CTYPE for one test and puts the one before it back.
class LocaleTextTest : public ::testing::Test {
 protected:
  void SetUp() override { kept_ = std::setlocale(LC_CTYPE, nullptr); }
  void TearDown() override { std::setlocale(LC_CTYPE, kept_.c_str()); }
  void Use(const char* locale) { ASSERT_NE(nullptr, std::setlocale(LC_CTYPE, locale)) << locale; }

  std::string kept_;
};

TEST_F(LocaleTextTest, EveryByteGoesToUtf8AndComesBackTheSame) {
  Use("C.UTF-8");
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  std::string shown, back, why;
  LackingCharacter lacking;
  ASSERT_TRUE(table_to_locale(all, Lacking::kRefuse, &shown, &lacking));
  ASSERT_TRUE(locale_to_table(shown, &back, &why)) << why;
  EXPECT_EQ(all, back);
  EXPECT_EQ(all.substr(0, 127), shown.substr(0, 127));  // ASCII and its control bytes stay
}

TEST_F(LocaleTextTest, KnownCharactersBothWays) {
  Use("C.UTF-8");
  struct Case {
    std::string table;
    std::string locale;
  };
  const Case kCases[] = {
      {"C:\\Zo\x89\\", "C:\\Zoë\\"},
      {"\xc9\xcd\xbb", "╔═╗"},
      {"\x9e\xe1\xff", "₧ß\u00a0"},
      {"\t\x1b", "\t\x1b"},
  };
  for (const Case& c : kCases) {
    std::string shown, stored, why;
    LackingCharacter lacking;
    EXPECT_TRUE(table_to_locale(c.table, Lacking::kRefuse, &shown, &lacking));
    EXPECT_EQ(c.locale, shown);
    EXPECT_TRUE(locale_to_table(c.locale, &stored, &why)) << why;
    EXPECT_EQ(c.table, stored);
  }
  // The PC's pictures of the control bytes are taken as those bytes.
  std::string stored, why;
  EXPECT_TRUE(locale_to_table("☺⌂", &stored, &why));
  EXPECT_EQ("\x01\x7f", stored);
}

TEST_F(LocaleTextTest, RefusesWhatTheOtherSideLacks) {
  Use("C.UTF-8");
  struct Case {
    std::string text;
    const char* why;
  };
  const Case kCases[] = {
      {"5 €", "it holds \"€\" (U+20AC), which code page 437 lacks"},
      {"Zoë 😀", "it holds \"😀\" (U+1F600), which code page 437 lacks"},
      {"ok\xc3",
       "its byte 0xC3 at offset 2 is not a character of the locale's character set UTF-8"},
      {"\xff", "its byte 0xFF at offset 0 is not a character of the locale's character set UTF-8"},
  };
  for (const Case& c : kCases) {
    std::string stored, why;
    EXPECT_FALSE(locale_to_table(c.text, &stored, &why)) << c.text;
    EXPECT_EQ(c.why, why);
  }

  Use("C");  // ASCII only
  std::string shown, why, stored;
  LackingCharacter lacking;
  EXPECT_FALSE(table_to_locale("Zo\x89", Lacking::kRefuse, &shown, &lacking));
  EXPECT_EQ(0x89, lacking.byte);
  EXPECT_EQ(U'ë', lacking.character);
  EXPECT_TRUE(table_to_locale("Zo\x89\\", Lacking::kByteEscape, &shown, &lacking));
  EXPECT_EQ("Zo\\x89\\", shown);
  EXPECT_FALSE(locale_to_table("Zo\xc3\xab", &stored, &why));
  EXPECT_TRUE(locale_to_table("plain", &stored, &why));
  EXPECT_EQ("plain", stored);
}

// For a reader every byte shows as the PC shows it, the control bytes too, so that none acts
// on a terminal; a locale without the PC's characters gets their ASCII stand-ins.
TEST_F(LocaleTextTest, GlyphsForAReaderAreShownAndNoControlByteIsLeft) {
  const std::string stored = "C:\\\x1b[2J\x7f\x89\x07";
  Use("C.UTF-8");
  EXPECT_EQ("C:\\←[2J⌂ë•", table_glyphs_to_locale(stored));
  Use("C");
  EXPECT_EQ("C:\\?[2J???", table_glyphs_to_locale(stored));
}

}  // namespace
