// The texts a field takes: the check of a text against a field's type and its conversion
// into the value a record stores, by the rules tPutField follows; public, so that a
// program can tell which texts a field takes before the engine refuses one. Descriptor
// words are those of field_types.h; the byte forms of the values are the engine's own
// (value_codec.h).
#ifndef KRONDAL_TABLE_VALUE_TEXT_H_
#define KRONDAL_TABLE_VALUE_TEXT_H_

#include <cstdint>

// 1 when `text` is acceptable for a field of `type_string` (read as tParseType reads it),
// else 0. The empty text is acceptable for every type; otherwise:
//  - A: at most the field's size in characters, any characters;
//  - D: month (1 or 2 digits, 1 to 12), "/" or "-", day (1 or 2 digits, 1 to 31), "/" or
//    "-", year (the rest: digits only, empty for 0, leading zeros allowed, of value 0 to 99
//    or 1900 to 2100); the day is not compared with the month's length;
//  - N: blanks and at most one sign ("+" or "-"), then digits with at most one point, at
//    least one digit, at most 255 characters in all;
//  - $: as N, with any number of "$" among the leading blanks and sign;
//  - S: as N without a point, of value -32768 to 32767.
int16_t tCheckText(const char* text, const char* type_string);
// Stores the value of a text that tCheckText accepted for the same field into its bytes:
// the empty text as the blank value; A as the text with its trailing blanks turned into
// zero bytes; D as the day number of month/day/year; S, N and $ as the signed value, N and
// $ rounded to the nearest double. -32768 in an S field stores the blank value.
void tStoreText(uint8_t* field_bytes, const char* text, uint16_t descriptor);

#endif  // KRONDAL_TABLE_VALUE_TEXT_H_
