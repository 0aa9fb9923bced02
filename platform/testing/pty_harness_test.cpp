// The harness's reading of the emulator's screen.
#include "platform/testing/pty_harness.h"

#include <gtest/gtest.h>

namespace {

// find_text counts columns in cells (a box character is one), searches on from a place, and
// finds nothing after a text that is not there.
TEST(PtyTerminalTest, FindTextCountsCellsAndSearchesOnFromAPlace) {
  PtyTerminal terminal;
  PtyOptions options;
  options.argv = {"printf", "\\342\\225\\224 QZ path QZ\\nlabel: YES NO\\n"};
  ASSERT_TRUE(terminal.start(options));
  ASSERT_TRUE(terminal.wait_for_text("label: YES NO"));
  const int first = terminal.find_text("QZ");
  EXPECT_EQ(first, 2);
  EXPECT_EQ(terminal.find_text("QZ", first + 1), 10);
  EXPECT_EQ(terminal.find_text("\342\225\224 QZ"), 0);
  EXPECT_EQ(terminal.find_text("YES", terminal.find_text("label:")), 1000 + 7);
  EXPECT_EQ(terminal.find_text("YES", terminal.find_text("missing")), -1);
  EXPECT_EQ(terminal.find_text("QZ", 1000), -1);
}

}  // namespace
