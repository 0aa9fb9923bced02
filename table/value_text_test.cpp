/*
 * Runs texts through tCheckText and tStoreText and compares the answers and stored bytes with
 * tables of expected results. The acceptance test calls tCheckText alone; the storing tests mostly
 * go through the helper `stored`, which parses the type string, requires the check to accept the
 * text and then returns the field's bytes. The numeric tests turn those bytes back into a double
 * with decode_number, so there the value is compared and not the byte form. State shared between
 * tests is limited to the process-wide numeric locale, which the last test changes and puts back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "table/field_types.h"
#include "table/value_codec.h"

namespace {

// Holds borrowed pointers only, so the strings behind `type` and `text` must outlive the case.
struct CheckCase {
  const char* type;
  const char* text;
  bool accepted;
};

TEST(CheckText, AcceptsAndRefuses) {
  // These sit on both sides of a size limit: 10 and 11 characters for A10, 255 and 256 for A255.
  // They are named variables because the cases keep their c_str() pointers; a temporary string
  // would be gone before the loop reads it.
  const std::string k10(10, 'x'), k11(11, 'x'), k255(255, 'y'), k256(256, 'y');
  // With the leading "1" this is exactly 255 characters, the longest number text taken, and the
  // next one is 256. The limit counts characters, not magnitude: 1e254 still fits a double.
  const std::string kLongNumber = "1" + std::string(254, '0');
  const std::string kTooLongNumber = "1" + std::string(255, '0');
  const CheckCase kCases[] = {
      // Any type takes the empty text; an invalid type string takes nothing.
      {"A1", "", true},
      {"D", "", true},
      {"S", "", true},
      {"N", "", true},
      {"$", "", true},
      {"X", "", false},
      {"A0", "", false},
      {"A256", "a", false},
      {"", "", false},
      // Text: up to the size, any characters; the letter in either case.
      {"A10", k10.c_str(), true},
      {"A10", k11.c_str(), false},
      {"a10", k10.c_str(), true},
      {"A255", k255.c_str(), true},
      {"A255", k256.c_str(), false},
      {"A1", "\t", true},
      // Dates: month, separator, day, separator, year of 0 to 99 or 1900 to 2100.
      {"D", "3/5/88", true},
      {"D", "03/05/1988", true},
      {"D", "3-5/88", true},
      {"D", "3-5-88", true},
      {"d", "12/31/2100", true},
      {"Dx", "1/1/1900", true},
      {"D", "2/31/1988", true},
      {"D", "1/1/0088", true},
      {"D", "1/1/", true},
      {"D", "1/1/00001988", true},
      {"D", "1/1/0", true},
      {"D", "1/1/99", true},
      {"D", "13/1/88", false},
      {"D", "0/1/88", false},
      {"D", "1/0/88", false},
      {"D", "1/32/88", false},
      {"D", "123/1/88", false},
      {"D", "1/123/88", false},
      {"D", "1/5/88/", false},
      {"D", "1/5/1899", false},
      {"D", "1/5/2101", false},
      {"D", "1/5/100", false},
      {"D", "/1/88", false},
      {"D", "1988", false},
      {"D", "1//88", false},
      {"D", "1/5", false},
      {"D", "1/5/88 ", false},
      {"D", " 1/5/88", false},
      {"D", "1.5.88", false},
      {"D", "1/5/99999999999", false},
      // Numbers: blanks and one sign, then digits with at most one point.
      {"N", "12.5", true},
      {"N", "-12.5", true},
      {"N", "+12.5", true},
      {"N", "12.", true},
      {"N", ".5", true},
      {"N", " 12.5", true},
      {"N", "  -12.5", true},
      {"N", " +12.5", true},
      {"N", "   12.", true},
      {"N", " .5", true},
      {"N", " + 12.5", true},
      {"N", "- .5", true},
      {"N", "007", true},
      {"n", "5", true},
      {"N", kLongNumber.c_str(), true},
      {"N", "12.5.1", false},
      {"N", "12,5", false},
      {"N", "1e5", false},
      {"N", "5-", false},
      {"N", "12.5 ", false},
      {"N", "$12.5", false},
      {"N", "--5", false},
      {"N", "+-5", false},
      {"N", "- -5", false},
      {"N", "-", false},
      {"N", ".", false},
      {"N", "-.", false},
      {"N", "   ", false},
      {"N", "inf", false},
      {"N", kTooLongNumber.c_str(), false},
      // Money: as numbers, with "$" among the leading characters.
      {"$", "$12.50", true},
      {"$", "$-12.5", true},
      {"$", "-$12.5", true},
      {"$", "$ 12.5", true},
      {"$", "$$1", true},
      {"$", "12.5", true},
      {"$", "12.50$", false},
      {"$", "$", false},
      {"$", "$ $", false},
      {"$", "-$-1", false},
      // Shorts: as numbers without a point, from -32768 to 32767.
      {"S", "5", true},
      {"S", "-5", true},
      {"S", "+5", true},
      {"S", " 5", true},
      {"S", "  -5", true},
      {"S", " +5", true},
      {"S", "32767", true},
      {"S", "-32768", true},
      {"S", "000000000000032767", true},
      {"S", "5.0", false},
      {"S", "5a", false},
      {"S", "5.", false},
      {"S", "32768", false},
      {"S", "-32769", false},
      {"S", "99999999999999999999", false},
      {"S", "+", false},
      {"S", "$5", false},
      {"S", "-+5", false},
  };
  for (const CheckCase& c : kCases) {
    // tCheckText takes the text first and the type second, the reverse of the order in a case.
    // EXPECT lets the loop go on after a mismatch, so one run reports all failing rows.
    EXPECT_EQ(c.accepted ? 1 : 0, tCheckText(c.text, c.type))
        << "type \"" << c.type << "\" text \"" << c.text << "\"";
  }
}

// Returns the bytes that `text` leaves in a fresh field of `type`. Only for accepted texts, since
// a refused one fails the test here. The checks are EXPECT because gtest's ASSERT needs a function
// returning void.
std::vector<uint8_t> stored(const char* text, const char* type) {
  uint16_t descriptor = 0;
  EXPECT_EQ(1, tParseType(type, &descriptor)) << type;
  EXPECT_EQ(1, tCheckText(text, type)) << text;
  // The 0xEE filler makes a byte that the store skipped visible: "abc  " in an A10 field must
  // overwrite the last seven bytes with zeros, not just write three letters.
  std::vector<uint8_t> bytes(descriptor_size(descriptor), 0xEE);
  tStoreText(bytes.data(), text, descriptor);
  return bytes;
}

struct StoreCase {
  const char* type;
  const char* text;
  // Expected field content, high byte first. Shorts have the sign bit flipped: 1 is 0x0001 and
  // becomes 80 01, while -32768 becomes 00 00, the same as a blank. Doubles have the sign bit
  // flipped when positive and all bits inverted when negative: -1 is BF F0 00... and becomes 40 0F
  // FF...
  std::vector<uint8_t> bytes;
};

TEST(StoreText, BytesOfTexts) {
  // Dates are day numbers with the top bit set, and a day past the month's end runs on into the
  // next month: 2/31/1988 gives ...13 26, three less than 3/5/1988 at ...13 29, so it is 2 March.
  // Years 0 to 99 count from 1900, which is why "88", "0088" and "1988" store the same bytes.
  const StoreCase kCases[] = {
      {"A10", "abc  ", {'a', 'b', 'c', 0, 0, 0, 0, 0, 0, 0}},
      {"A10", "  abc", {' ', ' ', 'a', 'b', 'c', 0, 0, 0, 0, 0}},
      {"A5", "a b c", {'a', ' ', 'b', ' ', 'c'}},
      {"A5", "a\tb  ", {'a', '\t', 'b', 0, 0}},
      {"A3", "   ", {0, 0, 0}},
      {"D", "3/5/88", {0x80, 0x0B, 0x13, 0x29}},
      {"D", "03/05/1988", {0x80, 0x0B, 0x13, 0x29}},
      {"D", "3-5/88", {0x80, 0x0B, 0x13, 0x29}},
      {"D", "3-5-0088", {0x80, 0x0B, 0x13, 0x29}},
      {"D", "3/5/000001988", {0x80, 0x0B, 0x13, 0x29}},
      {"D", "2/31/1988", {0x80, 0x0B, 0x13, 0x26}},
      {"D", "1/1/1900", {0x80, 0x0A, 0x95, 0x5C}},
      {"D", "1/1/0", {0x80, 0x0A, 0x95, 0x5C}},
      {"D", "1/1/", {0x80, 0x0A, 0x95, 0x5C}},
      {"D", "2/29/1900", {0x80, 0x0A, 0x95, 0x97}},  // 1 March 1900
      {"D", "12/31/2100", {0x80, 0x0B, 0xB4, 0x21}},
      {"S", "1", {0x80, 0x01}},
      {"S", "0", {0x80, 0x00}},
      {"S", "-0", {0x80, 0x00}},
      {"S", " -1", {0x7F, 0xFF}},
      {"S", "+32767", {0xFF, 0xFF}},
      {"S", "-32767", {0x00, 0x01}},
      {"S", "-32768", {0x00, 0x00}},
      {"N", "1", {0xBF, 0xF0, 0, 0, 0, 0, 0, 0}},
      {"N", "0", {0x80, 0, 0, 0, 0, 0, 0, 0}},
      {"N", "-0.0", {0x80, 0, 0, 0, 0, 0, 0, 0}},
      {"N", "-1.", {0x40, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"N", "12.5", {0xC0, 0x29, 0, 0, 0, 0, 0, 0}},
      {"N", "+12.5", {0xC0, 0x29, 0, 0, 0, 0, 0, 0}},
      {"N", "  12.50", {0xC0, 0x29, 0, 0, 0, 0, 0, 0}},
      {"N", ".5", {0xBF, 0xE0, 0, 0, 0, 0, 0, 0}},
      {"$", "$12.50", {0xC0, 0x29, 0, 0, 0, 0, 0, 0}},
      {"$", "$ 12.5", {0xC0, 0x29, 0, 0, 0, 0, 0, 0}},
      {"$", "$-12.5", {0x3F, 0xD6, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"$", "-12.50", {0x3F, 0xD6, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const StoreCase& c : kCases) {
    EXPECT_EQ(c.bytes, stored(c.text, c.type)) << "type " << c.type << " text \"" << c.text << "\"";
  }
}

// Calls tStoreText directly on a buffer filled with 0x5A, standing for an earlier value, and
// expects the full width of the field to become zero, not just its first byte.
TEST(StoreText, EmptyTextBlanksAFieldThatHeldAValue) {
  const char* const kTypes[] = {"A7", "D", "S", "N", "$"};
  for (const char* type : kTypes) {
    uint16_t descriptor = 0;
    // ASSERT, because the descriptor gives the buffer its size and nothing after this makes sense
    // without it.
    ASSERT_EQ(1, tParseType(type, &descriptor));
    std::vector<uint8_t> bytes(descriptor_size(descriptor), 0x5A);
    tStoreText(bytes.data(), "", descriptor);
    EXPECT_EQ(std::vector<uint8_t>(bytes.size(), 0), bytes) << type;
  }
}

TEST(StoreText, NumbersRoundAsTheLibraryReadsThem) {
  const char* const kTexts[] = {
      "0.1",
      "123456789012345678901234567890",
      "9007199254740993",  // halfway between two doubles: to even
      "2.2250738585072011",
      ".000000000000000000000000000000000000000000000000000000000000000000000000000000001",
      "179769313486231570000000000000000000000000000000000000000000000000000000000000000",
  };
  for (const char* text : kTexts) {
    const std::vector<uint8_t> bytes = stored(text, "N");
    // Compared exactly, without a tolerance, since both readers must round to the same nearest
    // double: 9007199254740993 lies midway and becomes 9007199254740992. strtod follows the
    // current locale, so this needs one whose decimal point is ".".
    EXPECT_EQ(std::strtod(text, nullptr), decode_number(bytes.data())) << text;
  }
}

TEST(StoreText, NumbersDoNotDependOnTheLocale) {
  // A locale whose decimal point is a comma, where one is installed.
  const char* const kCommaLocales[] = {"de_DE.UTF-8", "de_DE", "fr_FR.UTF-8", "nl_NL.UTF-8"};
  // Copied into a string because later setlocale calls may overwrite the buffer the returned
  // pointer refers to.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  for (const char* name : kCommaLocales) {
    // A failed setlocale returns null and leaves the locale as it was, so the first installed name
    // wins. With none installed the checks below still run, under the current locale.
    if (std::setlocale(LC_NUMERIC, name) != nullptr) break;
  }
  EXPECT_EQ(1, tCheckText("12.5", "N"));
  EXPECT_EQ(0, tCheckText("12,5", "N"));
  // A reader that followed a comma locale would stop at the point and store 12 instead of 12.5.
  const std::vector<uint8_t> bytes = stored("12.5", "N");
  // Restored before the last comparison. The checks above are EXPECT, which do not leave the
  // function, so a failure there cannot skip this and leak the comma locale into other tests.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(12.5, decode_number(bytes.data()));
}

}  // namespace
