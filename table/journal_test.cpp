// Saves cut short: the machine stops at each write of a save in turn (the write itself
// dropped or torn), and the table must come back exactly as the last commit left it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "table/errors.h"
#include "table/table.h"
#include "table/testing/table_fixture.h"

namespace {

// Records of 100 bytes, ten to a 1024-byte block, each holding a text.
const char* const kNames[] = {"Text"};
const char* const kTypes[] = {"A100"};
using Texts = std::vector<std::string>;

// The texts of every record, read forward; and the same read backward must agree.
Texts read_all(const std::string& name) {
  TableHandle* t = tOpen(name.c_str());
  if (t == nullptr) return {"(open fails: " + std::to_string(tErrno) + ")"};
  Texts forward, backward;
  char text[101];
  for (int32_t r = tRecCount(t) > 0 ? 1 : 0; r > 0; r = tNext(t)) {
    forward.push_back(tGetField(t, 1, text) == 1 ? text : "(refused)");
  }
  for (int32_t r = tRecCount(t) > 0 ? tSeek(t, 0, 2) : 0; r > 0; r = tPrev(t)) {
    backward.insert(backward.begin(), tGetField(t, 1, text) == 1 ? text : "(refused)");
  }
  if (tClose(t) != 0) forward.push_back("(close fails)");
  if (backward != forward) forward.push_back("(backward differs)");
  return forward;
}

void make_committed(const std::string& name) { ASSERT_TRUE(make_numbered_table(name)); }

// The saves: each changes the committed table in its own way and ends as a caller would.
void change_and_append(const std::string& name) {
  TableHandle* t = tOpen(name.c_str());
  if (t == nullptr) return;
  tSeek(t, 2, 0);
  tPutField(t, 1, "changed 3");  // block 1, written when block 2 comes in
  tSeek(t, 11, 0);
  tPutField(t, 1, "changed 12");
  for (int i = 0; i < 10; ++i) tAppend(t);  // fills block 3, adds block 4
  tPutField(t, 1, "last");
  tClose(t);
}

void change_one_record(const std::string& name) {  // as the settings program saves
  TableHandle* t = tOpen(name.c_str());
  if (t == nullptr) return;
  tPutField(t, 1, "changed 1");
  tClose(t);
}

// Block 1 is written back twice, with block 3 between: its second copy in the journal
// holds the first change, and only its first copy is the original.
void change_a_block_twice(const std::string& name) {
  TableHandle* t = tOpen(name.c_str());
  if (t == nullptr) return;
  tPutField(t, 1, "first change");
  tSeek(t, 0, 2);
  tPutField(t, 1, "changed 25");
  tSeek(t, 0, 0);
  tPutField(t, 1, "second change");
  tSeek(t, 0, 2);
  tClose(t);
}

void empty(const std::string& name) { tEmpty(name.c_str()); }

struct Save {
  const char* what;
  void (*run)(const std::string& name);
};
constexpr Save kSaves[] = {
    {"changes in two blocks and appends", change_and_append},
    {"one record changed", change_one_record},
    {"a block written back twice", change_a_block_twice},
    {"emptying", empty},
};

// Bytes another writer left after the blocks the header counts (opening accepts them):
// none, less than a block (a block appended lies partly over them), more than a block.
constexpr size_t kPaddings[] = {0, 300, 1500};
constexpr uint8_t kPaddingByte = 0xA5;

TEST(Journal, ASaveCutShortAtAnyWriteRollsBackToTheLastCommit) {
  for (const Save& save : kSaves) {
    for (const size_t padding : kPaddings) {
      const std::string saved =
          std::string(save.what) + ", padded by " + std::to_string(padding) + " bytes";
      ScratchDir dir;
      const std::string name = dir.table("t");
      make_committed(name);
      std::vector<uint8_t> committed = file_bytes(dir.file("t"));
      committed.insert(committed.end(), padding, kPaddingByte);
      write_bytes(dir.file("t"), committed);
      const Texts before = read_all(name);
      ASSERT_EQ(before.size(), 25u);

      int writes = 0;
      {
        FaultyIo io;
        save.run(name);
        writes = io.calls(FaultyIo::kWrite);
      }
      EXPECT_NE(read_all(name), before) << saved;  // the save, whole, changes the table
      EXPECT_FALSE(file_exists(dir.journal("t"))) << saved;

      for (int stop = 1; stop <= writes; ++stop) {
        for (bool torn : {false, true}) {
          const std::string what =
              saved + ", stopped at write " + std::to_string(stop) + (torn ? " (torn)" : "");
          write_bytes(dir.file("t"), committed);
          std::filesystem::remove(dir.journal("t"));
          {
            FaultyIo io;
            io.stop_at_write(stop, torn);
            save.run(name);
            ASSERT_TRUE(io.stopped()) << what;
          }
          // Before anything puts it back, tExists answers for the table as it will be, and
          // writes nothing.
          const std::vector<uint8_t> crashed = file_bytes(dir.file("t"));
          {
            FaultyIo io;
            EXPECT_EQ(tExists(name.c_str()), 1) << what;
            EXPECT_EQ(io.calls(FaultyIo::kWrite) + io.calls(FaultyIo::kCreateNew) +
                          io.calls(FaultyIo::kCreateTemporary) + io.calls(FaultyIo::kRemove) +
                          io.calls(FaultyIo::kTruncate),
                      0)
                << what;
          }
          EXPECT_EQ(file_bytes(dir.file("t")), crashed) << what;
          // Opening rolls back: every record as the last commit left it, both ways, and
          // the file byte for byte, the other writer's bytes with it.
          EXPECT_EQ(read_all(name), before) << what;
          EXPECT_EQ(file_bytes(dir.file("t")), committed) << what;
          EXPECT_FALSE(file_exists(dir.journal("t"))) << what;
        }
      }
    }
  }
}

TEST(Journal, TheOperationsThatWriteRollBackFirst) {
  struct After {
    const char* what;
    bool (*run)(const std::string& name);
    size_t records;  // what the table then holds
  };
  const After kAfters[] = {
      {"tOpen", [](const std::string& n) { return tClose(tOpen(n.c_str())) == 0; }, 25},
      {"tEmpty", [](const std::string& n) { return tEmpty(n.c_str()) == 1; }, 0},
      {"tDelete", [](const std::string& n) { return tDelete(n.c_str()) == 1; }, 0},
      {"tCreate",
       [](const std::string& n) { return tClose(tCreate(n.c_str(), 1, kNames, kTypes, 0)) == 0; },
       0},
  };
  for (const After& a : kAfters) {
    ScratchDir dir;
    const std::string name = dir.table("t");
    make_committed(name);
    {
      FaultyIo io;
      // Stopped once block 1 has been written back over its original, which the journal
      // holds.
      io.stop_at_write(6, false);
      change_and_append(name);
    }
    ASSERT_TRUE(file_exists(dir.journal("t"))) << a.what;
    EXPECT_TRUE(a.run(name)) << a.what;
    EXPECT_FALSE(file_exists(dir.journal("t"))) << a.what;
    if (std::string(a.what) == "tDelete") {
      EXPECT_FALSE(file_exists(dir.file("t")));
    } else {
      EXPECT_EQ(read_all(name).size(), a.records) << a.what;
    }
  }
}

TEST(Journal, ATableThatIsOnlyReadWritesNoJournal) {
  ScratchDir dir;
  const std::string name = dir.table("t");
  make_committed(name);
  FaultyIo io;
  EXPECT_EQ(read_all(name).size(), 25u);
  EXPECT_EQ(tExists(name.c_str()), 1);
  EXPECT_EQ(io.calls(FaultyIo::kCreateNew) + io.calls(FaultyIo::kCreateTemporary), 0);
  EXPECT_EQ(io.calls(FaultyIo::kWrite), 0);
  EXPECT_EQ(io.calls(FaultyIo::kSync), 0);
}

}  // namespace

