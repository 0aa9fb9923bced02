// The settings layout that the tests of the engine, the tool and the benchmarks create
// (table/testing/settings_layout.h) is the program's, field for field.
#include "app/settings/settings_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "table/testing/settings_layout.h"

namespace {

TEST(SettingsLayoutTest, TheTestsCopyIsTheProgramsLayout) {
  ASSERT_EQ(kSettingsFields, kSettingsFieldCount);
  for (int field = 0; field < kSettingsFieldCount; ++field) {
    SCOPED_TRACE(field + 1);
    EXPECT_EQ(std::string(kSettingsNames[field]), kSettingsFieldNames[field]);
    EXPECT_EQ(std::string(kSettingsTypes[field]), kSettingsFieldTypes[field]);
  }
}

}  // namespace
