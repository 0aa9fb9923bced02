#include "tool/failure_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "table/table.h"

namespace {

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The numbers that speak of a file's bytes: damage when no system call failed.
constexpr int16_t kContentErrors[] = {kErrUnlink, kErrHeaderRead, kErrBlockRead, kErrDamagedHeader,
                                      kErrDamagedBlock};

bool is_content_error(int16_t error) {
  for (int16_t e : kContentErrors) {
    if (e == error) return true;
  }
  return false;
}

// Every number the engine has a text for gives a text that ends in its number and says
// what the engine says, unless it is a damage number or one with a text of its own.
TEST(FailureText, EveryEngineNumberGivesItsOwnText) {
  const TableLocation location = locate_table("tirveksu");
  for (const TableError& e : kTableErrors) {
    if (e.number == kErrNone) continue;
    const std::string number = "(error " + std::to_string(e.number) + ")";
    const std::string opening = open_failure_text(location, e.number, 0);
    const std::string reading = record_failure_text(location, 3, e.number, 0);
    EXPECT_TRUE(ends_with(opening, number)) << opening;
    EXPECT_TRUE(ends_with(reading, number)) << reading;
    const bool damaged = opening.find("is not a table file or is damaged") != std::string::npos;
    EXPECT_EQ(is_content_error(e.number), damaged) << opening;
    EXPECT_EQ(is_content_error(e.number), reading.find("the file is damaged") != std::string::npos)
        << reading;
    const bool own_text = damaged || e.number == kErrFileOpen || e.number == kErrTableName ||
                          e.number == kErrPassword || e.number == kErrInUse;
    if (!own_text) {
      EXPECT_NE(opening.find(e.text), std::string::npos) << opening;
    }
  }
}

// A failed system call behind a number of the file's bytes is no damage: the text gives
// the system's reason.
TEST(FailureText, AFailedCallIsNoDamage) {
  const TableLocation location = locate_table("tirveksu");
  for (int16_t error : kContentErrors) {
    const std::string opening = open_failure_text(location, error, EIO);
    EXPECT_EQ(opening.find("is not a table file"), std::string::npos) << opening;
    EXPECT_NE(opening.find(std::strerror(EIO)), std::string::npos) << opening;
    const std::string reading = record_failure_text(location, 2, error, EIO);
    EXPECT_EQ(reading.find("the file is damaged"), std::string::npos) << reading;
    EXPECT_NE(reading.find(std::strerror(EIO)), std::string::npos) << reading;
  }
}

// How the command opened the table, and the file a failure concerns when it is not the
// table's own (its journal), are said.
TEST(FailureText, NamesTheAccessAndTheFileConcerned) {
  const TableLocation location = locate_table("dir/t");
  struct Case {
    std::string text;
    const char* expected;
  };
  const Case kCases[] = {
      {open_failure_text(location, kErrFileOpen, EACCES, Access::kRead),
       "cannot open the table file dir/t.db for reading: Permission denied (error 10)"},
      {open_failure_text(location, kErrFileOpen, EACCES, Access::kReadWrite),
       "cannot open the table file dir/t.db for reading and writing: Permission denied (error "
       "10)"},
      // Without a failed call, the engine found no write permission bit.
      {open_failure_text(location, kErrFileOpen, 0, Access::kReadWrite, "dir/t.db"),
       "cannot open the table file dir/t.db for reading and writing: it is marked read-only (no "
       "write permission bit) (error 10)"},
      {open_failure_text(location, kErrFileOpen, ENOENT, Access::kRead),
       "no table dir/t: the file dir/t.db does not exist"},
      {open_failure_text(location, kErrFileOpen, EACCES, Access::kRead, "dir/t.db-journal"),
       "cannot open dir/t.db: dir/t.db-journal: unable to create file: Permission denied (error "
       "10)"},
      {open_failure_text(location, kErrBlockRead, EIO, Access::kRead, "dir/t.db-journal"),
       "cannot open dir/t.db: dir/t.db-journal: unable to read: Input/output error (error 18)"},
      {save_failure_text(location, kErrBlockWrite, ENOSPC, "dir/t.db"),
       "cannot write dir/t.db: unable to write: No space left on device (error 20)"},
      // The engine names the table's own file by its real path, its temporary otherwise.
      {save_failure_text(location, kErrBlockWrite, ENOSPC, "/home/ann/dir/t.db"),
       "cannot write dir/t.db: unable to write: No space left on device (error 20)"},
      {save_failure_text(location, kErrBlockWrite, ENOSPC, "/home/ann/dir/t.db-new"),
       "cannot write dir/t.db: /home/ann/dir/t.db-new: unable to write: No space left on device "
       "(error 20)"},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.expected, c.text);
}

// A table in use, and a save whose journal cannot be made, say so in the user's terms.
TEST(FailureText, InUseAndARefusedJournalSayWhatIsWrong) {
  const TableLocation location = locate_table("/d/tirveksu");
  EXPECT_EQ(open_failure_text(location, kErrInUse, 0),
            "the table /d/tirveksu.db is in use by another program (error 27)");
  const struct {
    int system_error;
    const char* file;
    const char* text;
  } kCases[] = {
      {EACCES, "/d/tirveksu.db-journal",
       "cannot write /d/tirveksu.db: cannot create the journal /d/tirveksu.db-journal beside "
       "the table (Permission denied): a save needs the table's directory writable, not only "
       "the table (error 10)"},
      {ENOSPC, "/d/tirveksu.db",
       "cannot write /d/tirveksu.db: unable to create file: No space left on device (error 10)"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(save_failure_text(location, kErrFileOpen, c.system_error, c.file), c.text);
  }
}

}  // namespace
