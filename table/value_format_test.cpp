/*
 * Checks the text that tFormatValue gives for stored bytes, from fixed tables, from random input
 * and against printf. Values are first encoded with the codec and then formatted through text_of,
 * which also guards the buffer size, so each case exercises the same bounds a caller must keep. A
 * second group sends the text back through tCheckText and tStoreText and compares the resulting
 * bytes, which ties the formatter to the parser. The random tests use constant seeds, so a failure
 * can be repeated.
 */
#include "table/value_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "table/field_types.h"
#include "table/value_codec.h"

namespace {

constexpr uint16_t kDescriptorLong = descriptor_word(kTypeLong, 4);
constexpr uint16_t kDescriptorLogical = descriptor_word(kTypeLogical, 1);
constexpr uint16_t kDescriptorUnsigned = descriptor_word(kTypeUnsigned, 2);

// The text of the field bytes, written into a buffer of exactly the size a caller must
// give; the byte after it must stay untouched.
std::string text_of(const std::vector<uint8_t>& bytes, uint16_t descriptor) {
  const int needed = descriptor_type(descriptor) == kTypeText ? descriptor_size(descriptor) + 1
                                                              : kMaxValueText + 1;
  // One byte more than the formatter may use, filled with '#', so that a write past the promised
  // size shows up in the last position.
  std::vector<char> buffer(static_cast<size_t>(needed) + 1, '#');
  tFormatValue(buffer.data(), bytes.data(), descriptor);
  EXPECT_EQ('#', buffer[static_cast<size_t>(needed)]) << "buffer overrun";
  // The terminator must lie inside the promised size, since the string built below reads up to it.
  EXPECT_NE(nullptr, std::memchr(buffer.data(), '\0', static_cast<size_t>(needed)));
  return std::string(buffer.data());
}

// Serves both N and $ fields: they share the 8-byte number form and differ only in the descriptor,
// which selects the text.
std::string number_text(double value, uint16_t descriptor) {
  std::vector<uint8_t> bytes(8);
  encode_number(bytes.data(), value);
  return text_of(bytes, descriptor);
}

// The lowest int32_t cannot be tested as a day through this helper: it encodes to four zero bytes
// and gives the empty text of a blank field.
std::string date_text(int32_t day_number) {
  std::vector<uint8_t> bytes(4);
  encode_long(bytes.data(), day_number);
  return text_of(bytes, kDescriptorDate);
}

struct NumberCase {
  double value;
  const char* text;
};

TEST(FormatValue, GeneralFormOfNumbers) {
  using Limits = std::numeric_limits<double>;
  // The form depends on the exponent after rounding to 15 digits. 1e-16 has places = -15 and stays
  // fixed, while 1e-17 has -16 and takes the exponent form. There, digits are cut and not rounded
  // until 14 characters remain: 1234567890123456789 gives 1.2345678E+018, although the next digit
  // is 9. A minus sign uses up one of the 14, so the lowest double keeps one digit fewer than the
  // smallest positive one.
  const NumberCase kCases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {-7, "-7"},
      {100, "100"},
      {12.5, "12.5"},
      {-123.456, "-123.456"},
      {0.5, ".5"},
      {-0.025, "-.025"},
      {2.5e-5, ".000025"},
      {1e-16, ".0000000000000001"},
      {-1.234567890123456e-16, "-.000000000000000123456789012346"},  // the longest text
      {1e14, "100000000000000"},
      {999999999999999, "999999999999999"},
      {999999999999999.9, "1.E+015"},  // rounds up to 16 digits before the point
      {1e15, "1.E+015"},
      {1e-17, "1.E-017"},
      {-1.5e-20, "-1.5E-020"},
      {1234567890123456789.0, "1.2345678E+018"},
      {-Limits::max(), "-1.797693E+308"},
      {Limits::denorm_min(), "4.9406564E-324"},
      {1.0 / 3, ".333333333333333"},
      {0.1 + 0.2, ".3"},
      {1.0000000000000002, "1"},
      {Limits::infinity(), "Infinity"},
      {-Limits::infinity(), "-Infinity"},
      {Limits::quiet_NaN(), "NaN"},
  };
  for (const NumberCase& c : kCases)
    EXPECT_EQ(c.text, number_text(c.value, kDescriptorNumber)) << c.value;
}

