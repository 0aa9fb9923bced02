// Whole tables: creating, opening, testing, closing, deleting and emptying, with the
// failures of each step.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "table/errors.h"
#include "table/file_format.h"
#include "table/file_io.h"
#include "table/table.h"
#include "table/testing/make_table.h"
#include "table/testing/table_fixture.h"

namespace {

// Runs the public table calls on real files in a scratch directory and compares their results,
// tErrno and the bytes left on disk. Tables come from make_table with the three fields below, or
// from tCreate. The failure tests construct a FaultyIo, which stands in for the file layer while
// it is in scope, and tell it which call of one operation is to fail. Calls are counted from its
// construction, so where it is declared decides which call is number 1. Retry and recovery tests
// then go on without a fault, to show that the handle or the file survived.
const char* const kNames[] = {"Name", "Count", "Price"};
// Matched to kNames by position. "A20" holds 20 characters, which is why the tests read field 1
// into a buffer of 21: the text and its terminating zero.
const char* const kTypes[] = {"A20", "S", "$"};

// The three fields above, for make_table.
const TestFields kFields = {kNames, kTypes};

// ---- tCreate's checks, in their order ----

TEST(Create, RefusesInTheOrderOfItsChecks) {
  // The name starts with a slash, which the loop below strips before it puts the name under the
  // scratch directory. The 65-letter directory is never made: the name check refuses the path
  // before anything looks for it on disk.
  const std::string long_dir = "/" + std::string(65, 'd') + "/";
  // One call of tCreate and the error it must give. The lists are empty where the count or the
  // index fields are refused first, so those rows also show that no entry is read before both
  // numbers have been checked.
  struct CreateCase {
    const char* what;
    std::string name;
    int16_t count;
    std::vector<const char*> names;
    std::vector<const char*> types;
    int16_t index_count;
    int16_t error;
  };
  // Several rows carry two mistakes, and the expected error tells which check comes first. With
  // types S, S, X and names A, " B", C, the loop accepts field 1, accepts the type of field 2 and
  // stops at its name, so the X of field 3 is never parsed. With type "A0" and an empty name on
  // the same field, the type is reported.
  const CreateCase kCases[] = {
      {"extension", "TIRVEKSU.DB", 1, {"A"}, {"S"}, 0, kErrTableName},
      {"base of 9", "ABCDEFGHI", 1, {"A"}, {"S"}, 0, kErrTableName},
      {"no base", "sub/", 1, {"A"}, {"S"}, 0, kErrTableName},
      {"long directory", long_dir + "T", 1, {"A"}, {"S"}, 0, kErrTableName},
      {"index before count", "T", 0, {}, {}, 1, kErrIndexFields},
      {"no fields", "T", 0, {}, {}, 0, kErrFieldCount},
      {"256 fields", "T", 256, {}, {}, 0, kErrFieldCount},
      {"negative count", "T", -1, {}, {}, 0, kErrFieldCount},
      {"name of field 2 before type of 3",
       "T",
       3,
       {"A", " B", "C"},
       {"S", "S", "X"},
       0,
       kErrFieldName},
      {"type before name of the same field", "T", 2, {"A", ""}, {"S", "A0"}, 0, kErrFieldType},
      {"name of 26", "T", 1, {"abcdefghijklmnopqrstuvwxyz"}, {"S"}, 0, kErrFieldName},
      {"empty type", "T", 1, {"A"}, {""}, 0, kErrFieldType},
  };
  for (const CreateCase& c : kCases) {
    ScratchDir dir;
    const std::string name = c.name[0] == '/' ? dir.table(c.name.substr(1)) : dir.table(c.name);
    // Cleared so that an error left by the previous row cannot pass for this one's.
    tErrno = 0;
    EXPECT_EQ(tCreate(name.c_str(), c.count, c.names.data(), c.types.data(), c.index_count),
              nullptr)
        << c.what;
    EXPECT_EQ(tErrno, c.error) << c.what;
  }
}

// With a count of 1 only the first entry matters. A null name list is noticed only after type
// "A20" has parsed, while a null type list is noticed at once, whatever the names are.
TEST(Create, AMissingListFailsWhereItsFirstEntryIsChecked) {
  ScratchDir dir;
  const char* bad_types[] = {"X"};
  struct ListCase {
    const char* const* names;
    const char* const* types;
    int16_t error;
  };
  const ListCase kCases[] = {
      {nullptr, kTypes, kErrFieldName},
      {kNames, nullptr, kErrFieldType},
      {nullptr, nullptr, kErrFieldType},
      {nullptr, bad_types, kErrFieldType},  // the type of field 1 comes before its name
  };
  for (const ListCase& c : kCases) {
    tErrno = 0;
    EXPECT_EQ(tCreate(dir.table("t").c_str(), 1, c.names, c.types, 0), nullptr);
    EXPECT_EQ(tErrno, c.error);
  }
  // The arguments are checked before the table's files are located or made, so a refused call
  // leaves nothing on disk.
  EXPECT_FALSE(file_exists(dir.file("t")));
}

// The old table has five records and three fields, the new one no records and one field, so any
// remnant of the old file would show in the count, the length or the field count.
TEST(Create, ReplacesAnExistingTableWithItsNewHeader) {
  ScratchDir dir;
  make_table(dir.table("t"), kFields, 5);
  const char* names[] = {"Other"};
  const char* types[] = {"N"};
  TableHandle* t = tCreate(dir.table("t").c_str(), 1, names, types, 0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(tRecNo(t), 0);
  EXPECT_EQ(tRecCount(t), 0);
  ASSERT_EQ(tClose(t), 0);
  // Read only after tClose, because a new table is built under a temporary name and takes its own
  // name when it is first closed. With no records there are no blocks, so the file is exactly as
  // long as its header.
  const std::vector<uint8_t> b = file_bytes(dir.file("t"));
  EXPECT_EQ(b.size(), word_at(b, kHdrHeaderSize));
  EXPECT_EQ(word_at(b, kHdrFieldCount), 1);
}

// A table another program removes between tCreate finding it and opening it to replace
// it: there is nothing left to replace, and the new table is made.
const FileIo* removing_inner = nullptr;
// Removes the file at the last moment, after tCreate has located it and just before the real open,
// which then fails. The lock step answers that failure by locating the table once more, finds it
// missing and goes on with nothing to replace.
int open_after_removal(const char* path) {
  ::unlink(path);
  return removing_inner->open_existing(path);
}

TEST(Create, ATableRemovedWhileBeingReplacedIsMadeAnew) {
  ScratchDir dir;
  make_table(dir.table("t"), kFields, 5);
  FileIo removing = real_file_io();
  removing.open_existing = open_after_removal;
  removing_inner = &real_file_io();
  // The replaced file layer is kept so that it can be put back. `removing` is a local, so it must
  // be out of use before the first ASSERT, which can leave the test early.
  const FileIo* previous = use_file_io(&removing);
  TableHandle* t = tCreate(dir.table("t").c_str(), 3, kNames, kTypes, 0);
  use_file_io(previous);
  ASSERT_NE(t, nullptr) << tErrno;
  EXPECT_EQ(tClose(t), 0);
  t = tOpen(dir.table("t").c_str());
  ASSERT_NE(t, nullptr);
  // Zero instead of the five records made above shows that this is the new table.
  EXPECT_EQ(tRecCount(t), 0);
  EXPECT_EQ(tClose(t), 0);
}

TEST(Create, FailedOpenThenCreateLeavesNoError) {
  ScratchDir dir;
  EXPECT_EQ(tOpen(dir.table("t").c_str()), nullptr);
  EXPECT_EQ(tErrno, kErrFileOpen);
  TableHandle* t = tCreate(dir.table("t").c_str(), 3, kNames, kTypes, 0);
  ASSERT_NE(t, nullptr);
  // A call that succeeds sets tErrno too, so the kErrFileOpen of the failed tOpen must be gone.
  EXPECT_EQ(tErrno, 0);
  EXPECT_EQ(tClose(t), 0);
}

// ---- tOpen, tExists, tClose ----

TEST(Open, MakesRecordOneCurrentWhenThereAreRecords) {
  ScratchDir dir;
  make_table(dir.table("empty"), kFields, 0);
  make_table(dir.table("full"), kFields, 3);
  TableHandle* empty = tOpen(dir.table("empty").c_str());
  TableHandle* full = tOpen(dir.table("full").c_str());
  ASSERT_NE(empty, nullptr);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(tRecNo(empty), 0);
  EXPECT_EQ(tRecNo(full), 1);
  EXPECT_EQ(tRecCount(full), 3);
  EXPECT_EQ(tClose(empty), 0);
  EXPECT_EQ(tClose(full), 0);
}

TEST(Open, RefusesBadNamesAndMissingFiles) {
  ScratchDir dir;
  // The table exists, so the first refusal below can only come from the extension in the name and
  // not from a missing file.
  make_table(dir.table("t"), kFields, 1);
  EXPECT_EQ(tOpen((dir.table("t") + ".DB").c_str()), nullptr);
  EXPECT_EQ(tErrno, kErrTableName);
  EXPECT_EQ(tOpen(nullptr), nullptr);
  EXPECT_EQ(tErrno, kErrTableName);
  EXPECT_EQ(tOpen(dir.table("missing").c_str()), nullptr);
  EXPECT_EQ(tErrno, kErrFileOpen);
}

TEST(Exists, LeavesTheFileAsItWas) {
  ScratchDir dir;
  make_table(dir.table("t"), kFields, 2);
  const std::vector<uint8_t> before = file_bytes(dir.file("t"));
  // No fault is set here: this FaultyIo only counts calls and open files.
  FaultyIo io;
  EXPECT_EQ(tExists(dir.table("t").c_str()), 1);
  EXPECT_EQ(tErrno, 0);
  EXPECT_EQ(io.calls(FaultyIo::kWrite), 0);
  EXPECT_EQ(file_bytes(dir.file("t")), before);
  EXPECT_EQ(io.open_files(), 0);

  EXPECT_EQ(tExists(dir.table("missing").c_str()), 0);
  EXPECT_EQ(tErrno, kErrFileOpen);
}

// A refused tClose must touch nothing of the handle, because the same handle is used again
// afterwards. tClose returns the error itself, while the other calls return -1 and leave it in
// tErrno.
TEST(Close, RefusesHandlesWithoutTheMagic) {
  EXPECT_EQ(tClose(nullptr), kErrBadHandle);
  EXPECT_EQ(tErrno, kErrBadHandle);
  ScratchDir dir;
  make_table(dir.table("t"), kFields, 1);
  TableHandle* t = tOpen(dir.table("t").c_str());
  ASSERT_NE(t, nullptr);
  // A handle whose first bytes (the magic) are wrong.
  auto* bytes = reinterpret_cast<unsigned char*>(t);
  // Flipping every bit is sure to change the byte, and doing it a second time restores it. The
  // last tClose then accepts the handle and releases its memory and file.
  bytes[0] ^= 0xFF;
  EXPECT_EQ(tClose(t), kErrBadHandle);
  EXPECT_EQ(tSeek(t, 0, 0), -1);
  EXPECT_EQ(tErrno, kErrBadHandle);
  EXPECT_EQ(tAppend(t), -1);
  EXPECT_EQ(tErrno, kErrBadHandle);
  bytes[0] ^= 0xFF;
  EXPECT_EQ(tClose(t), 0);
}

// ---- Failing steps: each releases what it took and closes its file ----

struct FaultCase {
  const char* what;
  FaultyIo::Op op;
  int nth;
  int16_t error;
};

TEST(Open, EachFailingStepReleasesEverything) {
  // The allocations are the header, then the handle, then its block. The third read is the first
  // block, fetched to make record 1 current; whatever made that fail is renumbered to kErrUnlink,
  // unlike the two header reads before it.
  const FaultCase kCases[] = {
      {"open", FaultyIo::kOpen, 1, kErrFileOpen},
      {"header memory", FaultyIo::kAllocate, 1, kErrNoMemory},
      {"handle memory", FaultyIo::kAllocate, 2, kErrNoMemory},
      {"block memory", FaultyIo::kAllocate, 3, kErrNoMemory},
      {"fixed part short", FaultyIo::kRead, 1, kErrHeaderRead},
      {"header short", FaultyIo::kRead, 2, kErrHeaderRead},
      {"first block short", FaultyIo::kRead, 3, kErrUnlink},
  };
  ScratchDir dir;
  make_table(dir.table("t"), kFields, 2);
  for (const FaultCase& c : kCases) {
    FaultyIo io;
    io.fail(c.op, c.nth);
    EXPECT_EQ(tOpen(dir.table("t").c_str()), nullptr) << c.what;
    EXPECT_EQ(tErrno, c.error) << c.what;
    EXPECT_EQ(io.open_files(), 0) << c.what;
  }
}

TEST(Create, EachFailingStepReleasesEverything) {
  // With no table to replace, no old file is opened or locked, so the first lock is the one on the
  // new file. The handle and its block are allocated only after the header has been written, when
  // there is already a file to close and a temporary name to remove.
  const FaultCase kCases[] = {
      {"real path", FaultyIo::kRealPath, 1, kErrFileOpen},
      {"header memory", FaultyIo::kAllocate, 1, kErrNoMemory},
      {"new file", FaultyIo::kCreateTemporary, 1, kErrFileOpen},
      {"its lock", FaultyIo::kLock, 1, kErrFileOpen},
      {"header write", FaultyIo::kWrite, 1, kErrHeaderWrite},
      {"handle memory", FaultyIo::kAllocate, 2, kErrNoMemory},
      {"block memory", FaultyIo::kAllocate, 3, kErrNoMemory},
  };
  for (const FaultCase& c : kCases) {
    // A fresh directory for each row, because the check at the end wants it completely empty:
    // neither a table nor a temporary file may remain. Cutting five characters off the file's path
    // leaves the directory.
    ScratchDir dir;
    FaultyIo io;
    io.fail(c.op, c.nth);
    EXPECT_EQ(tCreate(dir.table("t").c_str(), 3, kNames, kTypes, 0), nullptr) << c.what;
    EXPECT_EQ(tErrno, c.error) << c.what;
    EXPECT_EQ(io.open_files(), 0) << c.what;
    // No name reaches the new table before its first tClose.
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("t").substr(0, dir.file("t").size() - 5)))
        << c.what;
  }
}

