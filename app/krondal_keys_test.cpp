// The built krondal program in a real terminal, fed the key sequences of terminals other than
// the one TERM names, and a paste: nothing is taken apart into keys of its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/krondal_pty_fixture.h"
#include "app/settings_layout.h"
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

bool highlighted(const TermCell& cell) { return cell.reverse || cell.background == 7; }

class KrondalKeysTest : public KrondalPtyFixture {
 protected:
  PtyOptions options(const char* term) const {
    PtyOptions options = program_options();
    options.term = term;
    return options;
  }
  std::string table_bytes() const {
    std::ifstream in(dir_ + "/tirveksu.db", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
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

}  // namespace
