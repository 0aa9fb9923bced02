// Any text and type string through the check, the conversion and the formatting: an
// accepted text stores, its formatted text reads back where the type allows, and any bytes
// format into a bounded text.
//
// Input: the type string, a line feed, the text. Without a line feed the first byte picks
// one of the engine's type strings.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "table/field_types.h"
#include "table/value_codec.h"
#include "table/value_format.h"

namespace {

const char* const kTypeStrings[] = {"A1", "A10", "A255", "D", "S", "N", "$"};

void require(bool condition) {
  if (!condition) __builtin_trap();
}

// The text of the bytes, in a heap buffer of exactly the promised size.
std::string format(const std::vector<uint8_t>& bytes, uint16_t descriptor) {
  const size_t needed = descriptor_type(descriptor) == kTypeText
                            ? static_cast<size_t>(descriptor_size(descriptor)) + 1
                            : static_cast<size_t>(kMaxValueText) + 1;
  std::vector<char> buffer(needed);
  tFormatValue(buffer.data(), bytes.data(), descriptor);
  require(std::memchr(buffer.data(), '\0', needed) != nullptr);
  return std::string(buffer.data());
}

std::vector<uint8_t> store(const std::string& text, uint16_t descriptor) {
  std::vector<uint8_t> bytes(descriptor_size(descriptor), 0xA5);
  tStoreText(bytes.data(), text.c_str(), descriptor);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string type, text;
  const size_t line_end = input.find('\n');
  if (line_end != std::string::npos) {
    type = input.substr(0, line_end);
    text = input.substr(line_end + 1);
  } else if (size > 0) {
    type = kTypeStrings[data[0] % (sizeof kTypeStrings / sizeof kTypeStrings[0])];
    text = input.substr(1);
  }
  type = type.c_str();  // texts end at their first zero byte
  text = text.c_str();

  uint16_t descriptor = 0;
  const bool type_valid = tParseType(type.c_str(), &descriptor) == 1;
  const bool accepted = tCheckText(text.c_str(), type.c_str()) == 1;
  require(type_valid || !accepted);

  if (type_valid) {
    const std::vector<uint8_t> bytes = store(text, descriptor);
    if (accepted) {
      const std::string shown = format(bytes, descriptor);
      const uint8_t code = descriptor_type(descriptor);
      const bool exponent = shown.find_first_of("eE") != std::string::npos;
      // Texts, dates and shorts always read back; numbers unless shown with an exponent.
      const bool reads_back = tCheckText(shown.c_str(), type.c_str()) == 1;
      require(reads_back || ((code == kTypeNumber || code == kTypeMoney) && exponent));
      if (reads_back) {
        const std::vector<uint8_t> again = store(shown, descriptor);
        if (code == kTypeText || code == kTypeDate || code == kTypeShort) require(again == bytes);
        // Numbers keep 15 digits: from the first reading on, text and bytes stay put.
        require(store(format(again, descriptor), descriptor) == again);
      }
    }
  }

  // The raw input as the bytes of a field of any descriptor.
  if (size >= 2) {
    const uint16_t raw = static_cast<uint16_t>(data[0] | (data[1] << 8));
    std::vector<uint8_t> bytes(descriptor_size(raw), 0);
    const size_t copied = std::min(bytes.size(), size - 2);
    if (copied > 0) std::memcpy(bytes.data(), data + 2, copied);
    const std::string shown = format(bytes, raw);
    require(descriptor_type(raw) == kTypeText ||
            shown.size() <= static_cast<size_t>(kMaxValueText));
  }
  return 0;
}
