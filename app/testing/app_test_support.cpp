/*
 * Gives each test a temporary directory and a scripted machine, and calls the program's entry
 * point inside the test process. A test queues its keys, runs the program, then looks at the
 * snapshots the backend collected or reopens the table through the engine. Keys and snapshots
 * belong to the current backend, so a further run needs restart first. Runs that end their
 * process, or that change its limits, belong in a forked child, whose status and error text come
 * back to the test.
 */
#include "app/testing/app_test_support.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__, while Clang answers through __has_feature. That second test is
// nested because a preprocessor without __has_feature could not parse the call.
#define KRONDAL_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KRONDAL_LEAK_CHECKER 1
#endif
#endif
#ifdef KRONDAL_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

#include "app/settings/settings_layout.h"
#include "app/start/krondal.h"
#include "platform/pc.h"
#include "table/table.h"

void RecordingBackend::update_ticks(PcMachine& pc) {
  if (!first_tick_screen) {
    // Taken before the base class acts, so screen and clock are those the program had when it
    // first read the time.
    first_tick_screen = take_snapshot(pc);
    ticks_at_first_tick = pc.ticks;
  }
  ScriptedBackend::update_ticks(pc);
}

void RecordingBackend::poll_keys(PcMachine& pc, bool wait) {
  // Only a poll that waits counts as asking for a key; a mere look at the keyboard leaves the
  // value unset.
  if (wait && !ticks_at_first_key) ticks_at_first_key = pc.ticks;
  ScriptedBackend::poll_keys(pc, wait);
}

void AppTest::SetUp() {
  char pattern[] = "/tmp/krondal_XXXXXX";
  // mkdtemp writes the final name over the X characters, so the pattern must be a writable array.
  ASSERT_NE(mkdtemp(pattern), nullptr);
  dir_ = pattern;
  program_ = dir_ + "/krondal";
  old_cwd_ = std::filesystem::current_path().string();
  restart();
}

void AppTest::restart() {
  // The assignment destroys the previous backend, which ends any reference into its snapshots.
  // pc_reset must follow so that the machine gets the new one.
  backend_ = std::make_unique<RecordingBackend>();
  pc_reset(backend_.get());
}

void AppTest::TearDown() {
  // Leaves the temporary directory before it is deleted, so that the next test starts from a
  // directory that exists.
  std::filesystem::current_path(old_cwd_);
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

int AppTest::run(const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {program_};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return krondal_main(static_cast<int>(words.size()), argv.data());
}

int AppTest::run_without_directory() {
  std::filesystem::current_path(dir_);
  std::string word = "krondal";
  char* argv[] = {word.data(), nullptr};
  const int status = krondal_main(1, argv);
  std::filesystem::current_path(old_cwd_);
  return status;
}

void AppTest::press_keys(const std::vector<std::string>& words) {
  for (const std::string& word : words) {
    if (word == "keypad1") {
      // The character is the same as for the 1 of the top row; only scan code 79 tells the
      // keypad's key apart.
      press_key('1', 79);
    } else if (word == "Alt-h") {
      // A PC keyboard reports Alt with a letter as character 0 and the letter's scan code, 35 for
      // H.
      press_key(0, 35);
    } else if (word.size() == 1) {
      type(word);
    } else {
      press(word);
    }
  }
}

int AppTest::index_of_screen_with(int row, int column, const std::string& text, int from) const {
  const auto& all = backend_->snapshots();
  for (int i = from; i < static_cast<int>(all.size()); ++i) {
    if (all[i].text(row, column, static_cast<int>(text.size())) == text) return i;
  }
  return -1;
}

const Snapshot& AppTest::first_screen_with(int row, int column, const std::string& text) {
  const int index = index_of_screen_with(row, column, text);
  if (index < 0) {
    // ADD_FAILURE marks the test as failed but does not leave the function, so a blank screen is
    // returned for the caller to go on with.
    ADD_FAILURE() << "no screen shows \"" << text << "\" at row " << row << ", column " << column;
    return blank_;
  }
  return backend_->snapshots()[index];
}

void AppTest::make_settings_table(const SettingsValues& values) {
  TableHandle* table = tCreate(table_name().c_str(), kSettingsFieldCount, kSettingsFieldNames,
                               kSettingsFieldTypes, 0);
  // A failed ASSERT returns from this helper only; the calling test carries on.
  ASSERT_NE(table, nullptr) << tErrno;
  ASSERT_EQ(tAppend(table), 1);
  tPutField(table, kFieldProgramType, "Single User");
  tPutField(table, kFieldUserName, "Bob");
  tPutShort(table, kFieldHelpSystem, values.help);
  tPutShort(table, kFieldErrorChecking, values.error_checking);
  tPutShort(table, kFieldMemoryLoading, values.memory_loading);
  tPutShort(table, kFieldAdapter, values.adapter);
  tPutShort(table, kFieldMouse, values.mouse);
  tPutShort(table, kFieldMouseVerpix, values.verpix);
  tPutShort(table, kFieldMouseHorpix, values.horpix);
  tPutShort(table, kFieldMouseWverpix, values.wverpix);
  tPutShort(table, kFieldMouseWhorpix, values.whorpix);
  tPutShort(table, kFieldRamdisk, values.ramdisk);
  tPutField(table, kFieldRamdiskPath, values.ramdisk_path.c_str());
  for (int i = 0; i < 5; ++i) {
    // Relies on the five path fields having consecutive numbers, in the order of values.paths.
    tPutField(table, static_cast<int16_t>(kFieldPathTirvekmn + i), values.paths[i].c_str());
  }
  ASSERT_EQ(tClose(table), 0);
}

SettingsRecord AppTest::read_record(const std::string& directory) {
  SettingsRecord record;
  // Opened from inside its directory, so that a directory of any depth can be read.
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(directory.empty() ? dir_ : directory);
  TableHandle* table = tOpen(kSettingsTableBaseName);
  // Restored before the result is checked, so the early return cannot leave the process in the
  // other directory.
  std::filesystem::current_path(cwd);
  EXPECT_NE(table, nullptr) << "tErrno " << tErrno;
  if (table == nullptr) return record;
  EXPECT_EQ(tRecCount(table), 1);
  for (int16_t field = 1; field <= kSettingsFieldCount; ++field) {
    // Field numbers start at 1, the array of types at 0.
    if (kSettingsFieldTypes[field - 1][0] == 'A') {
      char buffer[256] = {};
      tGetField(table, field, buffer);
      record.text[field] = buffer;
    } else {
      int16_t value = -32768;
      tGetShort(table, field, &value);
      record.number[field] = value;
    }
  }
  tClose(table);
  return record;
}

ChildEnd run_in_child(const std::function<int()>& body) {
  // Output still buffered at the fork would exist in both processes and could be written twice.
  std::fflush(nullptr);
  // The -1 stays when the pipe or the fork fails, as well as when a signal ends the child.
  ChildEnd end{-1, ""};
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return end;
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipe_ends[1], 2);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    ignore_leaks_from_here_on();
    // _exit skips the exit handlers and stream buffers the child inherited from the test process.
    _exit(body());
  }
  // While the parent held a write end, the read below would never meet the end of the pipe.
  // Reading comes before waitpid because a child that filled the pipe would block and never exit.
  close(pipe_ends[1]);
  char buffer[512];
  for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
    end.errors.append(buffer, n);
  close(pipe_ends[0]);
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    end.status = WEXITSTATUS(status);
  }
  return end;
}

