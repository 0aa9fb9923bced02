// The settings table's layout as the tests of the engine, of krondal-tbl, the benchmarks and
// the fuzzers' seed corpus create it: its field names and type strings in field order,
// written once for them.
//
// The program's own layout is app/settings/settings_layout.cpp, with the meaning of each
// field; the engine's tests cannot link the program, so this is the one copy for tests, and
// app/settings/settings_layout_test.cpp checks that it agrees with the program's field for
// field.
// table/testing/header_only_check.cpp keeps its own copy: it builds against table/table.h alone.
#ifndef KRONDAL_TABLE_TESTING_SETTINGS_LAYOUT_H_
#define KRONDAL_TABLE_TESTING_SETTINGS_LAYOUT_H_

#include <cstdint>

constexpr int16_t kSettingsFields = 18;

extern const char* const kSettingsNames[kSettingsFields];
extern const char* const kSettingsTypes[kSettingsFields];

#endif  // KRONDAL_TABLE_TESTING_SETTINGS_LAYOUT_H_
