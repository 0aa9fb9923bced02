/*
 * Builds a closed, saved table through the engine's own calls, checking every step with a test
 * assertion.
 */
#include "table/testing/make_table.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "table/table.h"

namespace {

const char* const kTextName[] = {"Text"};
const char* const kTextType[] = {"A100"};

}  // namespace

const TestFields kTextFields = {kTextName, kTextType};

void make_table(const std::string& name, const TestFields& fields, int records, const char* text) {
  // A failed ASSERT returns from this function only: the calling test is marked failed but runs
  // on, and the handle may stay open.
  ASSERT_EQ(fields.names.size(), fields.types.size());
  TableHandle* t = tCreate(name.c_str(), static_cast<int16_t>(fields.names.size()),
                           fields.names.data(), fields.types.data(), 0);
  ASSERT_NE(t, nullptr);
  for (int i = 0; i < records; ++i) {
    ASSERT_EQ(tAppend(t), i + 1);
    if (text != nullptr) {
      ASSERT_EQ(tPutField(t, 1, text), 1);
    }
  }
  ASSERT_EQ(tClose(t), 0);
}
