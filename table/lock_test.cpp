// Locks: one writer per table from any of its names, readers beside a writer seeing its
// last commit, and a new table that replaces an old one only at its first tClose.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "table/table.h"
#include "table/testing/make_table.h"
#include "table/testing/table_fixture.h"

namespace {

const char* const kNames[] = {"Text"};
const char* const kTypes[] = {"A100"};

std::string text_of(TableHandle* t) {
  char text[101] = "(none)";
  tGetField(t, 1, text);
  return text;
}

// A committed table with "committed" in record 1, open with "changed" there unsaved.
TableHandle* open_with_a_change(const std::string& name) {
  make_table(name, kTextFields, 1, "committed");
  TableHandle* writer = tOpen(name.c_str());
  if (writer != nullptr) tPutField(writer, 1, "changed");
  return writer;
}

// What a new reader of the table reads.
std::string read_text(const std::string& name) {
  TableHandle* r = tOpenRead(name.c_str());
  if (r == nullptr) return "(refused: " + std::to_string(tErrno) + ")";
  const std::string text = text_of(r);
  tClose(r);
  return text;
}

// The other ways in to a table while it is held, through `name`: each gives 27 and
// changes nothing (`all`: every operation, else opening and testing).
void expect_in_use(const std::string& name, const std::string& file, const char* what, bool all) {
  const std::vector<uint8_t> before = file_bytes(file);
  EXPECT_EQ(tOpen(name.c_str()), nullptr) << what;
  EXPECT_EQ(tErrno, kErrInUse) << what;
  EXPECT_EQ(tExists(name.c_str()), 0) << what;
  EXPECT_EQ(tErrno, kErrInUse) << what;
  if (!all) return;
  EXPECT_EQ(tEmpty(name.c_str()), 0) << what;
  EXPECT_EQ(tErrno, kErrInUse) << what;
  EXPECT_EQ(tDelete(name.c_str()), 0) << what;
  EXPECT_EQ(tErrno, kErrInUse) << what;
  EXPECT_EQ(tKeepCopy(name.c_str()), 0) << what;
  EXPECT_EQ(tErrno, kErrInUse) << what;
  EXPECT_EQ(tCreate(name.c_str(), 1, kNames, kTypes, 0), nullptr) << what;
  EXPECT_EQ(tErrno, kErrInUse) << what;
  EXPECT_EQ(file_bytes(file), before) << what;
  EXPECT_FALSE(file_exists(file + kJournalSuffix)) << what;
  EXPECT_FALSE(file_exists(file + "-damaged")) << what;
}

TEST(Lock, AWriterExcludesEveryOtherWayInThroughAnyName) {
  ScratchDir dir;
  ASSERT_EQ(mkdir(dir.file("other").c_str(), 0700), 0);
  make_table(dir.table("t"), kTextFields, 1, "kept");
  ASSERT_EQ(symlink(dir.file("t").c_str(), dir.file("link").c_str()), 0);
  ASSERT_EQ(symlink(dir.table("").c_str(), (dir.file("other") + "/up").c_str()), 0);
  ASSERT_EQ(link(dir.file("t").c_str(), dir.file("hard").c_str()), 0);
  TableHandle* (*const kHolders[])(const char*) = {
      &tOpen, [](const char* n) { return tCreate(n, 1, kNames, kTypes, 0); }};
  for (auto* hold : kHolders) {
    TableHandle* t = hold(dir.table("t").c_str());
    ASSERT_NE(t, nullptr);
    expect_in_use(dir.table("t"), dir.file("t"), "the same name", true);
    expect_in_use(dir.table("link"), dir.file("t"), "a link to the file", hold == &tOpen);
    expect_in_use(dir.file("other") + "/up/t", dir.file("t"), "a link to its directory", false);
    if (hold == &tOpen) expect_in_use(dir.table("hard"), dir.file("t"), "a second name", false);
    EXPECT_EQ(tClose(t), 0);
  }
  // Closed, the table is free again.
  TableHandle* t = tOpen(dir.table("link").c_str());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(tClose(t), 0);
}

TEST(Lock, AReaderBesideAWriterSeesTheLastCommit) {
  ScratchDir dir;
  const std::string name = dir.table("t");
  TableHandle* writer = open_with_a_change(name);
  ASSERT_NE(writer, nullptr);
  TableHandle* reader = tOpenRead(name.c_str());
  ASSERT_NE(reader, nullptr) << tErrno;
  EXPECT_EQ(text_of(reader), "committed");
  // The save waits for the reader: refused, nothing written, the handle open.
  EXPECT_EQ(tClose(writer), kErrInUse);
  EXPECT_FALSE(file_exists(dir.journal("t")));
  EXPECT_EQ(text_of(reader), "committed");
  TableHandle* second = tOpenRead(name.c_str());  // readers share
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(tClose(second), 0);
  EXPECT_EQ(tClose(reader), 0);
  EXPECT_EQ(tClose(writer), 0);
  EXPECT_EQ(read_text(name), "changed");
}

TEST(Lock, NoReaderWhileASaveIsInProgress) {
  ScratchDir dir;
  const std::string name = dir.table("t");
  TableHandle* writer = open_with_a_change(name);
  ASSERT_NE(writer, nullptr);
  {
    // Written and synced, but the journal stays: the save is not over.
    FaultyIo io;
    io.fail(FaultyIo::kRemove, 1);
    ASSERT_EQ(tClose(writer), kErrUnlink);
  }
  EXPECT_EQ(tOpenRead(name.c_str()), nullptr);
  EXPECT_EQ(tErrno, kErrInUse);
  ASSERT_EQ(tClose(writer), 0);
  EXPECT_EQ(read_text(name), "changed");
}

TEST(Lock, NoRollbackUnderAReader) {
  ScratchDir dir;
  const std::string name = dir.table("t");
  make_table(name, kTextFields, 1, "committed");
  {
    FaultyIo io;  // the machine stops once the block is written over its original
    io.stop_at_write(4, false);
    TableHandle* t = tOpen(name.c_str());
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(tPutField(t, 1, "half saved"), 1);
    tClose(t);
    ASSERT_TRUE(io.stopped());
  }
  const std::vector<uint8_t> crashed = file_bytes(dir.file("t"));
  TableHandle* reader = tOpenRead(name.c_str());
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(text_of(reader), "committed");
  EXPECT_EQ(tOpen(name.c_str()), nullptr);  // putting back would change what it reads
  EXPECT_EQ(tErrno, kErrInUse);
  EXPECT_EQ(file_bytes(dir.file("t")), crashed);
  EXPECT_EQ(tClose(reader), 0);
  TableHandle* t = tOpen(name.c_str());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(text_of(t), "committed");
  EXPECT_EQ(tClose(t), 0);
}

// The write end of the pipe through which a child process tells that it holds the table.
int ready_pipe = -1;
void tell_ready() {
  const char byte = 1;
  if (write(ready_pipe, &byte, 1) != 1) _exit(1);
}

// Forks a child that runs child_body (which calls tell_ready once it holds the table) and
// exits with its result; returns the child's id once it has told, -1 when it could not.
template <typename Body>
pid_t fork_until_ready(Body child_body) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    ready_pipe = ready[1];
    _exit(child_body());
  }
  close(ready[1]);
  char byte = 0;
  const bool told = read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  return told ? child : -1;
}

