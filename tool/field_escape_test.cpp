#include "tool/field_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EscapeField, WritesEveryLineOrFieldBreakingByteAsAnEscape) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case kCases[] = {
      {"", ""},
      {"Single User", "Single User"},
      {"C:\\TV\\", "C:\\\\TV\\\\"},
      {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
      {"\x01\x1f\x7f", "\\x01\\x1f\\x7f"},
      {"\x0c\x1b[0m", "\\x0c\\x1b[0m"},
      {"\\n", "\\\\n"},  // a backslash before an n stays apart from a line end
      {"\x80\xb0\xdb\xff ~", "\x80\xb0\xdb\xff ~"},  // the PC's 8-bit characters stay
  };
  for (const Case& c : kCases) {
    const std::string shown = escape_field(c.text);
    EXPECT_EQ(c.shown, shown) << c.text;
    EXPECT_EQ(std::string::npos, shown.find_first_of("\t\n\r")) << c.text;
  }
}

}  // namespace
