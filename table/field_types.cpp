/*
 * Turns a type string such as "A20" into the two-byte descriptor word of a field and back. Both
 * directions walk the letters and descriptor words as parallel tables, and text fields take a path
 * of their own because their word carries a size. An output is written only on success, so a
 * refusal leaves the caller's memory alone.
 */
#include "table/field_types.h"

namespace {

// The type letters and, parallel to them, the descriptor word of each type (A takes its
// size from the type string).
constexpr char kTypeLetters[] = "ADNS$";
constexpr uint16_t kTypeDescriptors[] = {0x0000, kDescriptorDate, kDescriptorNumber,
                                         kDescriptorShort, kDescriptorMoney};

char to_capital(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

int16_t tParseType(const char* type_string, uint16_t* descriptor) {
  if (type_string == nullptr || type_string[0] == '\0') return 0;
  const char letter = to_capital(type_string[0]);
  for (int i = 0; kTypeLetters[i] != '\0'; ++i) {
    if (kTypeLetters[i] != letter) continue;
    if (letter != 'A') {
      *descriptor = kTypeDescriptors[i];
      return 1;
    }
    const char* digits = type_string + 1;
    if (*digits == '\0') return 0;
    unsigned size = 0;
    for (; *digits != '\0'; ++digits) {
      if (*digits < '0' || *digits > '9') return 0;
      size = size * 10 + static_cast<unsigned>(*digits - '0');
      // Checking after each digit keeps size at 2559 or less, so a long digit string cannot
      // overflow.
      if (size > kMaxTextSize) return 0;
    }
    if (size < 1) return 0;
    *descriptor = descriptor_word(kTypeText, static_cast<uint8_t>(size));
    return 1;
  }
  return 0;
}

int16_t tTypeString(uint16_t descriptor, char* buffer) {
  if (descriptor_type(descriptor) == kTypeText) {
    // "A" and the size in decimal, without leading zeros.
    unsigned size = descriptor_size(descriptor);
    char digits[3];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + size % 10);
      size /= 10;
    } while (size != 0);
    char* p = buffer;
    *p++ = 'A';
    while (count > 0) *p++ = digits[--count];
    *p = '\0';
    return 1;
  }
  // The whole word is compared, so a date code with size 8, 0x0802, has no string.
  for (int i = 1; kTypeLetters[i] != '\0'; ++i) {
    if (kTypeDescriptors[i] == descriptor) {
      buffer[0] = kTypeLetters[i];
      buffer[1] = '\0';
      return 1;
    }
  }
  return 0;
}
