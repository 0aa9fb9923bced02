#include "bench/shapes.h"

#include <algorithm>
#include <cstdio>

#include "table/testing/table_fixture.h"

namespace {

// Different texts per field: enough that no side can keep one text in a register, few
// enough that they stay in the processor's cache like a caller's buffers.
constexpr int kTextPool = 1024;
// Texts are kept shorter than the wide path fields: the settings hold short paths.
constexpr int kLongestText = 64;
constexpr int kShortestText = 8;

FieldKind kind_of(const char* type) {
  switch (type[0]) {
    case 'S':
      return FieldKind::kShort;
    case 'N':
    case '$':
      return FieldKind::kNumber;
    case 'D':
      return FieldKind::kDate;
    default:
      return FieldKind::kText;
  }
}

int size_of(const char* type) {
  switch (type[0]) {
    case 'S':
      return 2;
    case 'D':
      return 4;
    case 'N':
    case '$':
      return 8;
    default:
      return std::atoi(type + 1);
  }
}

// The pool of texts of one field: varied lengths up to the field's size, varied letters.
std::vector<std::string> make_texts(int size) {
  std::vector<std::string> texts;
  const int longest = std::min(size, kLongestText);
  const int shortest = std::min(longest, kShortestText);
  for (int i = 0; i < kTextPool; ++i) {
    const int length = shortest + (i * 37) % (longest - shortest + 1);
    std::string text;
    for (int c = 0; c < length; ++c) text += static_cast<char>('a' + (i * 7 + c * 3) % 26);
    texts.push_back(text);
  }
  return texts;
}

std::vector<std::string> make_dates() {
  std::vector<std::string> dates;
  char text[16];
  for (int i = 0; i < kTextPool; ++i) {
    std::snprintf(text, sizeof text, "%d/%d/%d", 1 + i % 12, 1 + i % 28, 1950 + i % 100);
    dates.push_back(text);
  }
  return dates;
}

Shape make_shape(const char* name, std::vector<const char*> names, std::vector<const char*> types) {
  Shape shape;
  shape.name = name;
  shape.field_names = std::move(names);
  shape.type_strings = std::move(types);
  for (const char* type : shape.type_strings) {
    shape.kinds.push_back(kind_of(type));
    shape.sizes.push_back(size_of(type));
    shape.record_size += shape.sizes.back();
    if (shape.kinds.back() == FieldKind::kText) {
      shape.texts.push_back(make_texts(shape.sizes.back()));
    } else if (shape.kinds.back() == FieldKind::kDate) {
      shape.texts.push_back(make_dates());
    } else {
      shape.texts.emplace_back();
    }
  }
  return shape;
}

}  // namespace

const Shape& narrow_shape() {
  static const Shape kShape = make_shape("narrow", {"Count", "Amount", "Label"}, {"S", "N", "A20"});
  return kShape;
}

const Shape& hundred_byte_shape() {
  static const Shape kShape = make_shape("100-byte", {"Text", "Ratio", "Count", "When", "Price"},
                                         {"A80", "N", "S", "D", "$"});
  return kShape;
}

const Shape& settings_shape() {
  static const Shape kShape = make_shape(
      "settings", std::vector<const char*>(std::begin(kSettingsNames), std::end(kSettingsNames)),
      std::vector<const char*>(std::begin(kSettingsTypes), std::end(kSettingsTypes)));
  return kShape;
}

int16_t short_value(int32_t record, int field) {
  return static_cast<int16_t>((record * 31 + field) % 30000 - 15000);
}

double number_value(int32_t record, int field) { return record * 0.37 + field + 1.5; }
