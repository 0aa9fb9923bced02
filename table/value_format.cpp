// The texts of stored values.
//
// Digits come from std::to_chars: it rounds exactly as the C library's "%.14e" and "%.2f"
// do (to the nearest, ties to even), and unlike them it never takes the decimal point from
// the locale, which the full-screen program sets from the environment.
#include "table/value_format.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "table/field_types.h"
#include "table/value_codec.h"

namespace {

// The exponent text of a value: 15 significant digits, rounded, and the decimal exponent
// of the first digit ("%.14le" gives them as d.dddddddddddddde+XXX).
constexpr int kSignificantDigits = 15;
constexpr int kExponentDigits = 3;

// Money: fixed with two decimals up to this magnitude, the exponent text above it.
constexpr double kMoneyLimit = 9999999999999.0;
constexpr int kMoneyDecimals = 2;

// General form: fixed for at most this many digits before the point and after it (leading
// zeros included), the exponent form beyond; the exponent form is cut to kMaxGeneralExponent.
constexpr int kMaxFixedPlaces = 15;
constexpr int kMaxGeneralExponent = 14;

// Years shown as year - 1900.
constexpr int32_t kShortYearFirst = 1900;
constexpr int32_t kShortYearLast = 1999;

constexpr uint8_t kLogicalTrue = 2;

// Texts for values that no stored text gives: a day number below 1 ("day " and the number),
// a field of a type this engine does not know, and numbers that are not finite.
constexpr char kDayPrefix[] = "day ";
constexpr char kNotANumber[] = "NaN";
constexpr char kInfinity[] = "Infinity";
constexpr char kMinusInfinity[] = "-Infinity";

struct ExponentText {
  bool negative;
  char digits[kSignificantDigits];
  int exponent;
};

ExponentText exponent_text(double value) {
  ExponentText text{};
  text.negative = std::signbit(value);
  // d.dddddddddddddde+XX: at most 1 + 1 + 14 + 5 characters; the parse does not depend on
  // the locale.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                    std::chars_format::scientific, kSignificantDigits - 1);
  *result.ptr = '\0';
  text.digits[0] = buffer[0];
  std::memcpy(text.digits + 1, buffer + 2, kSignificantDigits - 1);
  const char* exponent = buffer + 2 + (kSignificantDigits - 1) + 1;  // after the 'e'
  const bool exponent_negative = (*exponent == '-');
  int magnitude = 0;
  std::from_chars(exponent + 1, result.ptr, magnitude);
  text.exponent = exponent_negative ? -magnitude : magnitude;
  return text;
}

// A growing text in the caller's buffer.
class Writer {
 public:
  explicit Writer(char* buffer) : buffer_(buffer) { buffer_[0] = '\0'; }
  void put(char c) {
    buffer_[length_++] = c;
    buffer_[length_] = '\0';
  }
  void put(const char* text) {
    while (*text != '\0') put(*text++);
  }
  template <typename Integer>
  void put_integer(Integer value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    *result.ptr = '\0';
    put(digits);
  }
  // The exponent's sign and its three digits.
  void put_exponent(int exponent) {
    put(exponent < 0 ? '-' : '+');
    int magnitude = exponent < 0 ? -exponent : exponent;
    char digits[kExponentDigits];
    for (int i = kExponentDigits - 1; i >= 0; --i, magnitude /= 10) {
      digits[i] = static_cast<char>('0' + magnitude % 10);
    }
    for (char digit : digits) put(digit);
  }
  int length() const { return length_; }
  void cut(int length) {
    length_ = length;
    buffer_[length_] = '\0';
  }