TEST(Close, AFailedWriteLeavesTheHandleOpenForAnotherTry) {
  // The save of a new table's first record needs no journal: the block, the header, the
  // file synced, the file given its name, the directory synced, the file closed.
  const FaultCase kCases[] = {
      {"block write", FaultyIo::kWrite, 1, kErrBlockWrite},
      {"header write", FaultyIo::kWrite, 2, kErrHeaderWrite},
      {"file sync", FaultyIo::kSync, 1, kErrBlockWrite},
      {"its name", FaultyIo::kLink, 1, kErrBlockWrite},
      {"file entry sync", FaultyIo::kSyncDirectory, 1, kErrBlockWrite},
      {"close", FaultyIo::kClose, 1, kErrClose},
  };
  for (const FaultCase& c : kCases) {
    ScratchDir dir;
    TableHandle* t = tCreate(dir.table("t").c_str(), 3, kNames, kTypes, 0);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(tAppend(t), 1);
    {
      // Put in place after tCreate and tAppend, so that write 1 is the block written by tClose and
      // not the header written by tCreate.
      FaultyIo io;
      io.fail(c.op, c.nth);
      EXPECT_EQ(tClose(t), c.error) << c.what;
      EXPECT_EQ(tErrno, c.error) << c.what;
      // The handle still answers after the failure. In the "close" row its block buffer is already
      // released, but the header that holds the record count is not.
      EXPECT_EQ(tRecCount(t), 1) << c.what;
      EXPECT_EQ(tClose(t), 0) << c.what;
    }
    const std::vector<uint8_t> b = file_bytes(dir.file("t"));
    // The header and exactly one block of 1024 bytes: the second tClose finished the save without
    // adding anything twice.
    EXPECT_EQ(b.size(), word_at(b, kHdrHeaderSize) + 1024u) << c.what;
    EXPECT_EQ(long_at(b, kHdrRecordCount), 1) << c.what;
    EXPECT_FALSE(file_exists(dir.journal("t"))) << c.what;
  }
}

