// The built krondal program in a real terminal, fed the key sequences of terminals other than
// the one TERM names, and a paste: nothing is taken apart into keys of its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/settings/settings_layout.h"
#include "app/testing/app_test_support.h"
#include "app/testing/krondal_pty_fixture.h"
#include "platform/testing/pty_harness.h"
#include "table/table.h"

namespace {

// The summary's question: YES and NO on row 4, at columns 48 + 22 and 48 + 26.
constexpr int kQuestionRow = 4;
constexpr int kYesColumn = 70;
constexpr int kNoColumn = 74;
constexpr int kPasteLength = 300;
constexpr int kEntryFirstRow = 20;  // the path entry's two rows
constexpr int kEntryRows = 2;
constexpr int kIdleLookMs = 700;  // how long an idle program is watched

bool highlighted(const TermCell& cell) { return cell.reverse || cell.background == 7; }

class KrondalKeysTest : public KrondalPtyFixture {
 protected:
  PtyOptions options(const char* term) const {
    PtyOptions options = program_options();
    options.term = term;
    return options;
  }
  std::string table_bytes() const { return file_contents(dir_ + "/tirveksu.db"); }
  // A first run typed through to the summary's question.
  void run_to_question(PtyTerminal& terminal, const char* term) {
    first_run_to_question(terminal, options(term));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(highlighted(terminal.cell(kQuestionRow, kYesColumn)));
  }
};

// At "Current Settings OK:", foreign Home and End move the bar as the menu key table says;
// unknown sequences and keys without a binding ring the bell. None of them answers the
// question, and the table stays as it was.
TEST_F(KrondalKeysTest, ForeignAndUnknownSequencesLeaveTheQuestionOpen) {
  const struct {
    const char* name;
    const char* bytes;
    int bar_column;
    bool bell;
  } kCases[] = {
      {"End as VT220, PuTTY and tmux send it", "\033[4~", kNoColumn, false},
      {"Home as they send it", "\033[1~", kYesColumn, false},
      {"End as rxvt sends it", "\033[8~", kNoColumn, false},
      {"an unknown sequence", "\033[99~", kNoColumn, true},
      {"the linux console's F1", "\033[[A", kNoColumn, true},
      {"Ctrl-Up in the older form", "\033O5A", kNoColumn, true},
      {"Home as xterm sends it", "\033OH", kYesColumn, false},
      {"a character a PC does not have", "\342\202\254", kYesColumn, true},
  };
  for (const char* term : {"xterm-256color", "linux"}) {
    SCOPED_TRACE(term);
    std::filesystem::remove(dir_ + "/tirveksu.db");  // a first run each time
    PtyTerminal terminal;
    run_to_question(terminal, term);
    terminal.wait_idle();
    const std::string before = table_bytes();  // none yet: a first run saves at its YES
    for (const auto& c : kCases) {
      const int bells = terminal.bells();
      terminal.send_bytes(c.bytes);
      const int other_column = c.bar_column == kYesColumn ? kNoColumn : kYesColumn;
      EXPECT_TRUE(terminal.wait_until([&](const PtyTerminal& t) {
        return highlighted(t.cell(kQuestionRow, c.bar_column)) &&
               !highlighted(t.cell(kQuestionRow, other_column)) && (!c.bell || t.bells() > bells);
      })) << c.name;
      EXPECT_EQ(terminal.bells(), bells + (c.bell ? 1 : 0)) << c.name;
      EXPECT_TRUE(terminal.screen_contains("Current Settings OK:")) << c.name;
      EXPECT_FALSE(terminal.exited()) << c.name;
    }
    EXPECT_EQ(table_bytes(), before);
    // The question is still being asked: Enter takes YES, where Home left the bar.
    terminal.press(TermKey::kEnter);
    ASSERT_TRUE(terminal.wait_exit());
    EXPECT_EQ(terminal.exit_code(), 0);
  }
}

// In the "Change Settings" menu, a foreign End moves the bar to the last item instead of
// running the highlighted screen.
TEST_F(KrondalKeysTest, AForeignEndInTheMenuMovesTheBar) {
  PtyTerminal terminal;
  run_to_question(terminal, "xterm-256color");
  terminal.type("n");
  ASSERT_TRUE(terminal.wait_for_text("Change Settings"));
  terminal.send_bytes("\033[4~");
  ASSERT_TRUE(terminal.wait_until([](const PtyTerminal& t) {
    return t.text(16, 20, 23) == " A. Change ALL Settings" && highlighted(t.cell(16, 21));
  })) << terminal.row_text(16);
  EXPECT_TRUE(terminal.screen_contains(" H. Help System"));
  EXPECT_FALSE(highlighted(terminal.cell(4, 21)));
  EXPECT_TRUE(terminal.send_signal(SIGTERM));
  EXPECT_TRUE(terminal.wait_exit());
}

// A paste longer than a path entry takes: the entry keeps what it can hold, the rest is
// refused with one bell, not one for each character.
TEST_F(KrondalKeysTest, APasteIntoAPathEntryRingsTheBellOnce) {
  PtyTerminal terminal;
  run_to_question(terminal, "xterm-256color");
  terminal.type("n");
  ASSERT_TRUE(terminal.wait_for_text("Change Settings"));
  terminal.type("1");
  ASSERT_TRUE(terminal.wait_for_text("TIRVEKMN Drive and Path: "));
  const int bells = terminal.bells();
  terminal.send_bytes(std::string(kPasteLength, 'X'));
  ASSERT_TRUE(terminal.wait_until([&](const PtyTerminal& t) { return t.bells() > bells; }));
  terminal.wait_idle();
  EXPECT_EQ(terminal.bells(), bells + 1);
  // What the entry took is what it echoed: as many as its cells hold, fewer than came.
  int kept = 0;
  for (int row = kEntryFirstRow; row < kEntryFirstRow + kEntryRows; ++row) {
    for (int column = 0; column < terminal.columns(); ++column) {
      if (terminal.cell(row, column).character == U'X') ++kept;
    }
  }
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, kPasteLength);
  terminal.press(TermKey::kEnter);
  accept_from_summary(terminal);
  if (HasFatalFailure()) return;
  TableHandle* settings = tOpen((dir_ + "/tirveksu").c_str());
  ASSERT_NE(settings, nullptr) << tErrno;
  char text[256] = {};
  tGetField(settings, kFieldPathTirvekmn, text);
  EXPECT_EQ(std::string(text), std::string(kept, 'X') + "\\");
  tClose(settings);
}

