#include "table/value_codec.h"

#include <bit>
#include <cmath>

namespace {

constexpr uint16_t kShortTopBit = 0x8000;
constexpr uint32_t kLongTopBit = 0x80000000u;
constexpr uint64_t kNumberSignBit = 0x8000000000000000ull;

// Writes `width` bytes of `bits`, most significant byte first.
void put_big_endian(uint8_t* bytes, uint64_t bits, int width) {
  for (int i = width - 1; i >= 0; --i) {
    bytes[i] = static_cast<uint8_t>(bits & 0xFF);
    bits >>= 8;
  }
}

uint64_t get_big_endian(const uint8_t* bytes, int width) {
  uint64_t bits = 0;
  for (int i = 0; i < width; ++i) bits = (bits << 8) | bytes[i];
  return bits;
}

}  // namespace

void encode_short(uint8_t* bytes, int16_t value) {
  put_big_endian(bytes, static_cast<uint16_t>(value) ^ kShortTopBit, 2);
}

int16_t decode_short(const uint8_t* bytes) {
  return static_cast<int16_t>(static_cast<uint16_t>(get_big_endian(bytes, 2) ^ kShortTopBit));
}

void encode_long(uint8_t* bytes, int32_t value) {
  put_big_endian(bytes, static_cast<uint32_t>(value) ^ kLongTopBit, 4);
}

int32_t decode_long(const uint8_t* bytes) {
  return static_cast<int32_t>(static_cast<uint32_t>(get_big_endian(bytes, 4) ^ kLongTopBit));
}

void encode_number(uint8_t* bytes, double value) {
  // Negative zero is stored like zero. The sign bit (not a comparison) decides the rest, so
  // that every other bit pattern, a not-a-number included, comes back unchanged.
  if (value == 0.0) value = 0.0;
  uint64_t bits = std::bit_cast<uint64_t>(value);
  bits = std::signbit(value) ? ~bits : (bits | kNumberSignBit);
  put_big_endian(bytes, bits, 8);
}

double decode_number(const uint8_t* bytes) {
  uint64_t bits = get_big_endian(bytes, 8);
  bits = (bits & kNumberSignBit) != 0 ? (bits & ~kNumberSignBit) : ~bits;
  return std::bit_cast<double>(bits);
}

bool is_blank(const uint8_t* bytes, int size) {
  for (int i = 0; i < size; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}
