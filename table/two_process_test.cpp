// Two processes on one table at the same time, each through its own name of it (the real
// name, a symbolic link to the table file, a symbolic link to its directory). Each trial
// starts both at once, with random delays before opening and while holding the table, so
// that their opens and saves cross at every moment; once one holds the table
// longer than the other waits for it. What must hold in every trial:
//  - a writer either saves (tClose gives 0) or is refused as in use (27) before it
//    writes anything; a reader reads or is refused as in use; no other error;
//  - a save reported done is in the table afterwards, whole; a refused one left nothing;
//  - a reader sees one committed save, never a half-written one.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "table/table.h"
#include "table/testing/table_fixture.h"

namespace {

// Trials per pairing and names: the whole test takes a few seconds.
constexpr int kTrials = 60;
// In this trial the first process holds the table until the other has asked for it and
// been answered: the other waits its whole lock wait and is refused, however the two are
// scheduled on a loaded machine.
constexpr int kLongHoldTrial = kTrials / 2;
// A table of several blocks, so that a save writes blocks before its close.
constexpr int32_t kRecords = 700;
constexpr int16_t kFields = 2;
const char* const kFieldNames[kFields] = {"Stamp one", "Stamp two"};
const char* const kFieldTypes[kFields] = {"S", "S"};
// Random delays, in microseconds: before opening, and between opening and writing.
constexpr int kLongestDelayBeforeOpen = 1500;
constexpr int kLongestHold = 800;
// A child's result besides the engine's numbers: a reader saw a half-written save, or a
// writer's field write was refused.
constexpr int kTornView = 200;

enum class Role { kWriter, kReader };

struct Process {
  Role role;
  std::string name;
  int16_t field;  // a writer's field
};

// What a child leaves for the parent, in memory both share.
struct ChildResult {
  int64_t asked;  // when it called the opening operation, in microseconds
  int64_t ended;  // when it had closed the table or was refused
  int result;     // 0, or the engine's error, or kTornView
};

int64_t now_us() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000000 + now.tv_nsec / 1000;
}

void pause_us(int microseconds) {
  const timespec wait = {microseconds / 1000000, (microseconds % 1000000) * 1000L};
  nanosleep(&wait, nullptr);
}

// Waits until the pipe has something or its other end is closed everywhere.
void wait_on(int fd) {
  char ignored;
  (void)!read(fd, &ignored, 1);
}

// How a child holds the table it opened before it goes on: a random time, or (the long
// hold) it says on one pipe that it holds the table and holds it until the other child
// has been answered (writes to, or closes, another).
struct Hold {
  int microseconds = 0;
  int opened_fd = -1;
  int until_fd = -1;
};

void hold_table(const Hold& hold) {
  if (hold.opened_fd >= 0) (void)!write(hold.opened_fd, "o", 1);
  if (hold.until_fd >= 0) {
    wait_on(hold.until_fd);
  } else {
    pause_us(hold.microseconds);
  }
}

// Writes `stamp` into `field` of every record and saves: 0, or the engine's error.
int write_stamp(const Process& p, int16_t stamp, const Hold& hold) {
  TableHandle* table = tOpen(p.name.c_str());
  if (table == nullptr) return tErrno;
  hold_table(hold);
  for (int32_t record = 1; record <= kRecords; ++record) {
    if (record > 1 && tNext(table) != record) return tErrno;
    if (tPutShort(table, p.field, stamp) != 1) return kTornView;
  }
  return tClose(table);
}

// Reads every record: 0 when each field holds one value throughout, kTornView when not,
// or the engine's error.
int read_stamps(const Process& p, const Hold& hold) {
  TableHandle* table = tOpenRead(p.name.c_str());
  if (table == nullptr) return tErrno;
  hold_table(hold);
  int16_t first[kFields] = {};
  int result = 0;
  for (int32_t record = 1; record <= kRecords && result == 0; ++record) {
    if (record > 1 && tNext(table) != record) result = tErrno;
    for (int16_t field = 1; field <= kFields && result == 0; ++field) {
      int16_t value = 0;
      tGetShort(table, field, &value);
      if (record == 1) first[field - 1] = value;
      if (value != first[field - 1]) result = kTornView;
    }
  }
  const int16_t closed = tClose(table);
  return result != 0 ? result : closed;
}

class TwoProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table_ = dir_.table("t");
    file_link_ = dir_.table("link");
    std::filesystem::create_symlink("t.db", file_link_ + ".db");
    const std::filesystem::path directory = std::filesystem::path(table_).parent_path();
    directory_link_ = directory.string() + "-link";
    std::filesystem::create_directory_symlink(directory, directory_link_);
    TableHandle* table = tCreate(table_.c_str(), kFields, kFieldNames, kFieldTypes, 0);
    ASSERT_NE(table, nullptr) << tErrno;
    for (int32_t record = 1; record <= kRecords; ++record) {
      ASSERT_EQ(tAppend(table), record);
      for (int16_t field = 1; field <= kFields; ++field) tPutShort(table, field, 0);
    }
    ASSERT_EQ(tClose(table), 0);
    shared_ =
        static_cast<ChildResult*>(mmap(nullptr, 2 * sizeof(ChildResult), PROT_READ | PROT_WRITE,
                                       MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(shared_, MAP_FAILED);
  }
  void TearDown() override {
    if (shared_ != MAP_FAILED) munmap(shared_, 2 * sizeof(ChildResult));
    std::error_code ignored;
    std::filesystem::remove(directory_link_, ignored);
  }

  std::string through_directory_link() const { return directory_link_ + "/t"; }

  // Every record's value of `field`, or -1 when they differ (or cannot be read).
  int stamp_of(int16_t field) {
    TableHandle* table = tOpenRead(table_.c_str());
    EXPECT_NE(table, nullptr) << tErrno;
    if (table == nullptr) return -1;
    int16_t stamp = 0;
    bool same = true;
    for (int32_t record = 1; record <= kRecords; ++record) {
      if (record > 1 && tNext(table) != record) same = false;
      int16_t value = -1;
      tGetShort(table, field, &value);
      if (record == 1) stamp = value;
      if (value != stamp) same = false;
    }
    tClose(table);
    return same ? stamp : -1;
  }

  // Runs both processes kTrials times; each trial's writers stamp it with its number.
  void run_trials(const Process (&processes)[2]) {
    std::mt19937 rng(12345);
    int done = 0;
    int refused = 0;
    int met = 0;  // trials in which each asked for the table before the other was done
    for (int16_t trial = 1; trial <= kTrials; ++trial) {
      SCOPED_TRACE(trial);
      const bool long_hold = trial == kLongHoldTrial;
      // The parent's start; in the long hold, the first child's "I hold it" and the second's
      // "I was answered".
      int start[2], opened[2], answered[2];
      ASSERT_EQ(pipe(start), 0);
      ASSERT_EQ(pipe(opened), 0);
      ASSERT_EQ(pipe(answered), 0);
      pid_t children[2];
      for (int i = 0; i < 2; ++i) {
        const int before_open = static_cast<int>(rng() % kLongestDelayBeforeOpen);
        Hold hold{.microseconds = static_cast<int>(rng() % kLongestHold)};
        if (long_hold && i == 0) hold = {.opened_fd = opened[1], .until_fd = answered[0]};
        children[i] = fork();
        ASSERT_GE(children[i], 0);
        if (children[i] == 0) {
          // Only this child's own ends stay open, so that a child that ends early closes
          // its pipe and never leaves the other waiting.
          close(start[1]);
          close(i == 0 ? opened[0] : opened[1]);
          close(i == 0 ? answered[1] : answered[0]);
          wait_on(start[0]);  // until the parent lets both go
          if (long_hold && i == 1) {
            wait_on(opened[0]);
          } else if (!long_hold) {
            pause_us(before_open);
          }
          const Process& p = processes[i];
          ChildResult& mine = shared_[i];
          mine.asked = now_us();
          mine.result =
              p.role == Role::kWriter ? write_stamp(p, trial, hold) : read_stamps(p, hold);
          mine.ended = now_us();
          if (long_hold && i == 1) (void)!write(answered[1], "a", 1);
          _exit(0);
        }
      }
      for (const int fd : {start[0], start[1], opened[0], opened[1], answered[0], answered[1]}) {
        close(fd);
      }
      for (int i = 0; i < 2; ++i) {
        int status = 0;
        ASSERT_EQ(waitpid(children[i], &status, 0), children[i]);
        ASSERT_TRUE(WIFEXITED(status));
      }
      if (shared_[0].asked < shared_[1].ended && shared_[1].asked < shared_[0].ended) ++met;
      for (int i = 0; i < 2; ++i) {
        const Process& p = processes[i];
        const int result = shared_[i].result;
        ASSERT_TRUE(result == 0 || result == kErrInUse)
            << (p.role == Role::kWriter ? "writer " : "reader ") << p.name << ": " << result;
        if (result == kErrInUse) ++refused;
        if (result == 0) ++done;
        if (p.role == Role::kWriter && result == 0) expected_[p.field] = trial;
      }
      for (int16_t field = 1; field <= kFields; ++field) {
        ASSERT_EQ(stamp_of(field), expected_[field]) << "field " << field;
      }
      EXPECT_FALSE(file_exists(table_ + ".db-journal"));
    }
    // The two did meet, saves got through, and a writer's long hold refused the other
    // writer.
    EXPECT_GT(met, kTrials / 2);
    EXPECT_GT(done, kTrials);
    if (processes[0].role == processes[1].role) {
      EXPECT_GT(refused, 0);
    }
  }

  ScratchDir dir_;
  // Each field's stamp as the last save reported done left it.
  int16_t expected_[kFields + 1] = {};
  std::string table_;
  std::string file_link_;
  std::string directory_link_;
  ChildResult* shared_ = static_cast<ChildResult*>(MAP_FAILED);
};

TEST_F(TwoProcessTest, TwoWritersThroughALinkToTheFileLoseNoSave) {
  run_trials({{Role::kWriter, table_, 1}, {Role::kWriter, file_link_, 2}});
}

TEST_F(TwoProcessTest, TwoWritersThroughALinkToTheDirectoryLoseNoSave) {
  run_trials({{Role::kWriter, through_directory_link(), 1}, {Role::kWriter, table_, 2}});
}

TEST_F(TwoProcessTest, AReaderBesideAWriterSeesOnlyWholeSaves) {
  run_trials({{Role::kWriter, file_link_, 1}, {Role::kReader, through_directory_link(), 0}});
  run_trials({{Role::kReader, table_, 0}, {Role::kWriter, through_directory_link(), 2}});
}

}  // namespace
