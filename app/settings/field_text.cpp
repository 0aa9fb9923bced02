#include "app/settings/field_text.h"

#include <algorithm>
#include <cstring>

#include "app/settings/app_state.h"

namespace {

// The longest text an engine field gives: 255 characters and the terminator.
constexpr std::size_t kLongestFieldText = 256;

}  // namespace

void read_text_field(int16_t field, char* buffer, std::size_t longest) {
  char text[kLongestFieldText] = {};
  tGetField(settings_table, field, text);
  const std::size_t length = std::min(std::strlen(text), longest);
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
}