// Where a paste comes: the summary's question, the "Change Settings" menu, a path entry.
enum class Stage { kQuestion, kMenu, kEntry };

// A paste that would answer every screen if it were typed: letters that choose items and
// answers, blanks and line ends.
std::string answering_paste() {
  std::string text;
  while (text.size() < kPasteLength) text += "ho y\r";
  return text.substr(0, kPasteLength);
}

// A paste of 300 characters, bracketed or not (a terminal that does not bracket pastes), at
// the question, in the menu and in an entry: it answers nothing and leaves no screen. At the
// question and in the menu it is refused whole with one bell; an entry takes the printable
// characters of its first line, with one bell for the rest. The table stays as it was.
TEST_F(KrondalKeysTest, APasteNeverAnswersAScreenOrChangesTheTable) {
  const struct {
    Stage stage;
    bool bracketed;
  } kCases[] = {
      {Stage::kQuestion, true},  {Stage::kMenu, true},  {Stage::kEntry, true},
      {Stage::kQuestion, false}, {Stage::kMenu, false}, {Stage::kEntry, false},
  };
  // Each case in a directory of its own, all started at once: their title screens pass
  // together.
  std::vector<std::string> directories;
  std::vector<std::unique_ptr<PtyTerminal>> terminals;
  for (size_t i = 0; i < std::size(kCases); ++i) {
    directories.push_back(dir_ + "/paste" + std::to_string(i));
    std::filesystem::create_directory(directories.back());
    std::filesystem::copy_file(program_, directories.back() + "/krondal");
    // A table saved before: the paste meets the settings of a later run.
    const std::string first_run =
        "'" + directories.back() + "/krondal' --set --name 'Ann Smith' >/dev/null 2>&1";
    ASSERT_EQ(std::system(first_run.c_str()), 0);
    PtyOptions run = options("xterm-256color");
    run.argv = {directories.back() + "/krondal"};
    run.working_directory = directories.back();
    terminals.push_back(std::make_unique<PtyTerminal>());
    ASSERT_TRUE(terminals.back()->start(run));
  }
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const auto& c = kCases[i];
    SCOPED_TRACE(std::to_string(static_cast<int>(c.stage)) + (c.bracketed ? " bracketed" : ""));
    PtyTerminal& terminal = *terminals[i];
    const std::string table = directories[i] + "/tirveksu.db";
    ASSERT_TRUE(terminal.wait_for_text("Press any Key to Continue"));
    terminal.press(TermKey::kEnter);
    const char* stays = "Current Settings OK:";
    ASSERT_TRUE(terminal.wait_for_text(stays));
    if (c.stage != Stage::kQuestion) {
      terminal.type("n");
      ASSERT_TRUE(terminal.wait_for_text(stays = " 5. Path for TIRVEKHP"));
    }
    if (c.stage == Stage::kEntry) {
      terminal.type("1");
      ASSERT_TRUE(terminal.wait_for_text(stays = "TIRVEKMN Drive and Path: "));
    }
    terminal.wait_idle();
    EXPECT_TRUE(terminal.bracketed_paste());
    const std::string before = file_contents(table);
    ASSERT_FALSE(before.empty());
    const int bells = terminal.bells();
    if (c.bracketed) {
      terminal.paste(answering_paste());
    } else {
      terminal.send_bytes(answering_paste());
    }
    ASSERT_TRUE(terminal.wait_until([&](const PtyTerminal& t) { return t.bells() > bells; }));
    terminal.wait_idle();
    EXPECT_EQ(terminal.bells(), bells + 1);
    EXPECT_FALSE(terminal.exited());
    EXPECT_TRUE(terminal.screen_contains(stays));
    if (c.stage == Stage::kQuestion) {
      EXPECT_TRUE(highlighted(terminal.cell(kQuestionRow, kYesColumn)));
    }
    if (c.stage == Stage::kMenu) {
      EXPECT_TRUE(highlighted(terminal.cell(4, 21)));
    }
    if (c.stage == Stage::kEntry && c.bracketed) {
      // The entry took the paste's first line, and nothing after its line end.
      const std::string entry = terminal.row_text(kEntryFirstRow);
      EXPECT_NE(entry.find("Path: ho y"), std::string::npos) << entry;
      EXPECT_EQ(entry.find("ho yh"), std::string::npos) << entry;
    }
    EXPECT_EQ(file_contents(table), before);
    EXPECT_TRUE(terminal.send_signal(SIGTERM));
    ASSERT_TRUE(terminal.wait_exit());
    EXPECT_EQ(file_contents(table), before);
  }
}

