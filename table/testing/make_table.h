// Committed tables that the engine's tests start from.
#ifndef KRONDAL_TABLE_TESTING_MAKE_TABLE_H_
#define KRONDAL_TABLE_TESTING_MAKE_TABLE_H_

#include <span>
#include <string>

// The fields of a table a test makes: names and type strings, in field order.
struct TestFields {
  std::span<const char* const> names;
  std::span<const char* const> types;
};

// One field "Text" (A100).
extern const TestFields kTextFields;

// Creates the table `name` with `fields`, appends `records` records, with `text` in field 1
// of each (blank without it), and closes it. A step that fails fails the calling test.
void make_table(const std::string& name, const TestFields& fields, int records,
                const char* text = nullptr);

#endif  // KRONDAL_TABLE_TESTING_MAKE_TABLE_H_
