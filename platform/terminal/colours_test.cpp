/*
 * Checks how attributes look at each colour depth, that different colour combinations never share
 * a pair number, which depth a terminal gets and which values refuse colours. The tests call the
 * functions directly with made-up terminal sizes, so no terminal is needed.
 */
#include "platform/terminal/colours.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(ColoursTest, AttributesAtEachDepth) {
  // In 0x1E the foreground 6 becomes 3, to which intensity adds 8 at depth 16, giving 11; the
  // background 1 becomes 4.
  const struct {
    uint8_t attribute;
    int depth;
    int foreground;
    int background;
    bool bold;
    bool reverse;
    bool underline;
  } kCases[] = {
      // Light grey on black and black on light grey.
      {0x07, kSixteenColours, kTerminalWhite, kTerminalBlack, false, false, false},
      {0x70, kSixteenColours, kTerminalBlack, kTerminalWhite, false, false, false},
      {0x07, kEightColours, 7, 0, false, false, false},
      {0x70, kEightColours, 0, 7, false, false, false},
      // PC blue (1) is the terminal's 4, PC brown (6) its yellow (3), cyan 3 -> 6, red 4 -> 1.
      {0x16, kSixteenColours, 3, 4, false, false, false},
      {0x43, kEightColours, 6, 1, false, false, false},
      // Intensity: a bright colour with 16, bold with 8.
      {0x0F, kSixteenColours, 15, 0, false, false, false},
      {0x1E, kSixteenColours, 11, 4, false, false, false},
      {0x0F, kEightColours, 7, 0, true, false, false},
      // The blink bit is not shown.
      {0x87, kSixteenColours, 7, 0, false, false, false},
      // Without colours: reverse for a background, bold for intensity, underline for 1.
      {0x07, kNoColours, -1, -1, false, false, false},
      {0x70, kNoColours, -1, -1, false, true, false},
      {0x1F, kNoColours, -1, -1, true, true, false},
      {0x0F, kNoColours, -1, -1, true, false, false},
      {0x01, kNoColours, -1, -1, false, false, true},
      {0x09, kNoColours, -1, -1, true, false, true},
  };
  for (const auto& c : kCases) {
    // The pair is not compared here, so first_pair keeps its default.
    const CellStyle style = cell_style(c.attribute, c.depth);
    const std::string what = std::to_string(c.attribute) + " at " + std::to_string(c.depth);
    EXPECT_EQ(style.foreground, c.foreground) << what;
    EXPECT_EQ(style.background, c.background) << what;
    EXPECT_EQ(style.bold, c.bold) << what;
    EXPECT_EQ(style.reverse, c.reverse) << what;
    EXPECT_EQ(style.underline, c.underline) << what;
  }
}

TEST(ColoursTest, EachColourCombinationHasItsOwnPair) {
  const struct {
    int depth;
    int pairs;  // the terminal's
    int light_grey_on_black;
  } kCases[] = {
      {kEightColours, 64, 0},  // no pair to spare: the terminal's own pair 0
      {kEightColours, 256, 1},
      {kSixteenColours, 65536, 1},
  };
  for (const auto& c : kCases) {
    const int depth = c.depth;
    // Depth 8 uses 64 pairs: a terminal with just 64 has none to spare and starts at 0, one with
    // 256 starts at 1.
    const int first = first_colour_pair(depth, c.pairs);
    EXPECT_EQ(cell_style(0x07, depth, first).pair, c.light_grey_on_black) << c.pairs;
    std::set<std::pair<int, int>> combinations;
    std::set<int> pairs;
    // Stops at 127 because the blink bit, 128, changes no colour and would only repeat the same
    // cells.
    for (int attribute = 0; attribute < 128; ++attribute) {
      const CellStyle style = cell_style(static_cast<uint8_t>(attribute), depth, first);
      EXPECT_GE(style.pair, 0);
      EXPECT_LT(style.pair, c.pairs);
      // Only a combination not seen before must bring a new pair. At depth 8 an intense foreground
      // has the same colour number as the plain one and differs in bold, so two attributes rightly
      // share a pair there.
      if (combinations.insert({style.foreground, style.background}).second) {
        EXPECT_TRUE(pairs.insert(style.pair).second) << attribute << " at " << depth;
      }
    }
  }
}

TEST(ColoursTest, DepthFollowsColoursAndPairs) {
  // More than sixteen colours are used as sixteen.
  EXPECT_EQ(colour_depth(256, 65536), kSixteenColours);
  EXPECT_EQ(colour_depth(16, 256), kSixteenColours);
  EXPECT_EQ(colour_depth(8, 64), kEightColours);
  EXPECT_EQ(colour_depth(256, 64), kEightColours);  // too few pairs for 16
  // Eight colours need 64 pairs, so 32 leave the terminal without colours.
  EXPECT_EQ(colour_depth(8, 32), kNoColours);
  EXPECT_EQ(colour_depth(0, 0), kNoColours);
}

TEST(ColoursTest, NoColourIsRefusedByAnyValueButTheEmptyOne) {
  EXPECT_FALSE(no_colour_requested(nullptr));
  EXPECT_FALSE(no_colour_requested(""));
  EXPECT_TRUE(no_colour_requested("1"));
  // The value itself is not read, so even 0 refuses colours.
  EXPECT_TRUE(no_colour_requested("0"));
  EXPECT_TRUE(no_colour_requested(" "));
}

}  // namespace
