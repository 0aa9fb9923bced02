// tOpenRead: a table read without writing anything, also beside a save that did not finish.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "table/table.h"
#include "table/testing/table_fixture.h"

namespace {

// Collects field 1 from the current record onwards, so it covers the whole table only when record
// 1 is current, as it is after opening. An empty table starts the loop at 0 and gives an empty
// vector. The loop ends on any -1 from tNext, a failure as well as the end, so callers check the
// size; afterwards the last record is current.
std::vector<std::string> texts_of(TableHandle* t) {
  std::vector<std::string> texts;
  char text[101];
  for (int32_t r = tRecCount(t) > 0 ? 1 : 0; r > 0; r = tNext(t)) {
    texts.push_back(tGetField(t, 1, text) == 1 ? text : "(refused)");
  }
  return texts;
}

TEST(OpenRead, ReadsTheLastCommitBesideALeftoverJournalAndWritesNothing) {
  ScratchDir dir;
  const std::string name = dir.table("t");
  ASSERT_TRUE(make_numbered_table(name));
  ASSERT_TRUE(crash_a_save(name, "half saved"));
  const std::string journal = dir.journal("t");
  ASSERT_TRUE(file_exists(journal));
  const std::vector<uint8_t> table_before = file_bytes(dir.file("t"));
  const std::vector<uint8_t> journal_before = file_bytes(journal);

  // Created after the setup and before the open, so the counts below cover just what happens from
  // tOpenRead to tClose.
  FaultyIo io;
  TableHandle* t = tOpenRead(name.c_str());
  ASSERT_NE(t, nullptr) << tErrno;
  const std::vector<std::string> texts = texts_of(t);
  // Must hold before the loop indexes the vector: record 25 is texts[24].
  ASSERT_EQ(texts.size(), 25u);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(texts[r - 1], "record " + std::to_string(r));
  // Nothing may change through the handle.
  EXPECT_EQ(tSeek(t, 0, 0), 1);
  // Record 1 is current here, so a refused tPutField cannot be put down to a missing position.
  EXPECT_EQ(tPutField(t, 1, "x"), 0);
  EXPECT_EQ(tPutShort(t, 1, 1), 0);
  EXPECT_EQ(tPutNum(t, 1, 1.0), 0);
  EXPECT_EQ(tAppend(t), -1);
  EXPECT_EQ(tErrno, kErrBlockWrite);
  EXPECT_EQ(tRecCount(t), 25);
  EXPECT_EQ(tClose(t), 0);
  // Checked after tClose, so a write put off until closing would be counted too.
  for (FaultyIo::Op op :
       {FaultyIo::kOpen, FaultyIo::kCreateNew, FaultyIo::kCreateTemporary, FaultyIo::kWrite,
        FaultyIo::kSync, FaultyIo::kTruncate, FaultyIo::kRemove, FaultyIo::kSyncDirectory}) {
    EXPECT_EQ(io.calls(op), 0) << op;
  }
  EXPECT_EQ(io.open_files(), 0);
  EXPECT_EQ(file_bytes(dir.file("t")), table_before);
  EXPECT_EQ(file_bytes(journal), journal_before);
}

TEST(OpenRead, OpensAFileWithoutWritePermission) {
  ScratchDir dir;
  const std::string name = dir.table("t");
  ASSERT_TRUE(make_numbered_table(name));
  // Comes after the table is made, since making it needs to write the file.
  ASSERT_EQ(chmod(dir.file("t").c_str(), 0444), 0);
  EXPECT_EQ(tOpen(name.c_str()), nullptr);  // marked read-only
  EXPECT_EQ(tErrno, kErrFileOpen);
  TableHandle* t = tOpenRead(name.c_str());
  ASSERT_NE(t, nullptr) << tErrno;
  EXPECT_EQ(texts_of(t).size(), 25u);
  EXPECT_EQ(tClose(t), 0);
}

// A file marked read-only is not written to put a leftover journal back, root included;
// it is still read as putting the journal back would leave it.
TEST(OpenRead, AFileWithoutWritePermissionIsNotRolledBack) {
  ScratchDir dir;
  const std::string name = dir.table("t");
  ASSERT_TRUE(make_numbered_table(name));
  ASSERT_TRUE(crash_a_save(name, "half saved"));
  ASSERT_EQ(chmod(dir.file("t").c_str(), 0444), 0);
  const std::vector<uint8_t> table_before = file_bytes(dir.file("t"));
  const std::vector<uint8_t> journal_before = file_bytes(dir.journal("t"));
  // tOpen goes first, and the bytes are compared before tOpenRead runs, so a change to either file
  // could only come from the refused tOpen.
  EXPECT_EQ(tOpen(name.c_str()), nullptr);
  EXPECT_EQ(tErrno, kErrFileOpen);
  EXPECT_EQ(file_bytes(dir.file("t")), table_before);
  EXPECT_EQ(file_bytes(dir.journal("t")), journal_before);
  TableHandle* t = tOpenRead(name.c_str());
  ASSERT_NE(t, nullptr) << tErrno;
  EXPECT_EQ(texts_of(t).front(), "record 1");
  EXPECT_EQ(tClose(t), 0);
}

TEST(OpenRead, RefusesAsTOpenDoesAndWaitsOnNoPipe) {
  ScratchDir dir;
  ASSERT_EQ(mkdir(dir.file("dir").c_str(), 0700), 0);
  write_bytes(dir.file("short"), std::vector<uint8_t>(10, 0));
  // Opening a pipe for reading normally blocks until a writer appears. None does here, so an open
  // that waited would hang the test.
  ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
  struct Case {
    const char* base;
    int16_t error;
  };
  // No file is made for "missing" or "toolongname", yet their errors differ: the name is refused
  // ahead of the absent file.
  const Case kCases[] = {
      {"missing", kErrFileOpen}, {"dir", kErrFileOpen},  // not a regular file
      {"pipe", kErrFileOpen},                            // not waited on
      {"short", kErrHeaderRead}, {"toolongname", kErrTableName},
  };
  // Both functions share a signature, so one loop holds them to the same error for each case.
  for (auto* open : {&tOpenRead, &tOpen}) {
    for (const Case& c : kCases) {
      EXPECT_EQ(open(dir.table(c.base).c_str()), nullptr) << c.base;
      EXPECT_EQ(tErrno, c.error) << c.base;
    }
  }
}

}  // namespace
