/*
 * Tests a text against a field type by the engine's check and a trial store, and words what each
 * type takes. Both functions start by parsing the type string into a descriptor. The wording in
 * kTypeRules is not derived from the check, so a change to the accepted texts has to be made there
 * too.
 */
#include "tool/value_rules.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "table/field_types.h"
#include "table/value_text.h"

namespace {

constexpr int kLongestValueBytes = 8;  // N and $

struct TypeRule {
  uint8_t type_code;
  const char* texts;
};

constexpr TypeRule kTypeRules[] = {
    {kTypeDate,
     "a D field takes a date month/day/year, such as 12/25/1989, 12/25/89 or 3-5-88 (the year "
     "0 to 99 or 1900 to 2100); 1989-12-25 is refused"},
    {kTypeShort, "an S field takes a whole number from -32767 to 32767, such as 5, -5 or +5"},
    {kTypeMoney,
     "a $ field takes a decimal number, such as 12.50, -12.5 or $-12.5 (no exponent: 1e5 is "
     "refused)"},
    {kTypeNumber,
     "an N field takes a decimal number, such as 12.5, -.25 or 100000 (no exponent: 1e5 is "
     "refused)"},
};

}  // namespace

bool field_takes(const char* type, const char* text) {
  uint16_t descriptor = 0;
  if (tCheckText(text, type) != 1 || tParseType(type, &descriptor) != 1) return false;
  // Text fields must leave here: their size comes from the descriptor and could exceed the trial
  // buffer.
  if (text[0] == '\0' || descriptor_type(descriptor) == kTypeText) return true;
  uint8_t bytes[kLongestValueBytes] = {};
  tStoreText(bytes, text, descriptor);
  // All zero bytes mean the blank value, as "-32768" gives in an S field. The buffer starts
  // zeroed, so bytes a shorter value leaves untouched do not count.
  return std::any_of(std::begin(bytes), std::end(bytes), [](uint8_t b) { return b != 0; });
}

std::string texts_taken(const char* type) {
  uint16_t descriptor = 0;
  if (tParseType(type, &descriptor) != 1)
    return "a field of type " + std::string(type) + " takes no text";
  const uint8_t code = descriptor_type(descriptor);
  if (code == kTypeText) {
    return "an " + std::string(type) + " field takes a text of at most " +
           std::to_string(descriptor_size(descriptor)) + " characters";
  }
  for (const TypeRule& rule : kTypeRules) {
    if (rule.type_code == code) return rule.texts;
  }
  return "a field of type " + std::string(type) + " takes no text";
}
