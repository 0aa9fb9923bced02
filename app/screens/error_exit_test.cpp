#include "app/screens/error_exit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "app/testing/app_test_support.h"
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
  // The File Error report, then a line of its own that names the file and the reason.
  EXPECT_EXIT(open_missing_table(), testing::ExitedWithCode(10),
              "^File Error: 10 in KRONDAL line " + std::to_string(kTableCallLine) +
                  "\\.Please reinstall TIRVEK from original disk\\.\n"
                  "KRONDAL: no/such/directory/table\\.db: No such file or directory\n$");
}

TEST(ErrorExitTest, TheLineAfterTheFileErrorNamesTheFileAndWhy) {
  constexpr TableStep kOpening = TableStep::kOpening;
  constexpr TableStep kSaving = TableStep::kSaving;
  const struct {
    int16_t error;
    int system_error;
    const char* file;
    TableStep step;
    const char* line;
  } kCases[] = {
      {kErrInUse, 0, "/d/tirveksu.db", kOpening,
       "KRONDAL: the settings table /d/tirveksu.db is in use by another program"},
      {kErrFileOpen, EACCES, "/d/tirveksu.db-journal", kSaving,
       "KRONDAL: cannot create the journal /d/tirveksu.db-journal beside the settings table "
       "(Permission denied): a save needs the table's directory writable, not only the table"},
      // A journal left by a save that did not finish, and that cannot be opened.
      {kErrFileOpen, ELOOP, "/d/tirveksu.db-journal", kOpening,
       "KRONDAL: /d/tirveksu.db-journal: Too many levels of symbolic links"},
      {kErrFileOpen, EACCES, "/d/tirveksu.db", kOpening,
       "KRONDAL: /d/tirveksu.db: Permission denied"},
      {kErrBlockRead, EIO, "/d/tirveksu.db", kOpening,
       "KRONDAL: /d/tirveksu.db: Input/output error"},
      {kErrNoMemory, ENOMEM, "", kOpening, "KRONDAL: Cannot allocate memory"},
      // No failed system call behind it: what is wrong with the file, or the engine's text.
      {kErrDamagedBlock, 0, "/d/tirveksu.db", kOpening,
       "KRONDAL: /d/tirveksu.db: a block contradicts the header"},
      {kErrTableName, 0, "", kOpening, "KRONDAL: table name not parseable"},
      // A directory's name may hold any byte: a control byte is shown, not sent (the C
      // locale of the tests has no glyph for it).
      {kErrInUse, 0, "/d/\x1b[2J/tirveksu.db", kOpening,
       "KRONDAL: the settings table /d/\\x1b[2J/tirveksu.db is in use by another program"},
      {kErrFileOpen, ENOENT, "/d/\x1b]0;X\x07/tirveksu.db", kOpening,
       "KRONDAL: /d/\\x1b]0;X\\x07/tirveksu.db: No such file or directory"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(file_error_reason(c.error, c.system_error, c.file, c.step), c.line);
  }
}

// A handle that is there passes through unchanged.
TEST(ErrorExitTest, PassesHandlesThrough) {
  Window* window = window_create(1, 1, 7);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(checked(window), window);
  EXPECT_EQ(window_destroy(window), 0);
}

}  // namespace
