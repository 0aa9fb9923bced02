// Runs KRONDAL in-process over the scripted backend, in a temporary directory of its own,
// and reads back the screens it showed and the settings record it left.
#ifndef KRONDAL_APP_TESTING_APP_TEST_SUPPORT_H_
#define KRONDAL_APP_TESTING_APP_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/settings/settings_layout.h"
#include "platform/testing/scripted_backend.h"

// The settings record as read back through the engine: texts for the A fields and
// numbers for the S fields (by field number; -32768 for a field without a value).
struct SettingsRecord {
  std::string text[kSettingsFieldCount + 1];
  int16_t number[kSettingsFieldCount + 1] = {};
};

// The values a test puts into a settings table before a run.
struct SettingsValues {
  int16_t help = 1, error_checking = 1, memory_loading = 0, adapter = 0, mouse = 0;
  int16_t verpix = 1, horpix = 1, wverpix = 1, whorpix = 1;
  int16_t ramdisk = 0;
  std::string ramdisk_path = "D:\\";
  std::string paths[5] = {"C:\\WP\\", "C:\\WP\\", "C:\\WP\\", "C:\\WP\\", "C:\\WP\\"};
};

// A scripted backend that also catches the screen at the first clock reading (the title
// screen's wait) and the clock when the first key is asked for.
class RecordingBackend : public ScriptedBackend {
 public:
  void update_ticks(PcMachine& pc) override;
  void poll_keys(PcMachine& pc, bool wait) override;

  std::optional<Snapshot> first_tick_screen;
  std::optional<uint32_t> ticks_at_first_tick;
  std::optional<uint32_t> ticks_at_first_key;
};

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A fresh machine (colour, mode 3, no mouse driver) and a fresh script, for the next run.
  void restart();
  RecordingBackend& backend() { return *backend_; }

  // Runs krondal_main with argv[0] = "<dir>/krondal" and the given arguments.
  int run(const std::vector<std::string>& arguments = {});
  // Runs it from inside the directory with argv[0] = "krondal" (started through PATH).
  int run_without_directory();

  // Keys for the program, in order.
  void type(const std::string& text) { backend_->push_text(text); }
  void press(const std::string& name) { backend_->push_named(name); }
  void press_key(uint8_t character, uint8_t scan_code) { backend_->push_key(character, scan_code); }
  // Each word one key: a single character is typed, a longer word names a key
  // ("Enter", "Down", ...); "keypad1" is the 1 of the numeric keypad, "Alt-h" Alt with H.
  void press_keys(const std::vector<std::string>& words);
  // The name entry of a first run: "Bob" and Enter.
  void enter_name() {
    type("Bob");
    press("Enter");
  }
  // Any key at the summary, then Enter on YES.
  void accept() {
    press("Enter");
    press("Enter");
  }
  // Any key at the summary, then NO: the "Change Settings" menu comes next.
  void decline() {
    press("Enter");
    type("n");
  }

  // The first screen, in the order shown, with `text` at (row, column); fails the test
  // and gives a blank screen when there is none.
  const Snapshot& first_screen_with(int row, int column, const std::string& text);
  // The index of that screen among all snapshots, or -1.
  int index_of_screen_with(int row, int column, const std::string& text, int from = 0) const;
  const std::vector<Snapshot>& screens() const { return backend_->snapshots(); }

  // A settings table with one record of `values` (and name "Bob") in the directory.
  void make_settings_table(const SettingsValues& values);
  // The record of the settings table in the directory (or in `directory`), read through
  // the engine.
  SettingsRecord read_record(const std::string& directory = "");
  std::string table_name() const { return dir_ + "/tirveksu"; }
  std::string db_file() const { return dir_ + "/tirveksu.db"; }

  std::unique_ptr<RecordingBackend> backend_;
  std::string dir_;
  std::string program_;
  std::string old_cwd_;

 private:
  Snapshot blank_{};
};

// A stream in memory for a command's standard output or error, and what was written to it.
class CapturedStream {
 public:
  CapturedStream();
  ~CapturedStream();
  CapturedStream(const CapturedStream&) = delete;
  CapturedStream& operator=(const CapturedStream&) = delete;
  std::FILE* stream() { return stream_; }
  std::string text();

 private:
  char* buffer_ = nullptr;
  size_t size_ = 0;
  std::FILE* stream_;
};

// The reports end the program without taking its windows down, by design; a process
// that is to end that way calls this first so that the leak checker of a sanitizer
// build does not turn those windows into a failure of its own.
void ignore_leaks_from_here_on();

// How a child process ended: its exit status (-1 when a signal ended it) and what it wrote
// on standard error.
struct ChildEnd {
  int status;
  std::string errors;
};
// Runs `body` in a child process of its own, which exits with body's result; the reports
// end a child from inside, as they end the program. The leak checker is off in the child.
ChildEnd run_in_child(const std::function<int()>& body);

// From now on no write of this process may reach past a file's first kilobyte (a full
// disk, as the engine meets it: a short write, no signal).
void cut_writes_short();

// `text` filled with spaces to `width` characters (77: a screen's interior row), or cut
// there.
std::string padded(std::string text, size_t width = 77);

// A file's bytes ("" when it cannot be read).
std::string file_contents(const std::string& path);
// Every file of `directory` by name with its bytes ("(a directory)" for a directory), but a
// copy of the program ("krondal").
std::map<std::string, std::string> directory_files(const std::string& directory);
// The names and sizes of such files, for a failure message.
std::string listing(const std::map<std::string, std::string>& files);

// Every cell from (row, column) for `length` cells has attribute `attribute`.
::testing::AssertionResult has_attribute(const Snapshot& screen, int row, int column, int length,
                                         uint8_t attribute);

#endif  // KRONDAL_APP_TESTING_APP_TEST_SUPPORT_H_
