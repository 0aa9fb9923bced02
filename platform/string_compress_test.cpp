/*
 * Checks string_compress flag by flag, with mixed, blank, empty and null input.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/kit.h"

namespace {

TEST(StringCompress, RemovesWhiteSpaceAsTheFlagsSay) {
  struct Case {
    const char* text;
    int16_t flags;
    const char* result;
  } const kCases[] = {
      {" C:\\ TIR VEK\\ ", 1, "C:\\TIRVEK\\"},
      {"a\tb\rc\nd\ve\ff g", 1, "abcdefg"},
      {"  Jane  Doe  ", 6, "Jane  Doe"},
      {"  Jane  Doe  ", 2, "Jane  Doe  "},
      {"  Jane  Doe  ", 4, "  Jane  Doe"},
      {"\t\n value \r\n", 6, "value"},
      {"     ", 6, ""},
      {"     ", 4, ""},
      {"", 1, ""},
      {"keep \x1b esc", 1,
       "keep\x1b"
       "esc"},  // Esc is no white space
      {"x y", 0, "x y"},
  };
  for (const Case& c : kCases) {
    // The text is changed in place, so each case works on a copy of its literal.
    std::string text = c.text;
    EXPECT_EQ(string_compress(text.data(), c.flags), text.data());
    // The copy keeps its old size; going through c_str() stops at the new terminating zero.
    EXPECT_EQ(std::string(text.c_str()), c.result) << "\"" << c.text << "\" flags " << c.flags;
  }
  EXPECT_EQ(string_compress(nullptr, 1), nullptr);
}

}  // namespace
