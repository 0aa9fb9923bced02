// The text of a stored value, as tGetField gives it.
#ifndef KRONDAL_TABLE_VALUE_FORMAT_H_
#define KRONDAL_TABLE_VALUE_FORMAT_H_

#include <cstdint>

// Longest texts (without the terminating zero) of the types other than A; an A field
// gives at most its size.
constexpr int kMaxValueText = 32;

// Writes the text of the field bytes described by `descriptor` into buffer, terminated:
// buffer needs the field's size + 1 bytes for an A field, kMaxValueText + 1 otherwise.
void tFormatValue(char* buffer, const uint8_t* field_bytes, uint16_t descriptor);

#endif  // KRONDAL_TABLE_VALUE_FORMAT_H_
