/*
 * Checks both directions of the type string conversion against tables of cases, one for parsing
 * and one for writing, with valid and refused input side by side in each.
 */
#include "table/field_types.h"

#include <gtest/gtest.h>

namespace {

struct TypeCase {
  const char* text;
  int16_t valid;
  uint16_t descriptor;
};

// A20 becomes 0x1401: size 20 is 0x14 in the high byte, the text code 1 in the low one.
constexpr TypeCase kTypeStrings[] = {
    {"A20", 1, 0x1401},     {"a20", 1, 0x1401},   {"A020", 1, 0x1401}, {"A1", 1, 0x0101},
    {"A255", 1, 0xFF01},    {"A0255", 1, 0xFF01}, {"Date", 1, 0x0402}, {"d", 1, 0x0402},
    {"D", 1, 0x0402},       {"S", 1, 0x0203},     {"s9x", 1, 0x0203},  {"N", 1, 0x0806},
    {"n", 1, 0x0806},       {"$", 1, 0x0805},     {"$$", 1, 0x0805},   {"A", 0, 0},
    {"A0", 0, 0},           {"A256", 0, 0},       {"A2x", 0, 0},       {"A 2", 0, 0},
    {"A-2", 0, 0},          {"B", 0, 0},          {"", 0, 0},          {"1", 0, 0},
    {"A99999999999", 0, 0},
};

TEST(TypeStrings, ParseGivesTheDescriptorOrRefuses) {
  for (const TypeCase& c : kTypeStrings) {
    // No accepted string gives 0xBEEF, so finding it afterwards shows that a refusal stored
    // nothing.
    uint16_t descriptor = 0xBEEF;
    EXPECT_EQ(tParseType(c.text, &descriptor), c.valid) << '"' << c.text << '"';
    EXPECT_EQ(descriptor, c.valid ? c.descriptor : 0xBEEF) << '"' << c.text << '"';
  }
}

TEST(TypeStrings, EveryKnownDescriptorHasItsString) {
  struct StringCase {
    uint16_t descriptor;
    const char* text;  // null: no type string
  };
  // 0x0802 pairs the date code with a wrong size; 0x0404, 0x0109 and 0x020A are read-only types.
  constexpr StringCase kCases[] = {
      {0x1401, "A20"},   {0xC801, "A200"},  {0xFF01, "A255"},  {0x0402, "D"},
      {0x0203, "S"},     {0x0806, "N"},     {0x0805, "$"},     {0x0802, nullptr},
      {0x0404, nullptr}, {0x0109, nullptr}, {0x020A, nullptr}, {0x0000, nullptr},
  };
  for (const StringCase& c : kCases) {
    char buffer[kTypeStringBytes] = "xxxx";
    EXPECT_EQ(tTypeString(c.descriptor, buffer), c.text != nullptr ? 1 : 0) << c.descriptor;
    if (c.text != nullptr) {
      EXPECT_STREQ(buffer, c.text);
    }
  }
}

}  // namespace