TEST(Lock, ALockIsHeldAcrossProcessesAndGoesWithAKilledHolder) {
  ScratchDir dir;
  const std::string name = dir.table("t");
  make_table(name, kTextFields, 1, "committed");
  const pid_t child = fork_until_ready([&] {
    if (tOpen(name.c_str()) == nullptr) return 1;
    tell_ready();
    pause();
    return 0;
  });
  ASSERT_GT(child, 0);
  EXPECT_EQ(tOpen(name.c_str()), nullptr);
  EXPECT_EQ(tErrno, kErrInUse);
  EXPECT_EQ(read_text(name), "committed");  // a reader beside the writer
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  TableHandle* t = tOpen(name.c_str());
  ASSERT_NE(t, nullptr) << tErrno;
  EXPECT_EQ(tClose(t), 0);
}

// An opening that waits on the old file while another process's tCreate replaces it takes
// the new file, never the old one it had open.
TEST(Lock, AnOpeningWaitingOnAReplacedFileTakesTheNewOne) {
  ScratchDir dir;
  const std::string name = dir.table("t");
  make_table(name, kTextFields, 1, "old");
  const pid_t child = fork_until_ready([&] {
    TableHandle* t = tCreate(name.c_str(), 1, kNames, kTypes, 0);
    if (t == nullptr || tAppend(t) != 1 || tPutField(t, 1, "new") != 1) return 1;
    tell_ready();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return tClose(t) == 0 ? 0 : 1;
  });
  ASSERT_GT(child, 0);
  TableHandle* t = tOpen(name.c_str());  // waits while the old file is locked
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(status, 0);
  ASSERT_NE(t, nullptr) << tErrno;
  EXPECT_EQ(text_of(t), "new");
  EXPECT_EQ(tClose(t), 0);
}