TEST(Close, AFailedSaveOfACommittedTableLeavesTheHandleOpenForAnotherTry) {
  // A changed record of a committed table: the readers locked out, the journal created,
  // its header, its copy of the block (data, then head), the journal and its entry synced,
  // the block, the file synced, the journal removed and its removal synced.
  const FaultCase kCases[] = {
      {"readers' lock", FaultyIo::kLock, 1, kErrFileOpen},
      {"journal creation", FaultyIo::kCreateNew, 1, kErrFileOpen},
      {"journal header write", FaultyIo::kWrite, 1, kErrBlockWrite},
      {"journal copy write", FaultyIo::kWrite, 2, kErrBlockWrite},
      {"journal record head write", FaultyIo::kWrite, 3, kErrBlockWrite},
      {"journal sync", FaultyIo::kSync, 1, kErrBlockWrite},
      {"journal entry sync", FaultyIo::kSyncDirectory, 1, kErrBlockWrite},
      {"block write", FaultyIo::kWrite, 4, kErrBlockWrite},
      {"file sync", FaultyIo::kSync, 2, kErrBlockWrite},
      {"journal removal", FaultyIo::kRemove, 1, kErrUnlink},
      {"removal's sync", FaultyIo::kSyncDirectory, 2, kErrBlockWrite},
  };
  for (const FaultCase& c : kCases) {
    ScratchDir dir;
    make_table(dir.table("t"), kFields, 1);
    TableHandle* t = tOpen(dir.table("t").c_str());
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(tPutField(t, 1, "changed"), 1);
    {
      FaultyIo io;
      io.fail(c.op, c.nth);
      EXPECT_EQ(tClose(t), c.error) << c.what;
      EXPECT_EQ(tClose(t), 0) << c.what;
    }
    // A journal left behind would be put back by this open and bring the old text with it, so
    // reading "changed" shows that the second tClose committed the save.
    TableHandle* again = tOpen(dir.table("t").c_str());
    ASSERT_NE(again, nullptr) << c.what;
    char text[21];
    EXPECT_EQ(tGetField(again, 1, text), 1);
    EXPECT_STREQ(text, "changed") << c.what;
    EXPECT_EQ(tClose(again), 0);
    EXPECT_FALSE(file_exists(dir.journal("t"))) << c.what;
  }
}

