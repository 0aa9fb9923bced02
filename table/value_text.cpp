// The check of a text against a field's type and its conversion into the stored value.
//
// Numbers are read with std::from_chars, which rounds to the nearest double as the C
// library's "%lf" does and does not depend on the locale.
#include "table/value_text.h"

#include <charconv>
#include <cstring>

#include "table/field_types.h"
#include "table/value_codec.h"

namespace {

constexpr char kBlank = ' ';
constexpr char kPlus = '+';
constexpr char kMinus = '-';
constexpr char kDollar = '$';
constexpr char kPoint = '.';
constexpr char kDateSeparator = '/';
constexpr char kDateSeparatorAlt = '-';

// Longest text of an S, N or $ field; longer ones are refused.
constexpr size_t kMaxNumberText = 255;
constexpr int kMinMonth = 1, kMaxMonth = 12;
constexpr int kMinDay = 1, kMaxDay = 31;
constexpr int kMaxShortYear = 99;
constexpr int kMinFullYear = 1900, kMaxFullYear = 2100;
constexpr int kShortMagnitudeLimit = 32768;  // -32768 is the lowest S value

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The parts of an S, N or $ text: a leading part of blanks and signs (and "$" for money)
// and the rest, digits with at most one point.
struct NumberText {
  bool negative = false;
  const char* rest = nullptr;
  size_t rest_length = 0;
};

// Splits `text` and returns true when it holds a value: at most one sign, at least one
// digit, only digits and one point (none when `allow_point` is false) after the leading
// part, and no more than kMaxNumberText characters.
bool read_number_text(const char* text, bool allow_dollar, bool allow_point, NumberText* out) {
  if (std::strlen(text) > kMaxNumberText) return false;
  const char* p = text;
  int signs = 0;
  bool negative = false;
  for (;; ++p) {
    if (*p == kPlus || *p == kMinus) {
      ++signs;
      negative = (*p == kMinus);
    } else if (*p != kBlank && !(allow_dollar && *p == kDollar)) {
      break;
    }
  }
  if (signs > 1) return false;
  const char* rest = p;
  int points = 0;
  bool digit = false;
  for (; *p != '\0'; ++p) {
    if (is_digit(*p)) {
      digit = true;
    } else if (*p == kPoint && allow_point && points == 0) {
      ++points;
    } else {
      return false;
    }
  }
  if (!digit) return false;
  out->negative = negative;
  out->rest = rest;
  out->rest_length = static_cast<size_t>(p - rest);
  return true;
}

// Reads the digits of an S text; false when the value lies outside -32768 to 32767.
bool read_short(const NumberText& number, int16_t* value) {
  int magnitude = 0;
  for (size_t i = 0; i < number.rest_length; ++i) {
    magnitude = magnitude * 10 + (number.rest[i] - '0');
    if (magnitude > kShortMagnitudeLimit) return false;
  }
  if (!number.negative && magnitude == kShortMagnitudeLimit) return false;
  *value = static_cast<int16_t>(number.negative ? -magnitude : magnitude);
  return true;
}

// Reads an N or $ text to the nearest double; false only for a text that holds no value.
bool read_double(const NumberText& number, double* value) {
  // The rest is at most kMaxNumberText characters of digits and one point; the parse does
  // not depend on the locale.
  double magnitude = 0.0;
  const char* end = number.rest + number.rest_length;
  const auto result = std::from_chars(number.rest, end, magnitude, std::chars_format::fixed);
  if (result.ec != std::errc() || result.ptr != end) return false;
  *value = number.negative ? -magnitude : magnitude;
  return true;
}

// The value of a decimal digit, or a number above 9 for any other character.
inline unsigned digit_value(char c) { return static_cast<unsigned>(c) - '0'; }

// Reads one or two digits followed by a date separator; false otherwise (a third digit
// stands where the separator must be).
inline bool read_date_part(const char** p, int* value) {
  const char* at = *p;
  const unsigned first = digit_value(at[0]);
  if (first > 9) return false;
  const unsigned second = digit_value(at[1]);  // at[1] exists: at[0] is not the end
  const bool two = second <= 9;
  *value = static_cast<int>(two ? first * 10 + second : first);
  at += two ? 2 : 1;
  if (*at != kDateSeparator && *at != kDateSeparatorAlt) return false;
  *p = at + 1;
  return true;
}

// Reads a date text: month, separator, day, separator, year. The year is the rest, digits
// only, 0 to 99 or 1900 to 2100, leading zeros allowed, empty for 0.
bool read_date(const char* text, int16_t* month, int16_t* day, int16_t* year) {
  const char* p = text;
  int m = 0, d = 0;
  if (!read_date_part(&p, &m) || m < kMinMonth || m > kMaxMonth) return false;
  if (!read_date_part(&p, &d) || d < kMinDay || d > kMaxDay) return false;
  int y = 0;
  for (; *p != '\0'; ++p) {
    const unsigned digit = digit_value(*p);
    if (digit > 9) return false;
    y = y * 10 + static_cast<int>(digit);
    if (y > kMaxFullYear) return false;
  }
  if (y > kMaxShortYear && y < kMinFullYear) return false;
  *month = static_cast<int16_t>(m);
  *day = static_cast<int16_t>(d);
  *year = static_cast<int16_t>(y);
  return true;
}

bool check_by_descriptor(const char* text, uint16_t descriptor) {
  NumberText number;
  switch (descriptor_type(descriptor)) {
    case kTypeText:
      return std::strlen(text) <= descriptor_size(descriptor);
    case kTypeDate: {
      int16_t month, day, year;
      return read_date(text, &month, &day, &year);
    }
    case kTypeShort: {
      int16_t value;
      return read_number_text(text, false, false, &number) && read_short(number, &value);
    }
    case kTypeMoney:
      return read_number_text(text, true, true, &number);
    case kTypeNumber:
      return read_number_text(text, false, true, &number);
    default:
      return false;
  }
}

}  // namespace

