/*
 * Checks both dump forms against tables of inputs and exact expected outputs. Each test walks its
 * whole table: EXPECT_EQ records a mismatch and goes on, so one run shows every failing row.
 */
#include "tool/dump_forms.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CsvField, QuotesExactlyTheFieldsThatWouldSplitOrLoseBlanks) {
  struct Case {
    std::string text;
    std::string field;
  };
  // The rows that come back unchanged matter as much as the quoted ones: a tab or a backslash must
  // not bring quotes.
  const Case kCases[] = {
      {"", ""},
      {"Single User", "Single User"},
      {"C:\\TV\\", "C:\\TV\\"},
      {"Smith, Ann", "\"Smith, Ann\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
      {"  Bea", "\"  Bea\""},  // a reader that trims blanks must not lose them
      {"Bea ", "\"Bea \""},
      {"tab\tstays", "tab\tstays"},
      {"=1+1", "=1+1"},  // the text as stored: a spreadsheet's reading is its own
  };
  for (const Case& c : kCases) EXPECT_EQ(c.field, csv_field(c.text)) << c.text;
}

TEST(JsonString, IsPlainAsciiWithEveryOtherCharacterEscaped) {
  struct Case {
    std::u32string characters;
    std::string json;
  };
  // 0x1f and 0x7f sit just outside the printable range, one at each end. "/" stays bare, though
  // JSON would also allow it escaped.
  const Case kCases[] = {
      {U"", "\"\""},
      {U"Ann Example", "\"Ann Example\""},
      {U"C:\\TV\\", "\"C:\\\\TV\\\\\""},
      {U"say \"hi\"", "\"say \\\"hi\\\"\""},
      {U"\t\n\r\b\f", "\"\\t\\n\\r\\b\\f\""},
      {U"\x01\x1f\x7f", "\"\\u0001\\u001f\\u007f\""},
      {U"Zoë", "\"Zo\\u00eb\""},
      {U"╔═╗ ₧ \u00a0", "\"\\u2554\\u2550\\u2557 \\u20a7 \\u00a0\""},
      {U"/", "\"/\""},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.json, json_string(c.characters)) << c.json;
}

}  // namespace