TEST(Close, AfterAFailedCloseTheHandleOnlyClosesAgain) {
  // Once the file fails to close, the block buffer is gone: nothing may move the handle.
  for (int records : {0, 2}) {
    ScratchDir dir;
    make_table(dir.table("t"), kFields, records);
    TableHandle* t = tOpen(dir.table("t").c_str());
    ASSERT_NE(t, nullptr);
    {
      FaultyIo io;
      io.fail(FaultyIo::kClose, 1);
      ASSERT_EQ(tClose(t), kErrClose) << records;
    }
    EXPECT_EQ(tAppend(t), -1) << records;
    EXPECT_EQ(tErrno, kErrBadHandle) << records;
    EXPECT_EQ(tSeek(t, 0, 0), -1) << records;
    EXPECT_EQ(tErrno, kErrBadHandle) << records;
    EXPECT_EQ(tNext(t), -1) << records;
    EXPECT_EQ(tErrno, kErrBadHandle) << records;
    EXPECT_EQ(tRecNo(t), 0) << records;
    // A marker that tGetField must leave alone, as it has no record to read from.
    char text[21] = "unset";
    EXPECT_EQ(tGetField(t, 1, text), 0) << records;
    EXPECT_EQ(tPutShort(t, 2, 5), 0) << records;
    EXPECT_STREQ(text, "unset") << records;
    EXPECT_EQ(tClose(t), 0) << records;
    EXPECT_EQ(long_at(file_bytes(dir.file("t")), kHdrRecordCount), records) << records;
  }
}

