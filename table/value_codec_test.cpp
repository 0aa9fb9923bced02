/*
 * Checks the stored byte forms against literal bytes, then checks that decoding undoes encoding
 * and that stored doubles sort bytewise in numeric order. The literal tables fix the layout
 * itself, which a round trip alone cannot do: an encoder and a decoder sharing one mistake would
 * still agree. Blankness is tested beside the values because the lowest short and the lowest long
 * encode to all zero bytes, and so read as fields without a value.
 */
#include "table/value_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

struct ShortCase {
  int16_t value;
  uint8_t bytes[2];
};

TEST(ShortForm, BytesOfExamples) {
  const ShortCase kCases[] = {
      {1, {0x80, 0x01}},     {0, {0x80, 0x00}},      {-1, {0x7F, 0xFF}},
      {32767, {0xFF, 0xFF}}, {-32767, {0x00, 0x01}}, {-32768, {0x00, 0x00}},
  };
  for (const ShortCase& c : kCases) {
    uint8_t bytes[2] = {0xAA, 0xAA};
    encode_short(bytes, c.value);
    EXPECT_EQ(0, std::memcmp(bytes, c.bytes, 2)) << c.value;
    EXPECT_EQ(c.value, decode_short(c.bytes)) << c.value;
  }
}

TEST(ShortForm, EveryValueComesBackAndOnlyTheLowestIsBlank) {
  // The counter is an int because an int16_t could not pass 32767 and the loop would not end. At
  // -32768 the bits 0x8000 become 0x0000, the blank pattern.
  for (int v = -32768; v <= 32767; ++v) {
    uint8_t bytes[2];
    encode_short(bytes, static_cast<int16_t>(v));
    ASSERT_EQ(v, decode_short(bytes));
    ASSERT_EQ(v == -32768, is_blank(bytes, 2)) << v;
  }
}

TEST(LongForm, BytesAndRoundTrips) {
  uint8_t bytes[4];
  encode_long(bytes, 725801);
  // 725801 is 0x000B1329; inverting bit 31 turns the first byte from 00 into 80.
  const uint8_t kMarch1988[4] = {0x80, 0x0B, 0x13, 0x29};
  EXPECT_EQ(0, std::memcmp(bytes, kMarch1988, 4));
  const int32_t kValues[] = {0,
                             1,
                             -1,
                             693596,
                             std::numeric_limits<int32_t>::max(),
                             std::numeric_limits<int32_t>::min(),
                             -123456789};
  for (int32_t v : kValues) {
    encode_long(bytes, v);
    EXPECT_EQ(v, decode_long(bytes));
    EXPECT_EQ(v == std::numeric_limits<int32_t>::min(), is_blank(bytes, 4)) << v;
  }
}

struct NumberCase {
  double value;
  uint8_t bytes[8];
};

TEST(NumberForm, BytesOfExamples) {
  // -1.0 is BF F0 and six zero bytes as a double; inverting all 64 bits gives 40 0F and six FF
  // bytes.
  const NumberCase kCases[] = {
      {1.0, {0xBF, 0xF0, 0, 0, 0, 0, 0, 0}},
      {0.0, {0x80, 0, 0, 0, 0, 0, 0, 0}},
      {-0.0, {0x80, 0, 0, 0, 0, 0, 0, 0}},
      {-1.0, {0x40, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {12.5, {0xC0, 0x29, 0, 0, 0, 0, 0, 0}},
  };
  for (const NumberCase& c : kCases) {
    uint8_t bytes[8];
    encode_number(bytes, c.value);
    EXPECT_EQ(0, std::memcmp(bytes, c.bytes, 8)) << c.value;
  }
  EXPECT_EQ(12.5, decode_number(kCases[4].bytes));
  EXPECT_EQ(-1.0, decode_number(kCases[3].bytes));
}

TEST(NumberForm, ValuesAtTheLimitsComeBackAndKeepTheirOrder) {
  using Limits = std::numeric_limits<double>;
  // Ascending, so that the stored bytes must sort the same way.
  const std::vector<double> kValues = {
      -Limits::infinity(),
      -Limits::max(),
      -1e300,
      -12.5,
      -1.0,
      -Limits::min(),
      -Limits::denorm_min(),
      0.0,
      Limits::denorm_min(),
      Limits::min(),
      0.1,
      1.0,
      1.0000000000000002,
      9999999999999.5,
      Limits::max(),
      Limits::infinity(),
  };
  std::vector<uint8_t> previous;
  for (double v : kValues) {
    uint8_t bytes[8];
    encode_number(bytes, v);
    EXPECT_EQ(v, decode_number(bytes));
    EXPECT_FALSE(is_blank(bytes, 8)) << v;
    std::vector<uint8_t> current(bytes, bytes + 8);
    // Vectors of uint8_t compare byte by byte as unsigned values, so -1.0 (40 0F ...) comes before
    // 0.0 (80 00 ...). The first value has no predecessor to compare with.
    if (!previous.empty()) {
      EXPECT_LT(previous, current) << v;
    }
    previous = current;
  }
  // Not-a-number is kept out of the table because it equals nothing, itself included, and has no
  // place in the order.
  uint8_t bytes[8];
  encode_number(bytes, Limits::quiet_NaN());
  EXPECT_TRUE(std::isnan(decode_number(bytes)));
}

TEST(Blank, OnlyAllZeroBytes) {
  const uint8_t kZeros[5] = {0, 0, 0, 0, 0};
  const uint8_t kLastSet[5] = {0, 0, 0, 0, 1};
  EXPECT_TRUE(is_blank(kZeros, 5));
  EXPECT_FALSE(is_blank(kLastSet, 5));
  // Only the first four bytes count here, so the set fifth byte must not be seen; with size 0
  // there is no byte that could be nonzero.
  EXPECT_TRUE(is_blank(kLastSet, 4));
  EXPECT_TRUE(is_blank(kLastSet, 0));
}

}  // namespace
