// Values inside records: the byte forms of each field type, day numbers, and the engine's
// own forms of the check and conversion of a text into a stored value (value_text.h).
//
// Inside a record numbers are stored most significant byte first:
//  - short form (2 bytes): the 16-bit value with bit 15 inverted;
//  - long form (4 bytes): the 32-bit value with bit 31 inverted;
//  - number form (8 bytes): the IEEE 754 double with the sign bit set for zero and
//    positive values, and all 64 bits inverted for negative ones.
// A field whose bytes are all zero is blank: it holds no value.
#ifndef KRONDAL_TABLE_VALUE_CODEC_H_
#define KRONDAL_TABLE_VALUE_CODEC_H_

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "table/value_text.h"

// The encodings are defined here so that the field operations, which call them once per
// field, compile them in place.
namespace value_bits {
constexpr uint16_t kShortTopBit = 0x8000;
constexpr uint32_t kLongTopBit = 0x80000000u;
constexpr uint64_t kNumberSignBit = 0x8000000000000000ull;

// Writes the low `width` bytes (2, 4 or 8) of `bits`, most significant byte first.
inline void put_big_endian(uint8_t* bytes, uint64_t bits, int width) {
  uint64_t big = bits << (8 * (8 - width));
  if constexpr (std::endian::native == std::endian::little) big = __builtin_bswap64(big);
  std::memcpy(bytes, &big, static_cast<size_t>(width));
}

inline uint64_t get_big_endian(const uint8_t* bytes, int width) {
  uint64_t big = 0;
  std::memcpy(&big, bytes, static_cast<size_t>(width));
  if constexpr (std::endian::native == std::endian::little) big = __builtin_bswap64(big);
  return big >> (8 * (8 - width));
}
}  // namespace value_bits

inline void encode_short(uint8_t* bytes, int16_t value) {
  value_bits::put_big_endian(bytes, static_cast<uint16_t>(value) ^ value_bits::kShortTopBit, 2);
}
inline int16_t decode_short(const uint8_t* bytes) {
  return static_cast<int16_t>(
      static_cast<uint16_t>(value_bits::get_big_endian(bytes, 2) ^ value_bits::kShortTopBit));
}
inline void encode_long(uint8_t* bytes, int32_t value) {
  value_bits::put_big_endian(bytes, static_cast<uint32_t>(value) ^ value_bits::kLongTopBit, 4);
}
inline int32_t decode_long(const uint8_t* bytes) {
  return static_cast<int32_t>(
      static_cast<uint32_t>(value_bits::get_big_endian(bytes, 4) ^ value_bits::kLongTopBit));
}
inline void encode_number(uint8_t* bytes, double value) {
  // Negative zero is stored like zero. The sign bit (not a comparison) decides the rest, so
  // that every other bit pattern, a not-a-number included, comes back unchanged.
  if (value == 0.0) value = 0.0;
  uint64_t bits = std::bit_cast<uint64_t>(value);
  bits = std::signbit(value) ? ~bits : (bits | value_bits::kNumberSignBit);
  value_bits::put_big_endian(bytes, bits, 8);
}
inline double decode_number(const uint8_t* bytes) {
  uint64_t bits = value_bits::get_big_endian(bytes, 8);
  bits = (bits & value_bits::kNumberSignBit) != 0 ? (bits & ~value_bits::kNumberSignBit) : ~bits;
  return std::bit_cast<double>(bits);
}

// 1 when all `size` bytes are zero.
inline bool is_blank(const uint8_t* bytes, int size) {
  int i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    if (word != 0) return false;
  }
  for (; i < size; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

// The day number of a date (day 1 = 1 January of year 1, proleptic Gregorian); a year
// below 100 is taken as 1900 + year, and a day past its month's end counts on (so do
// months past December; months below 1 count as January).
int32_t tDayNumber(int16_t month, int16_t day, int16_t year);
// The exact inverse for day numbers of 1 and more. Lower day numbers give dates of the
// same calendar before year 1 (year 0, then negative years).
void tCalendarDate(int32_t day_number, int16_t* month, int16_t* day, int32_t* year);

// tCheckText for a field's descriptor word instead of its type string: true when `text`
// (not null) is acceptable for a field of one of the five types with that descriptor;
// false for any other descriptor.
bool text_fits(const char* text, uint16_t descriptor);
// put_text for an A field of `size` bytes (1 to 255): stores the text with its trailing
// blanks turned into zero bytes and returns true when it has at most `size` characters,
// else changes nothing and returns false.
bool put_text_field(uint8_t* field_bytes, const char* text, size_t size);
// text_fits followed by tStoreText in one pass over the text: stores and returns true when
// the text fits, else changes nothing and returns false.
bool put_text(uint8_t* field_bytes, const char* text, uint16_t descriptor);

#endif  // KRONDAL_TABLE_VALUE_CODEC_H_