int16_t tCheckText(const char* text, const char* type_string) {
  uint16_t descriptor = 0;
  if (text == nullptr || !tParseType(type_string, &descriptor)) return 0;
  return text_fits(text, descriptor) ? 1 : 0;
}

bool text_fits(const char* text, uint16_t descriptor) {
  const uint8_t type = descriptor_type(descriptor);
  const bool known = type == kTypeText
                         ? descriptor_size(descriptor) >= 1
                         : descriptor == kDescriptorDate || descriptor == kDescriptorShort ||
                               descriptor == kDescriptorMoney || descriptor == kDescriptorNumber;
  if (!known) return false;
  return text[0] == '\0' || check_by_descriptor(text, descriptor);
}

// Out of line on purpose: where the compiler knows that the size is below 256 it copies and
// clears with string instructions whose start-up costs more than the C library's calls.
bool put_text_field(uint8_t* field_bytes, const char* text, size_t size) {
  size_t length = strnlen(text, size + 1);
  if (length > size) return false;
  while (length > 0 && text[length - 1] == kBlank) --length;
  std::memcpy(field_bytes, text, length);
  std::memset(field_bytes + length, 0, size - length);
  return true;
}

bool put_text(uint8_t* field_bytes, const char* text, uint16_t descriptor) {
  const int size = descriptor_size(descriptor);
  if (descriptor_type(descriptor) == kTypeText) {
    return size >= 1 && put_text_field(field_bytes, text, static_cast<size_t>(size));
  }
  if (descriptor == kDescriptorDate && text[0] != '\0') {
    // Dates have no typed write: read once, as the check and the store would.
    int16_t month, day, year;
    if (!read_date(text, &month, &day, &year)) return false;
    encode_long(field_bytes, tDayNumber(month, day, year));
    return true;
  }
  if (!text_fits(text, descriptor)) return false;
  tStoreText(field_bytes, text, descriptor);
  return true;
}

// Meant for texts that tCheckText accepted. Any other text still stores a defined value: an
// A text is cut to the field's size, a D, S, N or $ text without a value stores the blank
// value, and a field of a type that no text converts into keeps its bytes (only the empty
// text blanks it).
void tStoreText(uint8_t* field_bytes, const char* text, uint16_t descriptor) {
  if (text == nullptr) return;
  const int size = descriptor_size(descriptor);
  if (text[0] == '\0') {
    std::memset(field_bytes, 0, static_cast<size_t>(size));
    return;
  }
  NumberText number;
  if (descriptor_type(descriptor) == kTypeText) {
    std::memset(field_bytes, 0, static_cast<size_t>(size));
    size_t length = 0;
    while (length < static_cast<size_t>(size) && text[length] != '\0') ++length;
    while (length > 0 && text[length - 1] == kBlank) --length;
    std::memcpy(field_bytes, text, length);
  } else if (descriptor == kDescriptorDate) {
    int16_t month, day, year;
    if (read_date(text, &month, &day, &year)) {
      encode_long(field_bytes, tDayNumber(month, day, year));
    } else {
      std::memset(field_bytes, 0, static_cast<size_t>(size));
    }
  } else if (descriptor == kDescriptorShort) {
    int16_t value;
    if (read_number_text(text, false, false, &number) && read_short(number, &value)) {
      encode_short(field_bytes, value);
    } else {
      std::memset(field_bytes, 0, static_cast<size_t>(size));
    }
  } else if (descriptor == kDescriptorMoney || descriptor == kDescriptorNumber) {
    double value;
    if (read_number_text(text, descriptor == kDescriptorMoney, true, &number) &&
        read_double(number, &value)) {
      encode_number(field_bytes, value);
    } else {
      std::memset(field_bytes, 0, static_cast<size_t>(size));
    }
  }
}