 private:
  char* buffer_;
  int length_ = 0;
};

// True (after writing its text) for a value that is not finite.
bool put_not_finite(Writer* out, double value) {
  if (std::isnan(value)) {
    out->put(kNotANumber);
  } else if (std::isinf(value)) {
    out->put(value < 0 ? kMinusInfinity : kInfinity);
  } else {
    return false;
  }
  return true;
}

// The number of digits kept after cutting trailing zeros, at least 1.
int significant_length(const ExponentText& text) {
  int k = kSignificantDigits;
  while (k > 1 && text.digits[k - 1] == '0') --k;
  return k;
}

void format_money(Writer* out, double value) {
  if (put_not_finite(out, value)) return;
  if (std::fabs(value) <= kMoneyLimit) {
    char digits[kMaxValueText + 1];
    const auto result = std::to_chars(digits, digits + kMaxValueText, value,
                                      std::chars_format::fixed, kMoneyDecimals);
    *result.ptr = '\0';
    out->put(digits);
    return;
  }
  const ExponentText text = exponent_text(value);
  if (text.negative) out->put('-');
  out->put(text.digits[0]);
  out->put('.');
  const int k = significant_length(text);
  for (int i = 1; i < k; ++i) out->put(text.digits[i]);
  out->put('e');
  out->put_exponent(text.exponent);
}

void format_general(Writer* out, double value) {
  if (put_not_finite(out, value)) return;
  if (value == 0.0) {
    out->put('0');
    return;
  }
  const ExponentText text = exponent_text(value);
  const int k = significant_length(text);
  const int places = text.exponent + 1;  // digits before the point
  if (text.negative) out->put('-');
  if (places > kMaxFixedPlaces || places < -kMaxFixedPlaces) {
    // Built with every digit, then cut digit by digit before the E while too long.
    int kept = k;
    for (;;) {
      const int start = out->length();
      out->put(text.digits[0]);
      out->put('.');
      for (int i = 1; i < kept; ++i) out->put(text.digits[i]);
      out->put('E');
      out->put_exponent(text.exponent);
      if (out->length() <= kMaxGeneralExponent || kept == 1) return;
      out->cut(start);
      --kept;
    }
  }
  if (k <= places) {
    for (int i = 0; i < k; ++i) out->put(text.digits[i]);
    for (int i = k; i < places; ++i) out->put('0');
  } else if (places > 0) {
    for (int i = 0; i < places; ++i) out->put(text.digits[i]);
    out->put('.');
    for (int i = places; i < k; ++i) out->put(text.digits[i]);
  } else {
    out->put('.');
    for (int i = 0; i < -places; ++i) out->put('0');
    for (int i = 0; i < k; ++i) out->put(text.digits[i]);
  }
}

void format_date(Writer* out, int32_t day_number) {
  if (day_number < 1) {
    out->put(kDayPrefix);
    out->put_integer(day_number);
    return;
  }
  int16_t month = 0, day = 0;
  int32_t year = 0;
  tCalendarDate(day_number, &month, &day, &year);
  if (year >= kShortYearFirst && year <= kShortYearLast) year -= kShortYearFirst;
  out->put_integer(month);
  out->put('/');
  out->put(static_cast<char>('0' + day / 10));
  out->put(static_cast<char>('0' + day % 10));
  out->put('/');
  out->put_integer(year);
}

// "<type 7, 8 bytes>" for a field whose descriptor is none this engine reads.
void format_unknown(Writer* out, uint16_t descriptor) {
  out->put("<type ");
  out->put_integer(descriptor_type(descriptor));
  out->put(", ");
  out->put_integer(descriptor_size(descriptor));
  out->put(descriptor_size(descriptor) == 1 ? " byte>" : " bytes>");
}

}  // namespace

void tFormatValue(char* buffer, const uint8_t* field_bytes, uint16_t descriptor) {
  const int size = descriptor_size(descriptor);
  if (descriptor_type(descriptor) == kTypeText) {
    // The bytes up to the first zero byte: a blank field gives the empty text as well.
    buffer[0] = '\0';
    if (size == 0) return;  // no bytes at all (another writer's descriptor)
    const void* end = std::memchr(field_bytes, 0, static_cast<size_t>(size));
    const size_t length = end != nullptr
                              ? static_cast<size_t>(static_cast<const uint8_t*>(end) - field_bytes)
                              : static_cast<size_t>(size);
    std::memcpy(buffer, field_bytes, length);
    buffer[length] = '\0';
    return;
  }
  Writer out(buffer);
  if (is_blank(field_bytes, size)) return;
  switch (descriptor) {
    case kDescriptorDate:
      format_date(&out, decode_long(field_bytes));
      break;
    case kDescriptorShort:
      out.put_integer(decode_short(field_bytes));
      break;
    case descriptor_word(kTypeLong, 4):
      out.put_integer(decode_long(field_bytes));
      break;
    case kDescriptorMoney:
      format_money(&out, decode_number(field_bytes));
      break;
    case kDescriptorNumber:
      format_general(&out, decode_number(field_bytes));
      break;
    case descriptor_word(kTypeLogical, 1):
      out.put(field_bytes[0] == kLogicalTrue ? "True" : "False");
      break;
    case descriptor_word(kTypeUnsigned, 2):
      out.put_integer(static_cast<uint16_t>(decode_short(field_bytes)));
      break;
    default:
      format_unknown(&out, descriptor);
      break;
  }
}
