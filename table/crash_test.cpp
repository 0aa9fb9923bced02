// A real writer process killed at random moments: after each kill the table must open and
// read, forwards and backwards, as exactly the last save the writer reported or the one
// it was making, never refusing a saved record.
//
// Half the trials kill the writer from outside after a random delay; the other half have
// it kill itself just before a random call to the file system, so that every point of a
// save is reached. The table is left as the kill left it, journal and all, for the next
// writer to open; each trial looks at a copy. The seed (KRONDAL_CRASH_SEED to replay one)
// is printed, and with it every trial's outcome counts.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "table/table.h"
#include "table/table_name.h"
#include "table/testing/crash_workload.h"
#include "table/testing/table_fixture.h"

namespace {

constexpr int kTrials = 400;
// Self-kills land within the first rounds of a writer: about ten file calls each.
constexpr int kMaxStopCall = 120;
// Outside kills wait for up to this many saves, then up to a few saves' time.
constexpr int kMaxSavesBeforeKill = 2;
constexpr double kDelayInSaves = 3;
constexpr std::chrono::microseconds kFirstSaveGuess{300};
constexpr int kTextBytes = kCrashTextSize + 1;

namespace fs = std::filesystem;

// A directory on a memory file system where there is one: a kill loses nothing the
// system has taken, so a disk would only make the syncs slow.
class CrashDir {
 public:
  CrashDir() {
    const fs::path base =
        access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "crashXXXXXX").string();
    path_ = mkdtemp(pattern.data()) != nullptr ? pattern : "";
  }
  ~CrashDir() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  CrashDir(const CrashDir&) = delete;
  CrashDir& operator=(const CrashDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A running writer and the rounds it has reported saved.
class Writer {
 public:
  Writer(const std::string& name, uint64_t seed, int32_t first_round, long stop_at_call) {
    int out[2];
    if (pipe(out) != 0) return;
    const std::string seed_text = std::to_string(seed), first = std::to_string(first_round),
                      stop = std::to_string(stop_at_call);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      execl(KRONDAL_CRASH_WRITER, KRONDAL_CRASH_WRITER, name.c_str(), seed_text.c_str(),
            first.c_str(), stop.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    ::close(out[1]);
    reports_ = out[0];
    last_saved_ = first_round - 1;
  }
  ~Writer() {
    if (pid_ > 0) finish();
    if (reports_ >= 0) ::close(reports_);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  bool started() const { return pid_ > 0; }

  // Takes in what the writer reports, waiting up to `wait` for it; false once the writer
  // has gone and everything is read.
  bool read_reports(std::chrono::milliseconds wait) {
    pollfd p{reports_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(wait.count())) <= 0) return true;
    char bytes[256];
    const ssize_t n = ::read(reports_, bytes, sizeof bytes);
    if (n <= 0) return false;
    for (ssize_t i = 0; i < n; ++i) {
      if (bytes[i] == '\n') {
        last_saved_ = std::atoi(line_.c_str());
        ++saves_;
        line_.clear();
      } else {
        line_ += bytes[i];
      }
    }
    return true;
  }

  void kill_now() { kill(pid_, SIGKILL); }

  // Waits for the writer to end and takes in all it reported; true when SIGKILL ended it.
  bool finish() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
    // Its end of the pipe is closed now: reading ends.
    while (read_reports(std::chrono::milliseconds(1000))) {
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

  int32_t last_saved() const { return last_saved_; }
  int saves() const { return saves_; }

 private:
  pid_t pid_ = -1;
  int reports_ = -1;
  std::string line_;
  int32_t last_saved_ = 0;
  int saves_ = 0;
};

// "3 records: 1/4 2/4 3/5": each record's number and the round that wrote it.
std::string describe(const std::vector<CrashRecord>& records) {
  std::string text = std::to_string(records.size()) + " records:";
  char one[32];
  for (const CrashRecord& r : records) {
    std::snprintf(one, sizeof one, " %d/%d", r.number, r.round);
    text.append(one);
  }
  return text;
}

struct ReadBack {
  bool opened = false;
  int16_t open_error = 0;
  std::vector<CrashRecord> forward, backward;
  std::string fault;  // what went wrong while reading, if anything
};

bool read_record(TableHandle* t, CrashRecord* record, std::string* fault) {
  double number = 0;
  int16_t round = 0;
  char text[kTextBytes];
  if (tGetNum(t, kFieldNumber, &number) != 1 || tGetShort(t, kFieldRound, &round) != 1 ||
      tGetField(t, kFieldText, text) != 1) {
    *fault = "a blank or unreadable field in record " + std::to_string(tRecNo(t));
    return false;
  }
  *record = {static_cast<int32_t>(number), round};
  if (number != record->number || text != crash_text(record->number, round)) {
    *fault = "record " + std::to_string(tRecNo(t)) + " mixes values: number " +
             std::to_string(number) + ", round " + std::to_string(round) + ", text \"" + text +
             "\"";
    return false;
  }
  return true;
}

// Opens the table and reads it from the first record on and from the last record back.
ReadBack read_both_ways(const std::string& name) {
  ReadBack read;
  TableHandle* t = tOpen(name.c_str());
  read.open_error = tErrno;
  if (t == nullptr) return read;
  read.opened = true;
  const int32_t count = tRecCount(t);
  CrashRecord record{};
  if (count > 0) {
    for (int32_t n = 1; read.fault.empty(); ++n) {
      if (!read_record(t, &record, &read.fault)) break;
      read.forward.push_back(record);
      if (tNext(t) == -1) {
        if (tErrno != 17 || n != count) read.fault = "tNext stopped with " + std::to_string(tErrno);
        break;
      }
    }
    if (read.fault.empty() && tSeek(t, 0, 2) != count) read.fault = "tSeek to the last failed";
    for (int32_t n = count; read.fault.empty(); --n) {
      if (!read_record(t, &record, &read.fault)) break;
      read.backward.insert(read.backward.begin(), record);
      if (tPrev(t) == -1) {
        if (tErrno != 16 || n != 1) read.fault = "tPrev stopped with " + std::to_string(tErrno);
        break;
      }
    }
  }
  if (tClose(t) != 0 && read.fault.empty()) read.fault = "tClose failed";
  return read;
}

bool copy_file(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::remove(to, error);
  if (!fs::exists(from)) return true;
  return fs::copy_file(from, to, error);
}

// Gives the file `from` the second name `to` (a hard link: the same file).
bool link_file(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::remove(to, error);
  fs::create_hard_link(from, to, error);
  return !error;
}

uint64_t crash_seed() {
  if (const char* given = std::getenv("KRONDAL_CRASH_SEED"))
    return std::strtoull(given, nullptr, 10);
  return std::random_device{}();
}

// What one trial found.
enum Outcome { kLastSave, kSaveInProgress, kDifferent, kRefused, kOutcomes };

struct Trial {
  Outcome outcome;
  int32_t state;        // the round the table was found in (kLastSave, kSaveInProgress)
  std::string details;  // what was wrong
};

// Checks the copy `check` of the table after the writer that last reported round `last`.
Trial check_table(const std::string& check, uint64_t seed, int32_t last) {
  const std::string file = check + kTableFileSuffix, journal = file + kJournalSuffix;
  const std::vector<uint8_t> table_before = file_bytes(file), journal_before = file_bytes(journal);
  if (tExists(check.c_str()) != 1) {
    return {kRefused, 0, "tExists refused the table with " + std::to_string(tErrno)};
  }
  if (file_bytes(file) != table_before || file_bytes(journal) != journal_before) {
    return {kDifferent, 0, "tExists changed the table or its journal"};
  }
  const ReadBack read = read_both_ways(check);
  if (!read.opened)
    return {kRefused, 0, "tOpen refused the table with " + std::to_string(read.open_error)};
  if (!read.fault.empty()) return {kDifferent, 0, read.fault};
  if (fs::exists(journal)) return {kDifferent, 0, "a journal outlived tOpen and tClose"};
  if (read.forward != read.backward) {
    return {kDifferent, 0,
            "forwards " + describe(read.forward) + "\nbackwards " + describe(read.backward)};
  }
  if (read.forward == crash_state(seed, last)) return {kLastSave, last, ""};
  if (read.forward == crash_state(seed, last + 1)) return {kSaveInProgress, last + 1, ""};
  return {kDifferent, 0,
          "neither round " + std::to_string(last) + " nor " + std::to_string(last + 1) + ": " +
              describe(read.forward) + "\nround " + std::to_string(last) + ": " +
              describe(crash_state(seed, last)) + "\nround " + std::to_string(last + 1) + ": " +
              describe(crash_state(seed, last + 1))};
}

TEST(CrashTest, AKilledWriterLeavesExactlyTheLastSaveOrTheOneInProgress) {
  CrashDir dir;
  ASSERT_FALSE(dir.path().empty());
  ASSERT_EQ(0, mkdir((dir.path() + "/check").c_str(), 0700));
  const std::string name = dir.path() + "/crash", check = dir.path() + "/check/crash";
  const std::string file = name + kTableFileSuffix, check_file = check + kTableFileSuffix;
  const uint64_t seed = crash_seed();
  std::printf("crash test seed %llu (KRONDAL_CRASH_SEED=%llu replays it)\n",
              static_cast<unsigned long long>(seed), static_cast<unsigned long long>(seed));
  std::mt19937_64 random(seed);
  ASSERT_TRUE(create_crash_table(name.c_str()));

  int32_t state = 0;  // the round the table was in at the last check
  int counts[kOutcomes] = {}, journals_left = 0, saves = 0;
  std::vector<std::string> faults;
  std::chrono::microseconds save_time = kFirstSaveGuess;
  for (int trial = 0; trial < kTrials; ++trial) {
    const bool outside = trial % 2 == 0;
    const long stop_at = outside ? 0 : 1 + static_cast<long>(random() % kMaxStopCall);
    const auto started = std::chrono::steady_clock::now();
    Writer writer(name, seed, state + 1, stop_at);
    ASSERT_TRUE(writer.started());
    if (outside) {
      const int wanted = static_cast<int>(random() % (kMaxSavesBeforeKill + 1));
      while (writer.saves() < wanted && writer.read_reports(std::chrono::milliseconds(1000))) {
      }
      std::uniform_real_distribution<double> delay(0, kDelayInSaves);
      std::this_thread::sleep_for(delay(random) * save_time);
      writer.kill_now();
    }
    const bool killed = writer.finish();
    if (writer.saves() > 0) {
      save_time = std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::steady_clock::now() - started) /
                  (writer.saves() + 1);
    }
    saves += writer.saves();

    // The check reads the table through a second name of the same file (a journal is tied
    // to its file, so a copy of the table would refuse it) with a copy of the journal
    // beside it: the journal beside the table's first name stays as the kill left it, for
    // the next writer to put back again over what the check put back.
    if (fs::exists(file + kJournalSuffix)) ++journals_left;
    ASSERT_TRUE(link_file(file, check_file));
    ASSERT_TRUE(copy_file(file + kJournalSuffix, check_file + kJournalSuffix));
    Trial found = check_table(check, seed, writer.last_saved());
    if (!killed && found.outcome != kDifferent) {
      found = {kRefused, 0, "the writer stopped by itself (its message is above)"};
    }
    ++counts[found.outcome];
    if (found.outcome == kLastSave || found.outcome == kSaveInProgress) {
      state = found.state;
      continue;
    }
    faults.push_back("trial " + std::to_string(trial) +
                     (outside ? " (killed from outside)"
                              : " (stopped before file call " + std::to_string(stop_at) + ")") +
                     ": " + found.details);
    // Start again from an empty table.
    std::error_code ignored;
    fs::remove(file + kJournalSuffix, ignored);
    ASSERT_TRUE(create_crash_table(name.c_str()));
    state = 0;
  }
  std::printf(
      "crash test: %d trials (%d saves reported); the table read as the last reported save %d "
      "times and as the save in progress %d times, a journal was left %d times; %d silent "
      "differences, %d refusals\n",
      kTrials, saves, counts[kLastSave], counts[kSaveInProgress], journals_left, counts[kDifferent],
      counts[kRefused]);
  for (size_t i = 0; i < faults.size() && i < 5; ++i) ADD_FAILURE() << faults[i];
  EXPECT_EQ(0, counts[kDifferent]) << "seed " << seed;
  EXPECT_EQ(0, counts[kRefused]) << "seed " << seed;
}

}  // namespace
