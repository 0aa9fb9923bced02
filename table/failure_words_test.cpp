#include "table/failure_words.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "table/table.h"

namespace {

// A number of the file's bytes is damage only without a failed call behind it; every
// other failure gives the engine's text, with the system's reason after it when a call
// failed. The cause alone drops the engine's text for the system's reason.
TEST(FailureWords, DamageOnlyWithoutAFailedCall) {
  const std::string eio = std::strerror(EIO);
  const struct {
    int16_t error;
    int system_error;
    std::string words;
    std::string cause;  // "" when the same as the words
    bool damage;
  } kCases[] = {
      {kErrUnlink, 0, "its first record cannot be reached", "", true},
      {kErrHeaderRead, 0, "it is shorter than its header", "", true},
      {kErrBlockRead, 0, "a block is cut short", "", true},
      {kErrDamagedHeader, 0, "its header is damaged or does not fit the file's length", "", true},
      {kErrDamagedBlock, 0, "a block contradicts the header", "", true},
      {kErrHeaderRead, EIO, "unable to read rd: " + eio, eio, false},
      {kErrBlockRead, EIO, "unable to read: " + eio, eio, false},
      {kErrFileOpen, EACCES, "unable to create file: Permission denied", "Permission denied",
       false},
      {kErrTableName, 0, "table name not parseable", "", false},
      {kErrPassword, 0, "table is password protected", "", false},
      {19, 0, "unknown error number:  19", "", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.words);
    const char* damage = damage_words(c.error, c.system_error);
    EXPECT_EQ(damage == nullptr ? "" : damage, c.damage ? c.words : "");
    EXPECT_EQ(failure_words(c.error, c.system_error), c.words);
    EXPECT_EQ(failure_cause(c.error, c.system_error), c.cause.empty() ? c.words : c.cause);
    EXPECT_EQ(numbered_failure_words(c.error, c.system_error),
              c.words + " (error " + std::to_string(c.error) + ")");
  }
}

// The engine's text is tErrMsg's, and asking for it leaves tErrno as it was.
TEST(FailureWords, EngineTextIsTErrMsgsAndKeepsTErrno) {
  tErrno = kErrInUse;
  for (const TableError& e : kTableErrors) EXPECT_EQ(engine_error_words(e.number), e.text);
  EXPECT_EQ(tErrno, kErrInUse);
  tErrno = kErrNone;
}

TEST(FailureWords, NamesTheTablesFilesBySuffix) {
  EXPECT_TRUE(names_table_file("/d/tirveksu.db"));
  EXPECT_FALSE(names_table_file(".db"));
  EXPECT_FALSE(names_table_file("/d/tirveksu.db-journal"));
  EXPECT_TRUE(names_journal("/d/tirveksu.db-journal"));
  EXPECT_FALSE(names_journal("-journal"));
  EXPECT_FALSE(names_journal("/d/tirveksu.db-new"));
}

}  // namespace