namespace {

// The journal is made beside the table's real file, exclusively, with the table's mode: a
// file or a link planted at its name refuses the save, and nothing is written anywhere.
TEST(Journal, IsCreatedExclusivelyBesideTheRealFileWithTheTablesMode) {
  ScratchDir dir;
  ASSERT_EQ(mkdir(dir.file("real").c_str(), 0700), 0);
  const std::string real = dir.file("real") + "/t";
  make_committed(real);
  ASSERT_EQ(chmod((real + kTableFileSuffix).c_str(), 0640), 0);
  // Run as root, the engine gives the journal the table's owner as well.
  const bool root = geteuid() == 0;
  constexpr uid_t kOwner = 4321;
  constexpr gid_t kGroup = 4322;
  if (root) {
    ASSERT_EQ(chown((real + kTableFileSuffix).c_str(), kOwner, kGroup), 0);
  }
  ASSERT_EQ(symlink((real + kTableFileSuffix).c_str(), dir.file("t").c_str()), 0);
  const std::vector<uint8_t> committed = file_bytes(real + kTableFileSuffix);
  const std::vector<uint8_t> target = {'k', 'e', 'e', 'p'};
  write_bytes(dir.file("target"), target);
  const std::string journal = real + kTableFileSuffix + kJournalSuffix;
  for (bool link : {true, false}) {
    TableHandle* t = tOpen(dir.table("t").c_str());
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(tPutField(t, 1, "changed"), 1);
    if (link) {
      ASSERT_EQ(symlink(dir.file("target").c_str(), journal.c_str()), 0);
    } else {
      write_bytes(journal, target);
    }
    EXPECT_EQ(tClose(t), kErrFileOpen) << link;
    EXPECT_EQ(tOsErrno, EEXIST) << link;
    EXPECT_EQ(std::string(tErrFile()), journal) << link;
    EXPECT_EQ(file_bytes(dir.file("target")), target) << link;
    EXPECT_EQ(file_bytes(real + kTableFileSuffix), committed) << link;
    std::filesystem::remove(journal);
    // Removed, the save goes through, its journal made beside the real file with its
    // mode, and a name beside the link is never used.
    {
      FaultyIo io;
      io.stop_at_write(4, false);  // the journal stays, as a crash leaves it
      EXPECT_EQ(tClose(t), 0) << link;
    }
    struct stat info {};
    ASSERT_EQ(lstat(journal.c_str(), &info), 0) << link;
    EXPECT_EQ(info.st_mode & 07777, 0640u) << link;
    if (root) {
      EXPECT_EQ(info.st_uid, kOwner) << link;
      EXPECT_EQ(info.st_gid, kGroup) << link;
    }
    EXPECT_FALSE(file_exists(dir.journal("t"))) << link;
    std::filesystem::remove(journal);
    write_bytes(real + kTableFileSuffix, committed);
  }
}

}  // namespace
