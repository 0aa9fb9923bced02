// The rules of app/setting_rules.h where no screen reaches them (the screens' tests and
// --set's tests take the rest through the screens and the command line).
#include "app/setting_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingRulesTest, ASensitivityEntryGivesItsLeadingNumberOrNothing) {
  const struct {
    const char* entry;
    int16_t stored;
    int16_t number;
  } kCases[] = {
      {"", 150, 150},      {"", 0, 0},      {"", -3, 0},        {"7x", 0, 7},
      {" +7", 0, 7},       {"\t9", 0, 9},   {"-5", 10, 0},      {"x5", 10, 0},
      {"32767", 0, 32767}, {"32768", 0, 0}, {"99999999", 0, 0},  // past a 16-bit value
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(sensitivity_from_entry(c.entry, c.stored), c.number) << c.entry << " " << c.stored;
  }
}

}  // namespace