TEST(Close, AFileThatFailedToCloseIsNotClosedAgain) {
  ScratchDir dir;
  make_table(dir.table("t"), kFields, 1);
  // Constructed before tOpen, unlike in the tests above, so that open_files() sees the file both
  // opened and closed.
  FaultyIo io;
  TableHandle* t = tOpen(dir.table("t").c_str());
  ASSERT_NE(t, nullptr);
  io.fail(FaultyIo::kClose, 1);
  EXPECT_EQ(tClose(t), kErrClose);
  EXPECT_EQ(tClose(t), 0);
  // The second tClose finds no file number in the handle and only releases memory.
  EXPECT_EQ(io.calls(FaultyIo::kClose), 1);
  EXPECT_EQ(io.open_files(), 0);
}

TEST(Close, ATableThatWasOnlyReadIsNotWritten) {
  ScratchDir dir;
  make_table(dir.table("t"), kFields, 3);
  TableHandle* t = tOpen(dir.table("t").c_str());
  ASSERT_NE(t, nullptr);
  FaultyIo io;
  // Moves to the last record, 3 of 3, so the handle does real work without marking the block or
  // the header as changed. tClose then has nothing to protect in a journal and nothing to write.
  EXPECT_EQ(tSeek(t, 0, 2), 3);
  EXPECT_EQ(tPrev(t), 2);
  EXPECT_EQ(tClose(t), 0);
  EXPECT_EQ(io.calls(FaultyIo::kWrite), 0);
}

// ---- tDelete ----

