// tKeepCopy: a damaged table's bytes kept beside it before anything replaces them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "table/table.h"
#include "table/table_name.h"
#include "table/testing/table_fixture.h"

namespace {

// Runs tKeepCopy on scratch files and checks its result, the error state and the bytes on disk
// afterwards. The bytes here are no valid table, which is enough because the copying never
// interprets them. A call first looks for a kept copy with equal bytes and only then creates one,
// so a test that wants another copy must change the file between calls. After a success tErrFile
// names the copy, whether made or found.
const std::vector<uint8_t> kBytes = {'n', 'o', 't', ' ', 'a', ' ', 't', 'a', 'b', 'l', 'e'};

// Gives 0 when stat fails, so a missing copy can't pass for one with mode 0640.
mode_t mode_of(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(KeepCopy, TakesTheFirstFreeNameAndReplacesNothing) {
  ScratchDir dir;
  const std::string file = dir.file("t");
  const std::vector<uint8_t> other = {'m', 'i', 'n', 'e'};
  write_bytes(file + "-damaged-2", other);  // someone's file: left alone
  const char* const kExpected[] = {"-damaged", "-damaged-3", "-damaged-4"};
  std::vector<uint8_t> damaged = kBytes;
  for (const char* suffix : kExpected) {
    // Unchanged bytes would match the copy from the round before, and the second round would
    // report "-damaged" again instead of passing over the taken "-damaged-2" to "-damaged-3".
    damaged.push_back('!');  // damaged another way each time
    write_bytes(file, damaged);
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    ASSERT_EQ(tKeepCopy(dir.table("t").c_str()), 1) << tErrno;
    EXPECT_EQ(tErrno, 0);
    EXPECT_EQ(std::string(tErrFile()), file + suffix);
    EXPECT_EQ(file_bytes(file + suffix), damaged) << suffix;
    EXPECT_EQ(mode_of(file + suffix), 0640u) << suffix;
  }
  EXPECT_EQ(file_bytes(file + "-damaged-2"), other);
  EXPECT_EQ(file_bytes(file), damaged);
}

TEST(KeepCopy, ATableKeptAlreadyIsNotCopiedAgain) {
  ScratchDir dir;
  const std::string file = dir.file("t");
  write_bytes(file, kBytes);
  ASSERT_EQ(tKeepCopy(dir.table("t").c_str()), 1);
  std::vector<uint8_t> longer = kBytes;
  // One byte longer than the first copy, so the size comparison alone tells them apart.
  longer.push_back('x');
  write_bytes(file, longer);
  ASSERT_EQ(tKeepCopy(dir.table("t").c_str()), 1);
  EXPECT_EQ(std::string(tErrFile()), file + "-damaged-2");
  // The first damage again, then the second: each names the copy that holds it.
  for (int start = 0; start < 3; ++start) {
    write_bytes(file, kBytes);
    ASSERT_EQ(tKeepCopy(dir.table("t").c_str()), 1);
    EXPECT_EQ(tErrno, 0);
    EXPECT_EQ(std::string(tErrFile()), file + "-damaged");
  }
  write_bytes(file, longer);
  ASSERT_EQ(tKeepCopy(dir.table("t").c_str()), 1);
  EXPECT_EQ(std::string(tErrFile()), file + "-damaged-2");
  EXPECT_FALSE(file_exists(file + "-damaged-3"));
  // A copy of the same length with another byte is no copy of it.
  std::vector<uint8_t> changed = kBytes;
  // The last byte turns from 'e' to 'd' and the length stays 11: "-damaged" passes the size check
  // and only the byte comparison rejects it, while "-damaged-2" has 12 bytes.
  changed.back() ^= 1;
  write_bytes(file, changed);
  ASSERT_EQ(tKeepCopy(dir.table("t").c_str()), 1);
  EXPECT_EQ(std::string(tErrFile()), file + "-damaged-3");
}

TEST(KeepCopy, NoMoreThanTheBoundOfCopies) {
  ScratchDir dir;
  const std::string file = dir.file("t");
  std::vector<uint8_t> damaged = kBytes;
  for (int n = 1; n <= kMostKeptCopies; ++n) {
    damaged.push_back('!');
    write_bytes(file, damaged);
    ASSERT_EQ(tKeepCopy(dir.table("t").c_str()), 1) << n;
  }
  // Needed for the refusal: with the last round's bytes the call would find its copy and return 1,
  // even with every name taken.
  damaged.push_back('!');
  write_bytes(file, damaged);
  EXPECT_EQ(tKeepCopy(dir.table("t").c_str()), 0);
  EXPECT_EQ(tErrno, kErrFileOpen);
  EXPECT_EQ(tOsErrno, EEXIST);
  EXPECT_FALSE(file_exists(file + "-damaged-" + std::to_string(kMostKeptCopies + 1)));
}

TEST(KeepCopy, ALinkAtACopysNameIsNotFollowed) {
  ScratchDir dir;
  const std::string file = dir.file("t");
  write_bytes(file, kBytes);
  const std::string target = dir.file("target");
  write_bytes(target, {'x'});
  // The one-byte target can't match the table's 11 bytes, and exclusive creation fails with EEXIST
  // on a link too, so the search moves on to "-damaged-2".
  ASSERT_EQ(symlink(target.c_str(), (file + "-damaged").c_str()), 0);
  ASSERT_EQ(tKeepCopy(dir.table("t").c_str()), 1);
  EXPECT_EQ(std::string(tErrFile()), file + "-damaged-2");
  EXPECT_EQ(file_bytes(target), std::vector<uint8_t>{'x'});
}

TEST(KeepCopy, ACopyGoesBesideTheRealFile) {
  ScratchDir dir;
  ASSERT_EQ(mkdir(dir.file("real").c_str(), 0700), 0);
  const std::string real = dir.file("real") + "/t.db";
  write_bytes(real, kBytes);
  ASSERT_EQ(symlink(real.c_str(), dir.file("t").c_str()), 0);
  ASSERT_EQ(tKeepCopy(dir.table("t").c_str()), 1);
  // The copy's name is built from the resolved path, not from the link the caller named.
  EXPECT_EQ(file_bytes(real + "-damaged"), kBytes);
  EXPECT_FALSE(file_exists(dir.file("t") + "-damaged"));
}

TEST(KeepCopy, AFailureLeavesNoCopy) {
  struct Case {
    FaultyIo::Op op;
    int16_t error;
  };
  // One case for each step, in the order keep_copy reaches them. With no copy there yet, the
  // comparison fails at opening, so the first read and the first close belong to the copying
  // itself. The creation fails with EIO rather than EEXIST, which ends the search for a name at
  // once.
  const Case kCases[] = {
      {FaultyIo::kCreateNew, kErrFileOpen}, {FaultyIo::kRead, kErrBlockRead},
      {FaultyIo::kWrite, kErrBlockWrite},   {FaultyIo::kSync, kErrBlockWrite},
      {FaultyIo::kClose, kErrClose},        {FaultyIo::kSyncDirectory, kErrBlockWrite},
  };
  for (const Case& c : kCases) {
    ScratchDir dir;
    write_bytes(dir.file("t"), kBytes);
    {
      FaultyIo io;
      io.fail(c.op, 1);
      EXPECT_EQ(tKeepCopy(dir.table("t").c_str()), 0) << c.op;
      // The table and the half-made copy must both be closed on every failing path.
      EXPECT_EQ(io.open_files(), 0) << c.op;
    }
    EXPECT_EQ(tErrno, c.error) << c.op;
    EXPECT_EQ(tOsErrno, EIO) << c.op;
    EXPECT_FALSE(file_exists(dir.file("t") + "-damaged")) << c.op;
    EXPECT_EQ(file_bytes(dir.file("t")), kBytes);
  }
}

TEST(KeepCopy, RefusesWhatIsNoTableFile) {
  ScratchDir dir;
  ASSERT_EQ(mkdir(dir.file("dir").c_str(), 0700), 0);
  EXPECT_EQ(tKeepCopy(dir.table("none").c_str()), 0);
  EXPECT_EQ(tErrno, kErrFileOpen);
  EXPECT_EQ(tOsErrno, ENOENT);
  EXPECT_EQ(tKeepCopy(dir.table("dir").c_str()), 0);
  EXPECT_EQ(tErrno, kErrFileOpen);
  EXPECT_FALSE(file_exists(dir.file("dir") + "-damaged"));
  // Refused by the name check, before any file is opened, hence a different error from the two
  // above.
  EXPECT_EQ(tKeepCopy(dir.table("toolongname").c_str()), 0);
  EXPECT_EQ(tErrno, kErrTableName);
}

}  // namespace
