// The table shapes the comparison measures, and the values written into their records.
//
// Every side of the comparison (the engine, SQLite and the raw file limits) writes and
// reads the same values: record r (from 0) holds in each field a value made from r, texts
// come from a small pool of varied lengths, and none is blank.
#ifndef KRONDAL_BENCH_SHAPES_H_
#define KRONDAL_BENCH_SHAPES_H_

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// How a field is written and read: S through the short calls, N and $ through the number
// calls, A and D as text.
enum class FieldKind { kShort, kNumber, kText, kDate };

struct Shape {
  std::string name;  // as printed: "narrow", "100-byte", "settings"
  std::vector<const char*> field_names;
  std::vector<const char*> type_strings;
  std::vector<FieldKind> kinds;
  std::vector<int> sizes;                       // bytes of each field in a record
  std::vector<std::vector<std::string>> texts;  // the pool of each A and D field
  int record_size = 0;
  int16_t field_count() const { return static_cast<int16_t>(kinds.size()); }
};

// S + N + A20, 30-byte records.
const Shape& narrow_shape();
// A80 N S D $, 102-byte records.
const Shape& hundred_byte_shape();
// The 18 fields of the settings table, 1,270-byte records.
const Shape& settings_shape();

// The value of field `field` (from 0) of record `record` (from 0).
int16_t short_value(int32_t record, int field);
double number_value(int32_t record, int field);
// A text that fits the field (no trailing blanks); for D fields a date text.
inline const char* text_value(const Shape& shape, int32_t record, int field) {
  const auto& pool = shape.texts[static_cast<size_t>(field)];
  return pool[static_cast<size_t>(record + field * 101) % pool.size()].c_str();
}

// A sum over what a scan reads of one record's field: the value of a number, the length
// and first character of a text. Equal sums on every side show the same work was done.
inline double text_sum(const char* text, size_t length) {
  return static_cast<double>(length) + (length > 0 ? static_cast<unsigned char>(text[0]) : 0);
}

// Room for the longest text a scan copies out, with its end mark.
constexpr size_t kScanTextBytes = 256;

// What a scan adds up for one field of kind `kind`, read through `field`: as_short() and
// as_number() give its value, as_text() the bytes of a text where they lie, which are
// copied out with an end mark first, as the engine copies a text into the caller's buffer.
template <typename Field>
double field_sum(FieldKind kind, const Field& field) {
  switch (kind) {
    case FieldKind::kShort:
      return field.as_short();
    case FieldKind::kNumber:
      return field.as_number();
    case FieldKind::kText:
    case FieldKind::kDate:
      break;
  }
  char text[kScanTextBytes];
  const std::string_view bytes = field.as_text();
  std::memcpy(text, bytes.data(), bytes.size());
  text[bytes.size()] = '\0';
  return text_sum(text, bytes.size());
}

#endif  // KRONDAL_BENCH_SHAPES_H_