TEST(Delete, RemovesATableThatOpensAndCloses) {
  ScratchDir dir;
  make_table(dir.table("t"), kFields, 1);
  EXPECT_EQ(tDelete(dir.table("t").c_str()), 1);
  EXPECT_EQ(tErrno, 0);
  EXPECT_FALSE(file_exists(dir.file("t")));
  // The second call fails while opening, so the error is kErrFileOpen and not the kErrUnlink of a
  // removal that fails.
  EXPECT_EQ(tDelete(dir.table("t").c_str()), 0);
  EXPECT_EQ(tErrno, kErrFileOpen);
}

TEST(Delete, KeepsTheFileWhenItCannotBeOpenedOrRemoved) {
  ScratchDir dir;
  make_table(dir.table("t"), kFields, 1);
  {
    FaultyIo io;  // as for a file marked read-only
    io.fail(FaultyIo::kOpen, 1);
    EXPECT_EQ(tDelete(dir.table("t").c_str()), 0);
    EXPECT_EQ(tErrno, kErrFileOpen);
  }
  {
    FaultyIo io;
    io.fail(FaultyIo::kRemove, 1);
    EXPECT_EQ(tDelete(dir.table("t").c_str()), 0);
    EXPECT_EQ(tErrno, kErrUnlink);
  }
  EXPECT_TRUE(file_exists(dir.file("t")));
  EXPECT_EQ(tDelete(dir.table("t.x").c_str()), 0);
  EXPECT_EQ(tErrno, kErrTableName);
}

// ---- Files that are not what a table must be ----

TEST(Open, RefusesFilesThatCannotHoldATable) {
  // `damage` spoils a good table file in one way; the lambdas capture nothing, so they convert to
  // plain function pointers.
  struct FileDamage {
    const char* what;
    void (*damage)(const std::string& file);
    int16_t error;
  };
  const FileDamage kDamages[] = {
      {"shorter than the header and its blocks",
       [](const std::string& file) {
         // One byte short is enough: the header and the blocks it claims no longer fit in the
         // file, and the open is refused before record 1 is looked for.
         std::filesystem::resize_file(file, std::filesystem::file_size(file) - 1);
       },
       kErrDamagedHeader},
      {"not a regular file",
       [](const std::string& file) {
         std::filesystem::remove(file);
         std::filesystem::create_symlink("/dev/null", file);
       },
       kErrFileOpen},
      // Refused for every user, root included, as a file marked read-only.
      {"no write permission bit",
       [](const std::string& file) {
         std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                                std::filesystem::perms::group_read |
                                                std::filesystem::perms::others_read);
       },
       kErrFileOpen},
  };
  for (const FileDamage& d : kDamages) {
    ScratchDir dir;
    make_table(dir.table("t"), kFields, 2);
    d.damage(dir.file("t"));
    // Taken after the damage, since the calls must leave the file exactly as they found it.
    const std::vector<uint8_t> before = file_bytes(dir.file("t"));
    EXPECT_EQ(tOpen(dir.table("t").c_str()), nullptr) << d.what;
    EXPECT_EQ(tErrno, d.error) << d.what;
    // tExists only looks, yet it asks for the same write permission bit as tOpen, so that it does
    // not report a table that tOpen would refuse.
    EXPECT_EQ(tExists(dir.table("t").c_str()), 0) << d.what;
    EXPECT_EQ(tErrno, d.error) << d.what;
    EXPECT_EQ(tDelete(dir.table("t").c_str()), 0) << d.what;
    EXPECT_EQ(tErrno, d.error) << d.what;
    EXPECT_TRUE(file_exists(dir.file("t"))) << d.what;
    EXPECT_EQ(file_bytes(dir.file("t")), before) << d.what;
  }
}

TEST(Exists, ReleasesEverythingWhenTheCloseFails) {
  ScratchDir dir;
  make_table(dir.table("t"), kFields, 1);
  FaultyIo io;
  io.fail(FaultyIo::kClose, 1);
  EXPECT_EQ(tExists(dir.table("t").c_str()), 0);
  EXPECT_EQ(tErrno, kErrClose);
  // The handle is released before the file is closed, so a failing close has nothing left to leak.
  EXPECT_EQ(io.open_files(), 0);  // and the sanitizer build sees no handle leak
  EXPECT_TRUE(file_exists(dir.file("t")));
}

// ---- tEmpty ----

