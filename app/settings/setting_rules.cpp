#include "app/settings/setting_rules.h"

#include <cstring>

#include "app/settings/app_state.h"
#include "platform/kit.h"

namespace {

// The most a sensitivity's number grows to: more digits than any 16-bit value has are
// still read, but no longer counted.
constexpr int kNumberCeiling = 100000;

// The number a text begins with: blanks and tabs skipped, an optional sign, then
// decimal digits up to the first other character; 0 when there are none.
int leading_number(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  int sign = 1;
  if (*text == '+' || *text == '-') {
    if (*text == '-') sign = -1;
    ++text;
  }
  int number = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    if (number < kNumberCeiling) number = number * 10 + (*text - '0');
  }
  return sign * number;
}

// Letters, digits, punctuation and white space (codes 9 to 13 and 32 to 126).
bool is_name_character(unsigned char c) { return (c >= 9 && c <= 13) || (c >= 32 && c <= 126); }

}  // namespace

int16_t sensitivity_from_entry(const char* entry, int16_t stored) {
  const int number = entry[0] == '\0' ? stored : leading_number(entry);
  if (number < kLowestSensitivity || number > INT16_MAX) return 0;
  return static_cast<int16_t>(number);
}

void normalise_path(char* path) {
  string_compress(path, kCompressAllWhiteSpace);
  const std::size_t length = std::strlen(path);
  if (length == 0 || path[length - 1] != '\\') {
    path[length] = '\\';
    path[length + 1] = '\0';
  }
}

bool take_user_name(char* name) {
  string_compress(name, kCompressLeading | kCompressTrailing);
  bool acceptable = std::strlen(name) >= kUserNameShortest;
  for (const char* c = name; *c != '\0'; ++c) {
    if (!is_name_character(static_cast<unsigned char>(*c))) acceptable = false;
  }
  return acceptable;
}