TEST(FormatValue, MoneyForm) {
  // The limit itself still has two decimals; the next double above it switches form. That double
  // is about 0.002 larger, which 15 digits cannot show, so its text is 9.999999999999e+012. The
  // point stays even when no decimals follow, as in 1.e+014.
  const NumberCase kCases[] = {
      {12.5, "12.50"},
      {1234567.891, "1234567.89"},
      {0.0, "0.00"},
      {-12.5, "-12.50"},
      {0.125, "0.12"},  // exact halves go to even, as printf does
      {0.375, "0.38"},
      {9999999999999, "9999999999999.00"},
      {-9999999999999, "-9999999999999.00"},
      {std::nextafter(9999999999999.0, 1e20), "9.999999999999e+012"},
      {9999999999999.5, "9.9999999999995e+012"},
      {1.5e13, "1.5e+013"},
      {1e14, "1.e+014"},
      {-2.25e20, "-2.25e+020"},
      {-std::numeric_limits<double>::max(), "-1.79769313486232e+308"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
  };
  for (const NumberCase& c : kCases)
    EXPECT_EQ(c.text, number_text(c.value, kDescriptorMoney)) << c.value;
}

// The money form as the C library's printf gives it (in the C locale): "%.2f" up to the
// limit, above it "%.14e" without the trailing zeros of its decimals and with a
// three-digit exponent.
std::string money_by_printf(double value) {
  char text[64];
  if (std::fabs(value) <= 9999999999999.0) {
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
  }
  std::snprintf(text, sizeof text, "%.14e", value);
  std::string mantissa(text, std::strchr(text, 'e'));
  // The search stops at the point at the latest, so 1.00000000000000 becomes "1." and zeros before
  // the point are not touched.
  mantissa.erase(mantissa.find_last_not_of('0') + 1);
  // atoi accepts the sign after the 'e'. printf writes at least two exponent digits, so e+14 has
  // to be padded to e+014.
  const int exponent = std::atoi(std::strchr(text, 'e') + 1);
  std::snprintf(text, sizeof text, "e%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return mantissa + text;
}

TEST(FormatValue, MoneyFormIsThatOfPrintf) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> exponent(-6, 300);
  for (int i = 0; i < 40000; ++i) {
    // Half of the values near the limit, where the two forms meet.
    const double magnitude = i % 4 < 2 ? std::pow(10.0, exponent(random))
                                       : 9999999999999.0 + (exponent(random) - 150) / 50;
    // The sign changes with i % 2 and the kind of magnitude with i % 4, so both kinds get both
    // signs. The second kind stays within about 3 of the limit: the drawn -6 to 300 becomes -3.12
    // to 3.
    const double value = (i % 2 ? -1 : 1) * magnitude;
    ASSERT_EQ(money_by_printf(value), number_text(value, kDescriptorMoney)) << value;
  }
}

TEST(FormatValue, DateForm) {
  struct Case {
    int32_t day_number;
    const char* text;
  };
  // 693596 is 1 January 1900, shown as year 0. Day 1 gives "1/01/1", the same text as 1 January
  // 1901, so years 1 to 99 cannot be recovered from their text. The largest day number needs a
  // year wider than 16 bits. The lowest one used is the minimum plus 1, because the minimum itself
  // is stored as blank.
  const Case kCases[] = {
      {725801, "3/05/88"},
      {tDayNumber(12, 31, 2000), "12/31/2000"},
      {tDayNumber(1, 1, 1905), "1/01/5"},
      {693596, "1/01/0"},
      {726101, "12/30/88"},
      {726102, "12/31/88"},
      {tDayNumber(1, 1, 2001), "1/01/2001"},
      {tDayNumber(12, 31, 1899), "12/31/1899"},
      {1, "1/01/1"},
      {std::numeric_limits<int32_t>::max(), "7/11/5879611"},
      {0, "day 0"},
      {-730119, "day -730119"},
      {std::numeric_limits<int32_t>::min() + 1, "day -2147483647"},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.text, date_text(c.day_number)) << c.day_number;
}

struct BytesCase {
  uint16_t descriptor;
  std::vector<uint8_t> bytes;
  const char* text;
};

TEST(FormatValue, IntegersTextsAndOtherTypes) {
  // Unsigned shorts share the inverted top bit of the short form: 7F FF decodes to 0xFFFF, which
  // is -1 as a short and 65535 here. A text ends at its first zero byte even if more characters
  // follow, so {0, 'b', 'c'} is empty without being blank. For the text of size 0 the vector's
  // data pointer may be null; the formatter returns before reading through it.
  const BytesCase kCases[] = {
      {kDescriptorShort, {0x00, 0x01}, "-32767"},
      {kDescriptorShort, {0xFF, 0xFF}, "32767"},
      {kDescriptorShort, {0x80, 0x00}, "0"},
      {kDescriptorShort, {0x7F, 0xFF}, "-1"},
      {kDescriptorLong, {0x7F, 0xFF, 0xFF, 0xFB}, "-5"},
      {kDescriptorLong, {0x00, 0x00, 0x00, 0x01}, "-2147483647"},
      {kDescriptorLong, {0xFF, 0xFF, 0xFF, 0xFF}, "2147483647"},
      {kDescriptorLogical, {0x02}, "True"},
      {kDescriptorLogical, {0x01}, "False"},
      {kDescriptorLogical, {0xFF}, "False"},
      {kDescriptorUnsigned, {0x7F, 0xFF}, "65535"},
      {kDescriptorUnsigned, {0x80, 0x01}, "1"},
      {kDescriptorUnsigned, {0x00, 0x01}, "32769"},
      {descriptor_word(kTypeText, 3), {'a', 'b', 'c'}, "abc"},
      {descriptor_word(kTypeText, 5), {'a', 'b', 0, 'd', 0}, "ab"},
      {descriptor_word(kTypeText, 4), {' ', 'a', ' ', ' '}, " a  "},
      {descriptor_word(kTypeText, 3), {0, 'b', 'c'}, ""},
      {descriptor_word(kTypeText, 0), {}, ""},  // another writer's field without bytes
      // Descriptors no engine type has: a type code that is not known, a known code with
      // the wrong size.
      {descriptor_word(7, 3), {1, 2, 3}, "<type 7, 3 bytes>"},
      {descriptor_word(kTypeDate, 8), {1, 2, 3, 4, 5, 6, 7, 8}, "<type 2, 8 bytes>"},
      {descriptor_word(kTypeShort, 1), {1}, "<type 3, 1 byte>"},
      {descriptor_word(255, 255), std::vector<uint8_t>(255, 0xFF), "<type 255, 255 bytes>"},
  };
  for (const BytesCase& c : kCases) {
    EXPECT_EQ(c.text, text_of(c.bytes, c.descriptor)) << std::hex << c.descriptor;
  }
}

TEST(FormatValue, BlankIsEmptyForEveryType) {
  // The blank check comes before the choice by descriptor, so a zero logical gives the empty text
  // and not "False", and an unknown type gives no "<type ...>" text.
  const uint16_t kDescriptors[] = {descriptor_word(kTypeText, 9),
                                   kDescriptorDate,
                                   kDescriptorShort,
                                   kDescriptorLong,
                                   kDescriptorMoney,
                                   kDescriptorNumber,
                                   kDescriptorLogical,
                                   kDescriptorUnsigned,
                                   descriptor_word(7, 3)};
  for (uint16_t d : kDescriptors) {
    EXPECT_EQ("", text_of(std::vector<uint8_t>(descriptor_size(d), 0), d)) << std::hex << d;
  }
}

TEST(FormatValue, AnyBytesGiveABoundedTextWithoutBlanksAtTheEnds) {
  // Text fields are left out: they may begin or end with blanks, and their length is bounded by
  // the field's size instead of kMaxValueText.
  const uint16_t kDescriptors[] = {kDescriptorDate,    kDescriptorShort,  kDescriptorLong,
                                   kDescriptorMoney,   kDescriptorNumber, kDescriptorLogical,
                                   kDescriptorUnsigned};
  std::mt19937_64 random(11);
  for (uint16_t d : kDescriptors) {
    for (int i = 0; i < 20000; ++i) {
      std::vector<uint8_t> bytes(descriptor_size(d));
      for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
      const std::string text = text_of(bytes, d);
      ASSERT_LE(text.size(), static_cast<size_t>(kMaxValueText));
      // Random bytes can all be zero, about once in 256 draws for a logical, and back() must not
      // be called on an empty string.
      if (!text.empty()) {
        ASSERT_NE(' ', text.front());
        ASSERT_NE(' ', text.back());
      }
    }
  }
}

// A stored value, formatted, checked and stored again.
std::vector<uint8_t> stored_again(const std::string& text, uint16_t descriptor) {
  // The check takes the type as a string while the store takes the descriptor, so the string is
  // derived from the same descriptor to keep the two in step.
  char type[5];
  EXPECT_EQ(1, tTypeString(descriptor, type));
  EXPECT_EQ(1, tCheckText(text.c_str(), type)) << type << " " << text;
  // Filled with a nonzero pattern so that a byte the store leaves unwritten makes the comparison
  // fail instead of passing as zero.
  std::vector<uint8_t> bytes(descriptor_size(descriptor), 0xEE);
  tStoreText(bytes.data(), text.c_str(), descriptor);
  return bytes;
}

TEST(FormatValue, DatesOf1900To2100ReadBack) {
  // Starts at 1900 because a shown year below 100 is read back as 1900 plus that year: 88 returns
  // as 1988, while 2000 and later are written in full.
  for (int32_t n = tDayNumber(1, 1, 1900); n <= tDayNumber(12, 31, 2100); ++n) {
    std::vector<uint8_t> bytes(4);
    encode_long(bytes.data(), n);
    ASSERT_EQ(bytes, stored_again(text_of(bytes, kDescriptorDate), kDescriptorDate)) << n;
  }
}

TEST(FormatValue, ShortsReadBack) {
  // -32768 is left out: it is stored as two zero bytes, so its text would be empty and not a
  // number.
  for (int v = -32767; v <= 32767; ++v) {
    std::vector<uint8_t> bytes(2);
    encode_short(bytes.data(), static_cast<int16_t>(v));
    ASSERT_EQ(bytes, stored_again(text_of(bytes, kDescriptorShort), kDescriptorShort)) << v;
  }
}

TEST(FormatValue, NumbersInTheFixedRangeReadBackToTheirText) {
  // The text holds 15 digits, so it reads back as a value that gives the same text, and a
  // value of at most 15 digits reads back exactly.
  std::mt19937_64 random(5);
  // Powers from 1e-16 to 1e15 cover the range in which N fields use the fixed form; $ fields
  // already leave it above 9999999999999.
  std::uniform_real_distribution<double> exponent(-16, 15);
  for (int i = 0; i < 20000; ++i) {
    const double value = (i % 2 ? -1 : 1) * std::pow(10.0, exponent(random));
    for (uint16_t d : {kDescriptorNumber, kDescriptorMoney}) {
      const std::string text = number_text(value, d);
      char type[5];
      tTypeString(d, type);
      // A refused text is accepted only if it has an exponent, such as 1.5e+013; a refused fixed
      // text fails the test.
      if (!tCheckText(text.c_str(), type)) {
        ASSERT_TRUE(text.find_first_of("eE") != std::string::npos) << text;
        continue;
      }
      // A negative amount that rounds to zero shows as -0.00, as printf gives it, and
      // reads back as zero.
      const std::vector<uint8_t> bytes = stored_again(text, d);
      ASSERT_EQ(text == "-0.00" ? "0.00" : text, text_of(bytes, d)) << value;
      // The first pass may change the value, as a third becomes .333333333333333, so the original
      // bytes are not compared. From then on the bytes must stay the same.
      ASSERT_EQ(bytes, stored_again(text_of(bytes, d), d)) << value;
    }
  }
  const double kExact[] = {12.5, -0.025, 999999999999999, 123456.789012345, 1e-16, -7};
  for (double value : kExact) {
    std::vector<uint8_t> bytes(8);
    encode_number(bytes.data(), value);
    EXPECT_EQ(bytes, stored_again(text_of(bytes, kDescriptorNumber), kDescriptorNumber)) << value;
  }
}

TEST(FormatValue, NumbersDoNotDependOnTheLocale) {
  const char* const kCommaLocales[] = {"de_DE.UTF-8", "de_DE", "fr_FR.UTF-8", "nl_NL.UTF-8"};
  // Copied into a string because later setlocale calls may overwrite the text that the returned
  // pointer refers to.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  // Takes the first of these locales that is installed. A failed setlocale changes nothing, so
  // with none of them present the checks run under the current locale.
  for (const char* name : kCommaLocales) {
    if (std::setlocale(LC_NUMERIC, name) != nullptr) break;
  }
  const std::string general = number_text(12.5, kDescriptorNumber);
  const std::string money = number_text(12.5, kDescriptorMoney);
  const std::string exponent = number_text(1.5e13, kDescriptorMoney);
  // The locale belongs to the whole process, so it is restored before the comparisons.
  // money_by_printf needs a point from snprintf and would get a comma if it ran after this test
  // without the reset.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ("12.5", general);
  EXPECT_EQ("12.50", money);
  EXPECT_EQ("1.5e+013", exponent);
}

}  // namespace
