// What lies beside a table: temporary files of a tCreate that never committed go with the
// next tCreate, tOpen or tDelete, their number stays bounded whatever ends a process, and
// a second tCreate of one name commits over the first.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "table/table.h"
#include "table/table_name.h"
#include "table/testing/call_seam.h"
#include "table/testing/table_fixture.h"

namespace {

namespace fs = std::filesystem;

const char* const kNames[] = {"Text"};
const char* const kTypes[] = {"A100"};

// A new table of one record holding `text`: 0, or the first failing step's error.
int16_t replace(const std::string& name, const char* text) {
  TableHandle* t = tCreate(name.c_str(), 1, kNames, kTypes, 0);
  if (t == nullptr) return tErrno;
  if (tAppend(t) != 1 || tPutField(t, 1, text) != 1) return -1;
  return tClose(t);
}

// The names beside the table file `file` that begin with it and `suffix`.
int names_beside(const std::string& file, const char* suffix) {
  const std::string start = fs::path(file).filename().string() + suffix;
  int count = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(file).parent_path())) {
    if (entry.path().filename().string().rfind(start, 0) == 0) ++count;
  }
  return count;
}

// A file system without nameless files, as some are: tCreate builds under "-new" names.
void without_nameless_files(FaultyIo& io) {
  io.fail(FaultyIo::kCreateTemporary, 1, true, EOPNOTSUPP);
}

TEST(Leftovers, AStaleTemporaryGoesWithTheNextCreateOpenOrDeleteAndNothingElseDoes) {
  enum class Way { kCreate, kOpen, kDelete };
  for (const Way way : {Way::kCreate, Way::kOpen, Way::kDelete}) {
    ScratchDir dir;
    const std::string name = dir.table("t"), file = dir.file("t");
    ASSERT_EQ(replace(name, "old"), 0);
    const std::string stale = file + "-new", last = file + "-new-8", link = file + "-new-2",
                      pipe = file + "-new-3", target = dir.file("target");
    write_bytes(stale, {'x'});
    write_bytes(last, {});
    write_bytes(target, {'y'});
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Readers and testers write nothing: the leftovers stay.
    EXPECT_EQ(tExists(name.c_str()), 1);
    EXPECT_EQ(first_record_text(name), "old");
    EXPECT_TRUE(file_exists(stale));
    switch (way) {
      case Way::kCreate:
        EXPECT_EQ(replace(name, "new"), 0);
        break;
      case Way::kOpen: {
        TableHandle* t = tOpen(name.c_str());
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(tClose(t), 0);
        break;
      }
      case Way::kDelete:
        EXPECT_EQ(tDelete(name.c_str()), 1);
        break;
    }
    EXPECT_FALSE(file_exists(stale)) << static_cast<int>(way);
    EXPECT_FALSE(file_exists(last)) << static_cast<int>(way);
    // What the engine did not make there is neither followed nor removed.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(file_bytes(target), std::vector<uint8_t>{'y'});
    EXPECT_TRUE(fs::is_fifo(pipe));
  }
}