std::string padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string file_contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::map<std::string, std::string> directory_files(const std::string& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name == "krondal") continue;
    files[name] = entry.is_directory() ? "(a directory)" : file_contents(entry.path().string());
  }
  return files;
}

std::string listing(const std::map<std::string, std::string>& files) {
  std::string text;
  for (const auto& [name, bytes] : files) {
    // Gives for example "{a (5 bytes), b (0 bytes)}". A directory counts as 13 bytes, the length
    // of its "(a directory)" entry.
    text += (text.empty() ? "" : ", ") + name + " (" + std::to_string(bytes.size()) + " bytes)";
  }
  return "{" + text + "}";
}

::testing::AssertionResult has_attribute(const Snapshot& screen, int row, int column, int length,
                                         uint8_t attribute) {
  for (int i = column; i < column + length; ++i) {
    if (screen.attribute(row, i) != attribute) {
      return ::testing::AssertionFailure() << "cell (" << row << ", " << i << ") has attribute "
                                           << static_cast<int>(screen.attribute(row, i)) << ", not "
                                           << static_cast<int>(attribute);
    }
  }
  return ::testing::AssertionSuccess();
}

// The stream keeps the addresses of buffer_ and size_ and updates them itself. They must stay
// declared before stream_, or their initial values would overwrite what open_memstream stored.
CapturedStream::CapturedStream() : stream_(open_memstream(&buffer_, &size_)) {}

CapturedStream::~CapturedStream() {
  std::fclose(stream_);
  // The buffer belongs to the caller of open_memstream and may be freed only once the stream is
  // closed.
  std::free(buffer_);
}

std::string CapturedStream::text() {
  // buffer_ and size_ are up to date only after a flush.
  std::fflush(stream_);
  return std::string(buffer_, size_);
}

void cut_writes_short() {
  // By default SIGXFSZ kills the process at the limit; ignored, it lets the write come back short
  // or failed.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = {};
  // Lowering the hard limit too means an ordinary process cannot raise it again, so the call suits
  // a child process.
  limit.rlim_cur = limit.rlim_max = 1024;
  setrlimit(RLIMIT_FSIZE, &limit);
}

void ignore_leaks_from_here_on() {
#ifdef KRONDAL_LEAK_CHECKER
  __lsan_disable();
#endif
}
