// The field types of a table: type codes, sizes, descriptor words, type strings.
//
// A field's descriptor is two bytes in the header: byte 0 the type code, byte 1 the size
// in bytes. Read as a little-endian word it is type code + 256 x size.
#ifndef KRONDAL_TABLE_FIELD_TYPES_H_
#define KRONDAL_TABLE_FIELD_TYPES_H_

#include <cstdint>

// Type codes: the five this engine creates, and three it only reads.
constexpr uint8_t kTypeText = 1;       // A: n bytes, 1 to 255
constexpr uint8_t kTypeDate = 2;       // D: 4 bytes, a day number in the long form
constexpr uint8_t kTypeShort = 3;      // S: 2 bytes, the short form
constexpr uint8_t kTypeLong = 4;       // 4 bytes, the long form (read only)
constexpr uint8_t kTypeMoney = 5;      // $: 8 bytes, the number form
constexpr uint8_t kTypeNumber = 6;     // N: 8 bytes, the number form
constexpr uint8_t kTypeLogical = 9;    // 1 byte, 2 = true (read only)
constexpr uint8_t kTypeUnsigned = 10;  // 2 bytes, the short form shown unsigned (read only)

constexpr uint16_t kMaxTextSize = 255;

// A type string with its zero byte: "A255" at the longest.
constexpr int kTypeStringBytes = 5;

constexpr uint16_t descriptor_word(uint8_t type_code, uint8_t size) {
  return static_cast<uint16_t>(type_code | (size << 8));
}
constexpr uint8_t descriptor_type(uint16_t descriptor) { return descriptor & 0xFF; }
constexpr uint8_t descriptor_size(uint16_t descriptor) { return descriptor >> 8; }

constexpr uint16_t kDescriptorDate = descriptor_word(kTypeDate, 4);      // 0x0402
constexpr uint16_t kDescriptorShort = descriptor_word(kTypeShort, 2);    // 0x0203
constexpr uint16_t kDescriptorMoney = descriptor_word(kTypeMoney, 8);    // 0x0805
constexpr uint16_t kDescriptorNumber = descriptor_word(kTypeNumber, 8);  // 0x0806

// Reads a type string: the first character (a to z as capitals) one of "ADNS$"; after D,
// N, S and $ nothing more is looked at; after A only decimal digits, of value 1 to 255.
// Returns 1 and stores the field's descriptor word when the string is valid, else 0.
int16_t tParseType(const char* type_string, uint16_t* descriptor);

// Writes the type string of a descriptor word ("A20", "D", "N", "S", "$") into buffer
// (kTypeStringBytes) and returns 1; returns 0 for a word that is none of the five types.
int16_t tTypeString(uint16_t descriptor, char* buffer);

#endif  // KRONDAL_TABLE_FIELD_TYPES_H_
