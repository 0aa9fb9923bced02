/*
 * Compares whole notices, positions and text together, for windows just too small, narrow, low and
 * empty, then checks the line widths over a range of columns.
 */
#include "platform/terminal/size_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Carries the values of a NoticeLine together with the equality that EXPECT_EQ needs to compare
// vectors.
struct Line {
  int row;
  int column;
  std::string text;
  bool operator==(const Line& other) const {
    return row == other.row && column == other.column && text == other.text;
  }
};

std::vector<Line> lines_of(int rows, int columns) {
  std::vector<Line> lines;
  for (const NoticeLine& line : size_notice(rows, columns)) {
    lines.push_back({line.row, line.column, line.text});
  }
  return lines;
}

// GoogleTest finds this by its name and the argument's type, and prints a failed line as row,
// column and quoted text instead of raw bytes.
void PrintTo(const Line& line, std::ostream* out) {
  *out << line.row << "," << line.column << " \"" << line.text << "\"";
}

TEST(SizeNoticeTest, TwoCentredLinesNameTheSizeNeededAndTheWindowsSize) {
  // The first sentence has 41 characters, so its column is (60 - 41) / 2 = 9; two lines in 20 rows
  // start at row (20 - 2) / 2 = 9.
  EXPECT_EQ(lines_of(20, 60), (std::vector<Line>{
                                  {9, 9, "KRONDAL needs a window of at least 80x25."},
                                  {10, 19, "This window is 60x20."},
                              }));
  EXPECT_EQ(lines_of(25, 79), (std::vector<Line>{
                                  {11, 19, "KRONDAL needs a window of at least 80x25."},
                                  {12, 29, "This window is 79x25."},
                              }));
  EXPECT_EQ(lines_of(24, 80), (std::vector<Line>{
                                  {11, 19, "KRONDAL needs a window of at least 80x25."},
                                  {12, 29, "This window is 80x24."},
                              }));
}

TEST(SizeNoticeTest, ANarrowWindowBreaksTheSentencesAtBlanksAndALowOneKeepsTheTop) {
  // Five lines in ten rows start at row (10 - 5) / 2 = 2.
  EXPECT_EQ(lines_of(10, 20), (std::vector<Line>{
                                  {2, 2, "KRONDAL needs a"},
                                  {3, 1, "window of at least"},
                                  {4, 7, "80x25."},
                                  {5, 3, "This window is"},
                                  {6, 7, "20x10."},
                              }));
  // "KRONDAL" is wider than 6 and is cut at the edge; "needs" does not fit beside the "L", and
  // every line after the second is dropped.
  EXPECT_EQ(lines_of(2, 6), (std::vector<Line>{{0, 0, "KRONDA"}, {1, 2, "L"}}));
  // Both sentences fit the width, but the single row keeps only the first.
  EXPECT_EQ(lines_of(1, 45), (std::vector<Line>{
                                 {0, 2, "KRONDAL needs a window of at least 80x25."},
                             }));
  EXPECT_TRUE(lines_of(0, 60).empty());
  EXPECT_TRUE(lines_of(20, 0).empty());
  // No line is ever wider than the window, so that nothing wraps.
  for (int columns = 1; columns < 80; ++columns) {
    for (const Line& line : lines_of(24, columns)) {
      EXPECT_LE(line.column + static_cast<int>(line.text.size()), columns) << line.text;
    }
  }
}

}  // namespace