TEST(Lock, ANewTableReplacesTheOldOnlyAtItsFirstClose) {
  ScratchDir dir;
  const std::string name = dir.table("t");
  make_table(name, kTextFields, 1, "old");
  ASSERT_EQ(chmod(dir.file("t").c_str(), 0640), 0);
  const std::vector<uint8_t> old = file_bytes(dir.file("t"));
  TableHandle* reader = tOpenRead(name.c_str());
  ASSERT_NE(reader, nullptr);
  TableHandle* t = tCreate(name.c_str(), 1, kNames, kTypes, 0);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(tAppend(t), 1);
  ASSERT_EQ(tPutField(t, 1, "new"), 1);
  EXPECT_EQ(file_bytes(dir.file("t")), old);
  EXPECT_EQ(tClose(t), 0);
  // The reader still reads the file it opened; the name now leads to the new one, with
  // the old one's permission bits, and nothing else is left in the directory.
  EXPECT_EQ(text_of(reader), "old");
  EXPECT_EQ(tClose(reader), 0);
  EXPECT_EQ(read_text(name), "new");
  struct stat info {};
  ASSERT_EQ(stat(dir.file("t").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.table(""))) {
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

// A fault at any call of tCreate, or of the first tClose that commits the new table,
// leaves the old table byte for byte as it was (or no file where there was none), until
// the commit succeeds.
TEST(Lock, AFaultAnywhereInACreateNeverLosesTheOldTable) {
  for (bool existing : {true, false}) {
    ScratchDir dir;
    const std::string name = dir.table("t");
    if (existing) make_table(name, kTextFields, 1, "old");
    const std::vector<uint8_t> old = existing ? file_bytes(dir.file("t")) : std::vector<uint8_t>{};
    // The old table as it was, or no file where there was none; after a failure that
    // comes once the new table has its name (closing, syncing the directory), the whole
    // new table.
    bool committed_late = false;
    auto old_kept = [&](const std::string& what) {
      if (committed_late && file_exists(dir.file("t")) && file_bytes(dir.file("t")) != old) {
        EXPECT_EQ(read_text(name), "new") << what;
        return;
      }
      ASSERT_EQ(file_exists(dir.file("t")), existing) << what;
      if (existing) {
        EXPECT_EQ(file_bytes(dir.file("t")), old) << what;
      }
    };
    // True when the first tClose committed the new table.
    auto run = [&](const std::string& what) -> bool {
      TableHandle* t = tCreate(name.c_str(), 1, kNames, kTypes, 0);
      if (t == nullptr) {
        old_kept(what);
        return false;
      }
      const bool filled = tAppend(t) == 1 && tPutField(t, 1, "new") == 1;
      const bool committed = filled && tClose(t) == 0;
      if (!committed) {
        old_kept(what);
        tClose(t);  // given up: the handle goes (this may commit it after all)
      }
      return committed;
    };
    int calls[kFileOpCount] = {};
    {
      FaultyIo io;
      ASSERT_TRUE(run("no fault"));
      for (int op = 0; op < kFileOpCount; ++op) calls[op] = io.calls(static_cast<FileOp>(op));
    }
    for (int op = 0; op < kFileOpCount; ++op) {
      for (int nth = 1; nth <= calls[op]; ++nth) {
        if (existing) {
          make_table(name, kTextFields, 1, "old");
          write_bytes(dir.file("t"), old);
        } else {
          std::filesystem::remove(dir.file("t"));
        }
        const std::string what = std::string(kFileOpNames[op]) + " " + std::to_string(nth) +
                                 (existing ? " over a table" : " where there was none");
        committed_late = static_cast<FileOp>(op) == FileOp::kClose ||
                         static_cast<FileOp>(op) == FileOp::kSyncDirectory;
        {
          FaultyIo io;
          io.fail(static_cast<FileOp>(op), nth);
          run(what);
          EXPECT_EQ(io.open_files(), 0) << what;
        }
        EXPECT_FALSE(file_exists(dir.journal("t"))) << what;
      }
    }
  }
}

}  // namespace
