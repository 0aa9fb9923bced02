// A later run (a good settings table beside the program) with a fault at one call of the
// engine's file seam: the run ends with the File Error report (or, where the engine rides
// the fault out, as a later run ends) and leaves the directory as it was, byte for byte. A
// transient failure is never taken for a missing or damaged table: the settings are never
// replaced, not even with a copy kept.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <regex>
#include <string>

#include "app/testing/app_test_support.h"
#include "table/testing/table_fixture.h"

namespace {

class LaterStartFaultTest : public AppTest {
 public:
  // Says on standard error, where it breaks the report's pattern, when the run in this
  // process showed the first run's name entry: at its normal end, or at the exit of a report.
  static void tell_if_first_run() {
    if (running_ != nullptr && running_->index_of_screen_with(1, 2, "USER'S NAME/COMPANY") >= 0) {
      std::fputs("the first run's name entry was shown\n", stderr);
    }
  }
  static LaterStartFaultTest* running_;
};

LaterStartFaultTest* LaterStartFaultTest::running_ = nullptr;

TEST_F(LaterStartFaultTest, AFaultAtAnyFileCallEndsInTheFileErrorOrPassesAndChangesNothing) {
  make_settings_table(SettingsValues{});
  const std::map<std::string, std::string> before = directory_files(dir_);
  // Keys that take a later run to YES at once ('e' chooses YES); a run that wrongly became
  // a first run would get its name from them and end in YES, replacing the table.
  const auto script = [this] {
    type("Zed");
    press("Enter");
    accept();
  };

  // The calls of each operation in a run without a fault.
  int calls[kFileOpCount] = {};
  {
    FaultyIo io;
    script();
    ASSERT_EQ(run(), 0);
    for (int op = 0; op < kFileOpCount; ++op) calls[op] = io.calls(FaultyIo::Op(op));
    restart();
  }
  ASSERT_TRUE(directory_files(dir_) == before);
  ASSERT_GT(calls[static_cast<int>(FaultyIo::kRead)], 0);

  const std::regex kReport(
      "File Error: ([0-9]+) in KRONDAL line [0-9]+\\.Please reinstall TIRVEK from original "
      "disk\\.\nKRONDAL: [^\n]+\n");
  // A failed call of each kind; a read or write that fails moves half its bytes first, and
  // a sticky failure (a disk gone bad) fails every later call of the operation too.
  const struct {
    int error;
    bool sticky;
  } kFaults[] = {{EIO, false}, {ENOSPC, false}, {EINTR, false}, {ENOMEM, false}, {EIO, true}};
  for (int op = 0; op < kFileOpCount; ++op) {
    for (int nth = 1; nth <= calls[op]; ++nth) {
      for (const auto& fault : kFaults) {
        SCOPED_TRACE(std::string(kFileOpNames[op]) + " #" + std::to_string(nth) + ", " +
                     std::strerror(fault.error) + (fault.sticky ? ", sticky" : ""));
        const ChildEnd end = run_in_child([&] {
          FaultyIo io;
          io.fail(FaultyIo::Op(op), nth, fault.sticky, fault.error);
          script();
          running_ = this;
          std::atexit(tell_if_first_run);
          const int status = run();
          tell_if_first_run();
          return status;
        });
        std::smatch match;
        if (end.status != 0 || !end.errors.empty()) {
          ASSERT_TRUE(std::regex_match(end.errors, match, kReport)) << end.errors;
          EXPECT_EQ(end.status, std::stoi(match[1].str())) << end.errors;
        }
        const std::map<std::string, std::string> after = directory_files(dir_);
        EXPECT_TRUE(after == before)
            << end.errors << listing(before) << " became " << listing(after);
      }
    }
  }
}

}  // namespace
