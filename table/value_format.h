// The text of a stored value, as tGetField gives it.
#ifndef KRONDAL_TABLE_VALUE_FORMAT_H_
#define KRONDAL_TABLE_VALUE_FORMAT_H_

#include <cstdint>

// Longest texts (without the terminating zero) of the types other than A; an A field
// gives at most its size.
constexpr int kMaxValueText = 32;

// Writes the text of the field bytes described by `descriptor` into buffer, terminated:
// buffer needs the field's size + 1 bytes for an A field, kMaxValueText + 1 otherwise.
// A blank field gives the empty text. Otherwise, by descriptor:
//  - A: the bytes up to the first zero byte;
//  - D: month/dd/year ("3/05/88"), years 1900 to 1999 as two digits or fewer, others in
//    full; a day number below 1 gives "day " and the number ("day -5");
//  - S, type 4 (long) and type 10 (unsigned short): the integer in decimal;
//  - $: two decimals up to 9999999999999, else the exponent form with a lower-case e;
//  - N: up to 15 significant digits in fixed form ("12.5", ".025") for decimal
//    exponents of -16 to 14, else "1.5E+020", at most 14 characters;
//  - type 9 (logical): "True" for the byte 2, else "False";
//  - any other descriptor: "<type 7, 3 bytes>".
// Exponents always have three digits; numbers that are not finite give "Infinity",
// "-Infinity" and "NaN". The decimal point is "." whatever the locale.
void tFormatValue(char* buffer, const uint8_t* field_bytes, uint16_t descriptor);

#endif  // KRONDAL_TABLE_VALUE_FORMAT_H_