// Two tCreate of one new name, without nameless files: each builds under its own
// temporary name, which the other's sweep leaves (its handle holds it). The first tClose
// commits; the second commits over it, as a tCreate over an existing table does, and its
// handle is released. Nothing is left beside the table.
TEST(Leftovers, ASecondCreateOfANameCommitsOverTheFirst) {
  for (const bool nameless : {true, false}) {
    ScratchDir dir;
    const std::string name = dir.table("t"), file = dir.file("t");
    FaultyIo io;
    if (!nameless) without_nameless_files(io);
    TableHandle* first = tCreate(name.c_str(), 1, kNames, kTypes, 0);
    TableHandle* second = tCreate(name.c_str(), 1, kNames, kTypes, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(names_beside(file, kTemporarySuffix), nameless ? 0 : 2);
    ASSERT_EQ(tAppend(first), 1);
    ASSERT_EQ(tPutField(first, 1, "first"), 1);
    ASSERT_EQ(tAppend(second), 1);
    ASSERT_EQ(tPutField(second, 1, "second"), 1);
    ASSERT_EQ(tClose(first), 0);
    EXPECT_EQ(first_record_text(name), "first");
    // While the first table is open, the second waits for it as any writer does.
    TableHandle* holder = tOpen(name.c_str());
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(tClose(second), kErrInUse);
    EXPECT_EQ(first_record_text(name), "first");
    ASSERT_EQ(tClose(holder), 0);
    EXPECT_EQ(tClose(second), 0) << nameless;
    EXPECT_EQ(first_record_text(name), "second") << nameless;
    EXPECT_EQ(names_beside(file, kTemporarySuffix), 0) << nameless;
    EXPECT_FALSE(file_exists(file + kJournalSuffix));
    EXPECT_EQ(io.open_files(), 0);
  }
}

// A table without write permission bits is refused by tCreate as tOpen refuses it, for
// every user: root passes the permission check but not the engine's, anyone else fails
// the system's. It stays as it was, and nothing is left beside it.
TEST(Leftovers, ACreateOverATableMarkedReadOnlyIsRefusedForEveryUser) {
  ScratchDir dir;
  const std::string name = dir.table("t"), file = dir.file("t");
  ASSERT_EQ(replace(name, "old"), 0);
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  const std::vector<uint8_t> before = file_bytes(file);
  const int expected_errno = geteuid() == 0 ? 0 : EACCES;
  EXPECT_EQ(tOpen(name.c_str()), nullptr);
  EXPECT_EQ(tErrno, kErrFileOpen);
  EXPECT_EQ(tOsErrno, expected_errno);
  EXPECT_EQ(tCreate(name.c_str(), 1, kNames, kTypes, 0), nullptr);
  EXPECT_EQ(tErrno, kErrFileOpen);
  EXPECT_EQ(tOsErrno, expected_errno);
  EXPECT_EQ(std::string(tErrFile()), file);
  EXPECT_EQ(file_bytes(file), before);
  EXPECT_EQ(fs::status(file).permissions(), fs::perms(0444));
  EXPECT_EQ(names_beside(file, kTemporarySuffix), 0);
}

// The number of kills in the replacement test, and its seam: a child process replaces the
// table and ends itself just before its `stop_at`th file call, as a kill leaves it.
constexpr int kInterruptions = 1000;
long calls_to_stop_at = 0;
long calls_so_far = 0;

void stop_before_call(FileOp) {
  if (++calls_so_far == calls_to_stop_at) _exit(0);
}

// The calls a whole replacement makes.
long calls_of_a_replacement(const std::string& name, bool nameless) {
  calls_to_stop_at = 0;
  calls_so_far = 0;
  const FileIo* previous = call_seam::wrap(real_file_io(), stop_before_call);
  if (!nameless) call_seam::fail(FileOp::kCreateTemporary, 1, true, false, EOPNOTSUPP);
  const int16_t result = replace(name, "counted");
  use_file_io(previous);
  return result == 0 ? calls_so_far : 0;
}

// A thousand replacements, each ended at another call, half of them without nameless
// files: after each, at most one temporary name beside the table (the killed one's, which
// the next tCreate removes before it makes its own), no copy, and the table reads as the
// last commit left it or as the killed one committed it. At the end it still replaces and
// opens, and an opening leaves nothing beside it.
TEST(Leftovers, AThousandInterruptedReplacementsLeaveAtMostOneTemporary) {
  ScratchDir dir;
  const std::string name = dir.table("t"), file = dir.file("t");
  ASSERT_EQ(replace(name, "old"), 0);
  const long calls[2] = {calls_of_a_replacement(name, false), calls_of_a_replacement(name, true)};
  ASSERT_GT(calls[0], 10);
  ASSERT_GT(calls[1], 10);
  ASSERT_EQ(replace(name, "committed"), 0);
  std::string committed = "committed";
  for (int trial = 0; trial < kInterruptions; ++trial) {
    const bool nameless = trial % 2 == 1;
    const std::string text = "trial " + std::to_string(trial);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      calls_to_stop_at = 1 + (trial / 2) % calls[nameless ? 1 : 0];
      calls_so_far = 0;
      call_seam::wrap(real_file_io(), stop_before_call);
      if (!nameless) call_seam::fail(FileOp::kCreateTemporary, 1, true, false, EOPNOTSUPP);
      replace(name, text.c_str());
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_LE(names_beside(file, kTemporarySuffix), 1) << trial;
    ASSERT_EQ(names_beside(file, kCopySuffix), 0) << trial;
    ASSERT_FALSE(file_exists(file + kJournalSuffix)) << trial;
    const std::string now = first_record_text(name);
    ASSERT_TRUE(now == committed || now == text) << trial << ": " << now;
    committed = now;
  }
  EXPECT_EQ(replace(name, "after"), 0);
  EXPECT_EQ(first_record_text(name), "after");
  TableHandle* t = tOpen(name.c_str());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(tClose(t), 0);
  EXPECT_EQ(names_beside(file, kTemporarySuffix), 0);
}

// Temporary names are bounded too where handles hold them: a tCreate finding every one
// taken is refused (10, EEXIST) and leaves nothing.
TEST(Leftovers, NoMoreTemporariesThanTheBound) {
  ScratchDir dir;
  const std::string name = dir.table("t"), file = dir.file("t");
  FaultyIo io;
  without_nameless_files(io);
  std::vector<TableHandle*> handles;
  for (int n = 1; n <= kMostTemporaryNames; ++n) {
    handles.push_back(tCreate(name.c_str(), 1, kNames, kTypes, 0));
    ASSERT_NE(handles.back(), nullptr) << n;
  }
  EXPECT_EQ(tCreate(name.c_str(), 1, kNames, kTypes, 0), nullptr);
  EXPECT_EQ(tErrno, kErrFileOpen);
  EXPECT_EQ(tOsErrno, EEXIST);
  EXPECT_EQ(names_beside(file, kTemporarySuffix), kMostTemporaryNames);
  for (TableHandle* t : handles) EXPECT_EQ(tClose(t), 0);
  EXPECT_EQ(names_beside(file, kTemporarySuffix), 0);
}

// A table whose directory lets no journal be made is refused by tOpen at once, before
// anything is put back, as a table marked read-only is: its first save would be. Root
// passes the directory's permission check, so only another user sees the refusal; the
// seam shows the same for root.
TEST(Leftovers, ADirectoryThatRefusesAJournalRefusesTheTableAtOpen) {
  ScratchDir dir;
  const std::string name = dir.table("t"), file = dir.file("t");
  ASSERT_EQ(replace(name, "old"), 0);
  {
    FaultyIo io;
    io.fail(FaultyIo::kMayCreate, 1, false, EACCES);
    EXPECT_EQ(tOpen(name.c_str()), nullptr);
    EXPECT_EQ(tErrno, kErrFileOpen);
    EXPECT_EQ(tOsErrno, EACCES);
    EXPECT_EQ(std::string(tErrFile()), file + kJournalSuffix);
    EXPECT_EQ(io.open_files(), 0);
    io.fail(FaultyIo::kMayCreate, 1, false, EROFS);
    EXPECT_EQ(tCreate(name.c_str(), 1, kNames, kTypes, 0), nullptr);
    EXPECT_EQ(tErrno, kErrFileOpen);
    EXPECT_EQ(tOsErrno, EROFS);
    EXPECT_EQ(io.open_files(), 0);
  }
  EXPECT_EQ(first_record_text(name), "old");

  // The same through the directory's permissions, a journal of a cut save beside it.
  const std::string inner = dir.file("locked");
  ASSERT_EQ(mkdir(inner.c_str(), 0700), 0);
  const std::string locked = inner + "/t";
  ASSERT_TRUE(make_numbered_table(locked));
  ASSERT_TRUE(crash_a_save(locked, "half saved"));
  const std::vector<uint8_t> crashed = file_bytes(locked + kTableFileSuffix);
  ASSERT_EQ(chmod(inner.c_str(), 0500), 0);
  TableHandle* t = tOpen(locked.c_str());
  if (geteuid() == 0) {
    // Root may write there: the table opens, put back, as it always did.
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(tClose(t), 0);
    EXPECT_FALSE(file_exists(locked + kTableFileSuffix + kJournalSuffix));
  } else {
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(tErrno, kErrFileOpen);
    EXPECT_EQ(tOsErrno, EACCES);
    EXPECT_EQ(std::string(tErrFile()), locked + kTableFileSuffix + kJournalSuffix);
    EXPECT_EQ(file_bytes(locked + kTableFileSuffix), crashed);
    EXPECT_EQ(tCreate(locked.c_str(), 1, kNames, kTypes, 0), nullptr);
    EXPECT_EQ(tErrno, kErrFileOpen);
    EXPECT_EQ(file_bytes(locked + kTableFileSuffix), crashed);
    // Reading needs no journal of its own: it still reads the last commit.
    TableHandle* r = tOpenRead(locked.c_str());
    ASSERT_NE(r, nullptr);
    char text[101] = "";
    EXPECT_EQ(tGetField(r, 1, text), 1);
    EXPECT_STREQ(text, "record 1");
    EXPECT_EQ(tClose(r), 0);
  }
  ASSERT_EQ(chmod(inner.c_str(), 0700), 0);
}

}  // namespace
