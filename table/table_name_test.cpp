/*
 * Checks the name rules for tables and fields with lists of accepted and refused samples, and the
 * directory limit with names built to its exact length. Each check in a loop prints its sample, so
 * a failure points to its row.
 */
#include "table/table_name.h"

#include <gtest/gtest.h>

#include <string>

#include "table/errors.h"

namespace {

struct NameCase {
  const char* name;
  const char* base;  // null: refused
};

const NameCase kTableNames[] = {
    {"TIRVEKSU", "TIRVEKSU"},
    {"tirveksu", "TIRVEKSU"},
    {"C:TIRVEKSU", "TIRVEKSU"},
    {"C:\\DIR\\SUB\\TIRVEKSU", "TIRVEKSU"},
    {"/tmp/x/a", "A"},
    {"d:/mixed\\seps/Name1", "NAME1"},
    {"C:\\DIR.X\\T", "T"},  // a point in the directory is allowed
    {"TIRVEKSU.DB", nullptr},
    {"T.", nullptr},
    {"C:\\DIR\\", nullptr},
    {"C:", nullptr},
    {"", nullptr},
    {"ABCDEFGHI", nullptr},
    {"C:\\ABCDEFGHI", nullptr},
};

TEST(TableNames, ValidNamesGiveTheirBaseInCapitals) {
  for (const NameCase& c : kTableNames) {
    // Filled anew for each row, so a base left from the row before cannot pass for a result.
    char base[kBaseNameBytes] = "unset";
    const int16_t error = check_table_name(c.name, base);
    if (c.base == nullptr) {
      EXPECT_EQ(error, kErrTableName) << c.name;
    } else {
      EXPECT_EQ(error, kErrNone) << c.name;
      EXPECT_STREQ(base, c.base) << c.name;
    }
  }
  // The null buffer is allowed here because a null name is refused before anything is written.
  EXPECT_EQ(check_table_name(nullptr, nullptr), kErrTableName);
}

TEST(TableNames, DirectoryHoldsAtMost65Characters) {
  char base[kBaseNameBytes];
  // 1 + 63 + 1 = 65 characters, exactly the limit, as the drive is not counted. Adding "X\" below
  // makes 67.
  const std::string dir65 = "\\" + std::string(63, 'D') + "\\";
  EXPECT_EQ(check_table_name(("C:" + dir65 + "TIRVEKSU").c_str(), base), kErrNone);
  EXPECT_EQ(check_table_name(("C:" + dir65 + "X\\TIRVEKSU").c_str(), base), kErrTableName);
}

TEST(FieldNames, FollowTheNameRules) {
  struct FieldCase {
    std::string name;
    bool valid;
  };
  // The names of 25 and 26 characters stand on either side of the length limit, and "a-b>" and
  // "a>-b" show that the two characters are refused only side by side and in order.
  const FieldCase kCases[] = {
      {"Mouse", true},
      {"Help System", true},
      {std::string(25, 'x'), true},
      {std::string(26, 'x'), false},
      {"", false},
      {"x", true},
      {" Mouse", false},
      {"Mouse ", false},
      {"\tMouse", false},
      {"Mouse\n", false},
      {"Mouse\r", false},
      {"\fMouse", false},
      {"Mo\vuse\v", true},  // a vertical tab is not among the refused characters
      {"a->b", false},
      {"a-b>", true},
      {"a>-b", true},
      {"->", false},
      {"Path TIRVEKMN.DB", true},
  };
  for (const FieldCase& c : kCases) EXPECT_EQ(valid_field_name(c.name.c_str()), c.valid) << c.name;
}

}  // namespace