TEST(Empty, CutsATableDownToItsHeader) {
  ScratchDir dir;
  make_table(dir.table("t"), kFields, 12);
  const std::vector<uint8_t> before = file_bytes(dir.file("t"));
  EXPECT_EQ(tEmpty(dir.table("t").c_str()), 1);
  EXPECT_EQ(tErrno, 0);

  std::vector<uint8_t> after = file_bytes(dir.file("t"));
  const size_t header = word_at(before, kHdrHeaderSize);
  ASSERT_EQ(after.size(), header);
  EXPECT_EQ(long_at(after, kHdrRecordCount), 0);
  for (int offset :
       {kHdrBlocksInUse, kHdrBlockCount, kHdrFirstBlock, kHdrLastBlock, kHdrLastAddedBlock}) {
    EXPECT_EQ(word_at(after, offset), 0) << offset;
  }
  EXPECT_EQ(word_at(after, kHdrFileNumber), 0xFFFF);
  // Everything else, fields and change counters included, is as it was.
  std::vector<uint8_t> expected(before.begin(), before.begin() + static_cast<long>(header));
  // The words that tEmpty may change are copied from the result into the old header, so the
  // comparison below fails on a change anywhere else. The record count takes four bytes, hence its
  // two entries, at its offset and two bytes on.
  for (int offset : {kHdrRecordCount, kHdrRecordCount + 2, kHdrBlocksInUse, kHdrBlockCount,
                     kHdrFirstBlock, kHdrLastBlock, kHdrFileNumber, kHdrLastAddedBlock}) {
    set_word(expected, static_cast<size_t>(offset), word_at(after, static_cast<size_t>(offset)));
  }
  EXPECT_EQ(after, expected);

  TableHandle* t = tOpen(dir.table("t").c_str());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(tRecNo(t), 0);
  // The emptied table must still be usable: its first new record gets number 1.
  EXPECT_EQ(tAppend(t), 1);
  EXPECT_EQ(tClose(t), 0);
}

TEST(Empty, Failures) {
  ScratchDir dir;
  EXPECT_EQ(tEmpty(dir.table("missing").c_str()), 0);
  EXPECT_EQ(tErrno, kErrNoTable);

  make_table(dir.table("t"), kFields, 1);
  const std::vector<uint8_t> table = file_bytes(dir.file("t"));
  // The whole file goes into the journal (its header, one chunk of bytes, the record's
  // head), which is synced with its entry before the file is cut and its header written.
  const FaultCase kCases[] = {
      {"open", FaultyIo::kOpen, 1, kErrNoTable},
      {"header short", FaultyIo::kRead, 2, kErrHeaderRead},
      {"header memory", FaultyIo::kAllocate, 1, kErrNoMemory},
      {"readers' lock", FaultyIo::kLock, 2, kErrFileOpen},
      {"journal creation", FaultyIo::kCreateNew, 1, kErrFileOpen},
      {"journal write", FaultyIo::kWrite, 1, kErrBlockWrite},
      {"journal copy", FaultyIo::kWrite, 2, kErrBlockWrite},
      {"journal sync", FaultyIo::kSync, 1, kErrBlockWrite},
      {"journal entry sync", FaultyIo::kSyncDirectory, 1, kErrBlockWrite},
      {"cut", FaultyIo::kTruncate, 1, kErrFileOpen},
      {"header write", FaultyIo::kWrite, 4, kErrHeaderWrite},
      {"file sync", FaultyIo::kSync, 2, kErrHeaderWrite},
      {"journal removal", FaultyIo::kRemove, 1, kErrUnlink},
  };
  for (const FaultCase& c : kCases) {
    {
      FaultyIo io;
      io.fail(c.op, c.nth);
      EXPECT_EQ(tEmpty(dir.table("t").c_str()), 0) << c.what;
      EXPECT_EQ(tErrno, c.error) << c.what;
      EXPECT_EQ(io.open_files(), 0) << c.what;
    }
    // Whatever step failed, the next use finds the table as it was.
    EXPECT_EQ(tExists(dir.table("t").c_str()), 1) << c.what;
    // tExists has just read the table through any journal left behind; this open puts that journal
    // back for good. This holds even for the "journal removal" row, where the file was already cut
    // and synced: until its journal is gone, tEmpty does not count as done. The restored file also
    // serves the next row.
    TableHandle* t = tOpen(dir.table("t").c_str());
    ASSERT_NE(t, nullptr) << c.what;
    EXPECT_EQ(tRecCount(t), 1) << c.what;
    EXPECT_EQ(tClose(t), 0) << c.what;
    EXPECT_EQ(file_bytes(dir.file("t")), table) << c.what;
    EXPECT_FALSE(file_exists(dir.journal("t"))) << c.what;
  }

  // A file marked read-only is refused, root included, and so is one that is no regular
  // file: neither is cut nor given a journal. Root may open the marked file, which is then
  // refused for its mode; any other user may not open it for writing at all.
  make_table(dir.table("marked"), kFields, 1);
  std::filesystem::permissions(dir.file("marked"), std::filesystem::perms::owner_read);
  // Made with its write bit set, so the pipe can only be refused for not being a regular file.
  ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
  for (const char* base : {"marked", "pipe"}) {
    const bool pipe = std::filesystem::is_fifo(dir.file(base));
    // The pipe's bytes are not read, since opening a pipe that has no writer would block the test.
    const std::vector<uint8_t> before = pipe ? std::vector<uint8_t>{} : file_bytes(dir.file(base));
    EXPECT_EQ(tEmpty(dir.table(base).c_str()), 0) << base;
    EXPECT_EQ(tErrno, kErrNoTable) << base;
    // The condition covers both cases before the question mark. A pipe, or a marked file opened by
    // root, is refused for what it is, with no system error to report; for another user the open
    // itself fails with EACCES.
    EXPECT_EQ(tOsErrno, pipe || geteuid() == 0 ? 0 : EACCES) << base;
    if (!pipe) {
      EXPECT_EQ(file_bytes(dir.file(base)), before) << base;
    }
    EXPECT_FALSE(file_exists(dir.journal(base))) << base;
  }
}

