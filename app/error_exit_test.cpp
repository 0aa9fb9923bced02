#include "app/error_exit.h"

#include <gtest/gtest.h>

#include <string>

#include "app/app_test_support.h"
#include "platform/kit.h"
#include "table/table.h"

namespace {

// Calls that fail, at lines the test knows.
constexpr int kWindowCallLine = __LINE__ + 3;
void create_window_of_no_rows() {
  ignore_leaks_from_here_on();
  checked(window_create(0, 10, 7));
}

// A call that runs over two lines reports the line on which it starts.
// clang-format off
constexpr int kTableCallLine = __LINE__ + 3;
void open_missing_table() {
  ignore_leaks_from_here_on();
  opened(tOpen(
      "no/such/directory/table"));
}
// clang-format on

TEST(ErrorExitDeathTest, ReportsNameTheLineOfTheCheckedCall) {
  EXPECT_EXIT(create_window_of_no_rows(), testing::ExitedWithCode(kKitBadSize),
              "^Program Error: 1 in line " + std::to_string(kWindowCallLine) +
                  "\\. Please note error message and reboot\\.$");
  EXPECT_EXIT(open_missing_table(), testing::ExitedWithCode(10),
              "^File Error: 10 in KRONDAL line " + std::to_string(kTableCallLine) +
                  "\\.Please reinstall TIRVEK from original disk\\.$");
}

// A handle that is there passes through unchanged.
TEST(ErrorExitTest, PassesHandlesThrough) {
  Window* window = window_create(1, 1, 7);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(checked(window), window);
  EXPECT_EQ(window_destroy(window), 0);
}

}  // namespace
