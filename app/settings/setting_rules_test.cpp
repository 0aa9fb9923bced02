// The rules of app/settings/setting_rules.h where no screen reaches them (the screens' tests and
// --set's tests take the rest through the screens and the command line).
#include "app/settings/setting_rules.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(SettingRulesTest, ANameTakesPrintableAsciiAndWhiteSpaceOnly) {
  const struct {
    const char* entry;
    bool taken;
    const char* kept;  // what is left of the name when it is taken
  } kCases[] = {
      {"  Ann Smith\t ", true, "Ann Smith"},
      {"A~z", true, "A~z"},            // 126, the last printable character
      {"Ann\x7f", false, nullptr},     // DEL
      {"A\x7fnn", false, nullptr},     // DEL inside
      {"Ann\x1b[2J", false, nullptr},  // a control byte
      {"Ann\x89", false, nullptr},     // beyond ASCII
      {"An", false, nullptr},          // too short
      {"  An  ", false, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.entry);
    std::string name = c.entry;
    EXPECT_EQ(take_user_name(name.data()), c.taken);
    if (c.taken) {
      EXPECT_EQ(std::string(name.c_str()), c.kept);
    }
  }
}

}  // namespace