// A file longer than its header says (bytes another writer added) keeps those bytes
// through a tEmpty that fails: the journal holds them in its first record, synced before
// the journal's header is written, so that no journal whose header checks lacks them. A
// failure before that header leaves no journal; one after it leaves the journal, which
// the next tOpen puts back.
TEST(Empty, FailuresOfAPaddedTable) {
  ScratchDir dir;
  make_table(dir.table("t"), kFields, 1);
  std::vector<uint8_t> table = file_bytes(dir.file("t"));
  table.insert(table.end(), 300, 0xA5);
  write_bytes(dir.file("t"), table);
  // `journal_left` tells whether the failed tEmpty leaves a journal for the next tOpen to put
  // back.
  struct PaddedCase {
    FaultCase fault;
    bool journal_left;
  };
  // The 300 extra bytes add a journal record ahead of the journal's header, so the counts differ
  // from the test above: writes 1 and 2 and sync 1 belong to that record, write 3 is the journal's
  // header, writes 4 and 5 hold the rest of the file, and write 6 is the table's new header.
  const PaddedCase kCases[] = {
      {{"the copy of the bytes beyond", FaultyIo::kWrite, 1, kErrBlockWrite}, false},
      {{"its record's head", FaultyIo::kWrite, 2, kErrBlockWrite}, false},
      {{"its sync", FaultyIo::kSync, 1, kErrBlockWrite}, false},
      {{"journal header", FaultyIo::kWrite, 3, kErrBlockWrite}, false},
      {{"the copy of the rest", FaultyIo::kWrite, 4, kErrBlockWrite}, true},
      {{"journal sync", FaultyIo::kSync, 2, kErrBlockWrite}, true},
      {{"header write", FaultyIo::kWrite, 6, kErrHeaderWrite}, true},
  };
  for (const PaddedCase& c : kCases) {
    const char* what = c.fault.what;
    {
      FaultyIo io;
      io.fail(c.fault.op, c.fault.nth);
      EXPECT_EQ(tEmpty(dir.table("t").c_str()), 0) << what;
      EXPECT_EQ(tErrno, c.fault.error) << what;
    }
    EXPECT_EQ(file_exists(dir.journal("t")), c.journal_left) << what;
    TableHandle* t = tOpen(dir.table("t").c_str());
    ASSERT_NE(t, nullptr) << what;
    EXPECT_EQ(tClose(t), 0) << what;
    // The padding must be back too, whether the file was never touched or was restored from the
    // journal.
    EXPECT_EQ(file_bytes(dir.file("t")), table) << what;
    EXPECT_FALSE(file_exists(dir.journal("t"))) << what;
  }
  // Done whole, it cuts the file to its header, the bytes beyond with the blocks.
  EXPECT_EQ(tEmpty(dir.table("t").c_str()), 1);
  EXPECT_EQ(file_bytes(dir.file("t")).size(), word_at(table, kHdrHeaderSize));
}

}  // namespace