// Waiting for a key, the program makes no system call at all: it is not woken while the
// question, the menu or an entry waits.
TEST_F(KrondalKeysTest, WaitingForAKeyWakesNothing) {
  PtyTerminal terminal;
  run_to_question(terminal, "xterm-256color");
  const auto wake_ups = [&] {
    std::ifstream status("/proc/" + std::to_string(terminal.pid()) + "/status");
    long total = 0;
    std::string line;
    while (std::getline(status, line)) {
      if (line.find("ctxt_switches:") != std::string::npos) {
        total += std::stol(line.substr(line.find(':') + 1));
      }
    }
    return total;
  };
  const auto expect_idle = [&](const char* where) {
    terminal.wait_idle();
    const long before = wake_ups();
    usleep(kIdleLookMs * 1000);
    EXPECT_EQ(wake_ups(), before) << where;
  };
  expect_idle("question");
  terminal.type("n");
  ASSERT_TRUE(terminal.wait_for_text(" 5. Path for TIRVEKHP"));
  expect_idle("menu");
  terminal.type("1");
  ASSERT_TRUE(terminal.wait_for_text("TIRVEKMN Drive and Path: "));
  expect_idle("entry");
  EXPECT_TRUE(terminal.send_signal(SIGTERM));
  EXPECT_TRUE(terminal.wait_exit());
}

}  // namespace
