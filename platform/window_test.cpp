/*
 * Drives the kit's window calls and checks what they leave on screen page 0, in the cursor and in
 * kit_errno. The usual path is create, select, write, display: text written before the display
 * waits in the window and comes up with it, while later writes go through to the screen. Writing
 * names no window and goes to the current one, so the order of window_select calls matters. The
 * tests on covering and removing take pictures of the whole page with page_zero and compare them
 * with same_page, and the table-driven tests that show windows reset the machine before each case.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/kit_state.h"
#include "platform/pc.h"
#include "platform/testing/kit_test_support.h"

namespace {

constexpr BorderSpec kDoubleBorder = {kBorderDouble, 7, 0, "", "", 7, 7};
constexpr int16_t kNoTitleType = kBorderDouble;
constexpr int16_t kTopTitleType = kBorderDouble | kBorderTopTitle;
constexpr int16_t kBothTitlesType = kBorderDouble | kBorderTopTitle | kBorderBottomTitle;

// Row and column are those of the first interior cell. A border lies one cell further out, so
// at(5, 10) puts its corner at row 4, column 9.
Placement at(int16_t row, int16_t column) { return Placement{1, 0, row, column}; }

using Page = std::vector<Cell>;

// Copies the cells row after row, so a picture taken earlier stays as it was while the screen goes
// on changing.
Page page_zero() {
  const Cell* first = &pc().video[0][0][0];
  return Page(first, first + kScreenRows * kScreenColumns);
}

// The length of a alone sets how far the comparison goes, so b must be at least as long; pictures
// from page_zero have one size.
bool same_page(const Page& a, const Page& b) {
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].character != b[i].character || a[i].attribute != b[i].attribute) return false;
  }
  return true;
}

// A window filled with one letter, shown at (row, column) with a plain double border.
Window* show_filled(int16_t rows, int16_t columns, char letter, int16_t row, int16_t column) {
  Window* window = window_create(rows, columns, 7);
  window_select(window);
  // One string is enough because window_write goes on in the next row at the right edge: a 3 x 6
  // window takes 18 letters.
  const std::string line(static_cast<size_t>(rows * columns), letter);
  window_write(0, 0, 0, line.c_str(), -1, -1, kWriteCursorStays);
  const Placement placement = at(row, column);
  // EXPECT and not ASSERT: a fatal gtest assertion returns without a value, which does not compile
  // in a function that returns a pointer.
  EXPECT_EQ(window_display(window, &placement, &kDoubleBorder), window);
  return window;
}

using WindowTest = KitTest;

TEST_F(WindowTest, BorderAndCentredTitlesAsDrawn) {
  Window* window = window_create(2, 7, 7);
  window_select(window);
  window_write(0, 0, 0, "in", -1, -1, kWriteCursorStays);
  const Placement placement = at(5, 10);
  // The interior is 7 cells wide. "ab" leaves 5 line cells, 2 on the left and 3 on the right;
  // "xyz" leaves 4, 2 on each side.
  BorderSpec border = {kBothTitlesType, 7, 0, "ab", "xyz", 112, 7};
  ASSERT_EQ(window_display(window, &placement, &border), window);
  EXPECT_EQ(screen_text(4, 9, 9), cp437("╔══ab═══╗"));
  EXPECT_EQ(screen_text(5, 9, 9), cp437("║in     ║"));
  EXPECT_EQ(screen_text(6, 9, 9), cp437("║       ║"));
  EXPECT_EQ(screen_text(7, 9, 9), cp437("╚══xyz══╝"));
  EXPECT_EQ(screen_attribute(4, 9), 7);
  EXPECT_EQ(screen_attribute(4, 12), 112);  // the top title in its own attribute
  EXPECT_EQ(screen_attribute(4, 14), 7);
  EXPECT_EQ(screen_text(4, 8, 1), " ");  // nothing outside the border
}

// A title needs both its bit in the type and some text: an empty or null title leaves the line
// whole even with the bit set. The line here has room for 5 characters, so "too long" is cut to
// "too l".
TEST_F(WindowTest, TitleShownOnlyWhenTheTypeAsksAndCutToTheLine) {
  struct Case {
    int16_t type;
    const char* top;
    const char* bottom;
    const char* top_row;
    const char* bottom_row;
  } const kCases[] = {
      {kNoTitleType, "T", "B", "╔═════╗", "╚═════╝"},
      {kTopTitleType, "T", "B", "╔══T══╗", "╚═════╝"},
      {kBothTitlesType, "T", "B", "╔══T══╗", "╚══B══╝"},
      {kTopTitleType, "too long", "", "╔too l╗", "╚═════╝"},
      {kBothTitlesType, "", nullptr, "╔═════╗", "╚═════╝"},
      {kTopTitleType, "ab", "", "╔═ab══╗", "╚═════╝"},  // odd room: the extra cell on the right
  };
  for (const Case& c : kCases) {
    pc_reset(&backend);
    Window* window = window_create(1, 5, 7);
    const Placement placement = at(1, 1);
    const BorderSpec border = {c.type, 7, 0, c.top, c.bottom, 7, 7};
    ASSERT_EQ(window_display(window, &placement, &border), window);
    EXPECT_EQ(screen_text(0, 0, 7), cp437(c.top_row)) << c.type << " " << c.top;
    EXPECT_EQ(screen_text(2, 0, 7), cp437(c.bottom_row)) << c.type << " " << c.top;
  }
}

TEST_F(WindowTest, MenuSizedWindowWithTitleAtItsPlace) {
  // 14 x 23 at row 4, column 20: border rows 3 and 18, columns 19 and 43.
  Window* window = window_create(14, 23, 7);
  const Placement placement = at(4, 20);
  // The title has 15 characters, which leaves 8 of the 23 columns: 4 line cells on each side.
  const BorderSpec border = {kTopTitleType, 7, 0, "Change Settings", "", 7, 7};
  ASSERT_EQ(window_display(window, &placement, &border), window);
  EXPECT_EQ(screen_text(3, 19, 25), cp437("╔════Change Settings════╗"));
  EXPECT_EQ(screen_text(10, 19, 25), cp437("║                       ║"));
  EXPECT_EQ(screen_text(18, 19, 25), cp437("╚═══════════════════════╝"));
}

TEST_F(WindowTest, RemoveBringsBackWhatWindowAndBorderCovered) {
  fill_screen_with_pattern();
  const Page before = page_zero();
  Window* window = show_filled(3, 6, 'W', 2, 2);
  // Makes sure the window was really drawn; a display that did nothing would pass the comparison
  // after the removal just as well.
  EXPECT_EQ(screen_text(1, 1, 8), cp437("╔══════╗"));
  ASSERT_EQ(window_remove(window), window);
  EXPECT_TRUE(same_page(page_zero(), before));
  EXPECT_EQ(window_destroy(window), 0);
}

TEST_F(WindowTest, OverlappingWindowsRestoreInAnyOrder) {
  fill_screen_with_pattern();
  const Page blank = page_zero();
  // What the screen shows with only A and C: the picture that removing B must give.
  Window* a = show_filled(8, 20, 'A', 2, 2);
  Window* c = show_filled(4, 10, 'C', 8, 15);
  const Page without_b = page_zero();
  window_remove(c);
  const Page only_a = page_zero();

  // With their borders A takes rows 1-10 and columns 1-22, B rows 4-10 and columns 9-22, C rows
  // 7-12 and columns 14-25. All three meet in rows 7-10, columns 14-22, so C, shown last, covers
  // cells of B that themselves cover A.
  Window* b = show_filled(5, 12, 'B', 5, 10);
  window_display(c, nullptr, nullptr);  // refused: no placement; the screen stays
  const Placement c_place = at(8, 15);
  ASSERT_EQ(window_display(c, &c_place, &kDoubleBorder), c);
  // What C saved when it came up was partly B. Removing B has to swap those saved cells for what B
  // had covered, or removing C would bring pieces of B back to the screen.
  ASSERT_EQ(window_remove(b), b);  // the middle one first
  EXPECT_TRUE(same_page(page_zero(), without_b));
  ASSERT_EQ(window_remove(c), c);
  EXPECT_TRUE(same_page(page_zero(), only_a));
  ASSERT_EQ(window_remove(a), a);
  EXPECT_TRUE(same_page(page_zero(), blank));
}

TEST_F(WindowTest, WritingToACoveredWindowShowsWhenUncovered) {
  Window* below = show_filled(5, 20, '.', 2, 2);
  Window* above = show_filled(1, 6, 'X', 3, 5);
  // show_filled leaves its own window current, so without this the text would go to `above`.
  window_select(below);
  window_write(1, 3, 0, "under", -1, -1, kWriteCursorStays);  // screen row 3, columns 5-9
  EXPECT_EQ(screen_text(3, 4, 8), cp437("║XXXXXX║"));
  window_remove(above);
  // Eight cells come to light: the new text in columns 5-9 and the old dots in columns 4, 10 and
  // 11, where the border and the last X stood.
  EXPECT_EQ(screen_text(3, 4, 8), ".under..");
}

TEST_F(WindowTest, DestroyTakesAShownWindowOffTheScreen) {
  fill_screen_with_pattern();
  const Page before = page_zero();
  Window* window = show_filled(2, 2, 'Z', 10, 10);
  // No window_remove comes first: the destroy itself has to bring back the covered cells.
  EXPECT_EQ(window_destroy(window), 0);
  EXPECT_TRUE(same_page(page_zero(), before));
}

TEST_F(WindowTest, WholeScreenWindowFitsAndOneRowMoreDoesNot) {
  Window* fits = window_create(23, 78, 7);
  Window* too_tall = window_create(24, 78, 7);
  // With the border, 23 x 78 takes 25 x 80 cells, exactly the screen from (0, 0) to (24, 79). One
  // more row would put the bottom border on row 25.
  const Placement placement = at(1, 1);
  const BorderSpec border = {kBothTitlesType, 7, 0, " T ", " B ", 7, 7};
  fill_screen_with_pattern();
  const Page before = page_zero();
  // Tried first, while the page still holds nothing but the pattern, so the comparison shows that
  // a refusal draws nothing, not even the part that would fit.
  EXPECT_EQ(window_display(too_tall, &placement, &border), nullptr);
  EXPECT_EQ(kit_errno, kKitDoesNotFit);
  EXPECT_TRUE(same_page(page_zero(), before));
  EXPECT_EQ(window_display(fits, &placement, &border), fits);
  EXPECT_EQ(screen_text(0, 0, 1), cp437("╔"));
  EXPECT_EQ(screen_text(24, 79, 1), cp437("╝"));
}

TEST_F(WindowTest, PlacementsThatDoNotFit) {
  struct Case {
    int16_t rows, columns, row, column;
    bool bordered;
    int16_t error;  // 0: it fits
  } const kCases[] = {
      {1, 78, 0, 1, true, kKitDoesNotFit},   // the top border would be above row 0
      {1, 78, 1, 0, true, kKitDoesNotFit},   // the left border left of column 0
      {1, 78, 23, 1, true, 0},               // the bottom border on row 24
      {1, 78, 24, 1, true, kKitDoesNotFit},  // the bottom border below row 24
      {1, 79, 1, 1, true, kKitDoesNotFit},   // the right border right of column 79
      {25, 80, 0, 0, false, 0},              // no border: the whole screen
      {1, 1, 25, 0, false, kKitDoesNotFit},
      {1, 1, -3, 5, false, kKitDoesNotFit},
  };
  for (const Case& c : kCases) {
    pc_reset(&backend);
    kit_errno = 0;
    Window* window = window_create(c.rows, c.columns, 7);
    const Placement placement = at(c.row, c.column);
    // Type 0 asks for no border, so only the interior has to fit and row 0 and column 0 become
    // possible.
    const BorderSpec none = {0, 7, 0, nullptr, nullptr, 7, 7};
    Window* shown = window_display(window, &placement, c.bordered ? &kDoubleBorder : &none);
    // The error number counts only when null came back, because a success does not set it; a
    // window that was shown stands as 0.
    EXPECT_EQ(shown == nullptr ? kit_errno : 0, c.error)
        << c.rows << "x" << c.columns << " at " << c.row << "," << c.column;
  }
}

TEST_F(WindowTest, FailuresSetTheirErrorNumbers) {
  struct Size {
    int16_t rows, columns;
    bool good;
  } const kSizes[] = {{1, 1, true},   {43, 80, true},  {0, 10, false}, {44, 10, false},
                      {10, 0, false}, {10, 81, false}, {-1, -1, false}};
  // Creation has its own limits, 1 to 43 rows and 1 to 80 columns, and does not look at the
  // screen: 43 rows are accepted here although the page has 25. Whether a window fits is decided
  // when it is displayed.
  for (const Size& size : kSizes) {
    kit_errno = 0;
    Window* window = window_create(size.rows, size.columns, 7);
    EXPECT_EQ(window != nullptr, size.good) << size.rows << "x" << size.columns;
    EXPECT_EQ(kit_errno, size.good ? 0 : kKitBadSize) << size.rows << "x" << size.columns;
  }

  Window* window = window_create(2, 2, 7);
  const Placement placement = at(1, 1);
  EXPECT_EQ(window_remove(window), nullptr);
  EXPECT_EQ(kit_errno, kKitNotShown);
  ASSERT_EQ(window_display(window, &placement, &kDoubleBorder), window);
  EXPECT_EQ(window_display(window, &placement, &kDoubleBorder), nullptr);
  EXPECT_EQ(kit_errno, kKitAlreadyShown);
  Placement bad_page = placement;
  bad_page.page = kDisplayPages;
  // Takes a fresh window, since `window` is already on the screen and could be refused for that
  // instead. Pages count from 0, so kDisplayPages is the first number out of range.
  EXPECT_EQ(window_display(window_create(1, 1, 7), &bad_page, &kDoubleBorder), nullptr);
  EXPECT_EQ(kit_errno, kKitBadPosition);
  EXPECT_EQ(window_set_option(window, 99, 1), nullptr);
  EXPECT_EQ(kit_errno, kKitBadArgument);

  window_select(window);
  kit_errno = 0;
  // Row 2 is one past the end of a 2-row window. The 0 alone does not tell a failure, as an empty
  // text also writes 0 cells; kit_errno does.
  EXPECT_EQ(window_write(2, 0, 0, "x", -1, -1, 0), 0);
  EXPECT_EQ(kit_errno, kKitBadPosition);

  kit_errno = 77;  // a success leaves the number as it was
  EXPECT_EQ(window_select(window), window);
  EXPECT_EQ(kit_errno, 77);
}

TEST_F(WindowTest, NullAndDestroyedHandlesAreRefused) {
  Window* dead = window_create(2, 2, 7);
  ASSERT_EQ(window_destroy(dead), 0);
  Window* alive = window_create(2, 2, 7);  // a new window does not bring the old handle back
  const Placement placement = at(1, 1);
  // The cast gives both list elements the same type; with a bare nullptr the element type of the
  // list could not be deduced.
  for (Window* handle : {static_cast<Window*>(nullptr), dead}) {
    kit_errno = 0;
    EXPECT_EQ(window_select(handle), nullptr);
    EXPECT_EQ(kit_errno, kKitBadHandle);
    EXPECT_EQ(window_set_option(handle, kOptionHideCursor, 1), nullptr);
    EXPECT_EQ(window_display(handle, &placement, &kDoubleBorder), nullptr);
    EXPECT_EQ(window_remove(handle), nullptr);
    EXPECT_EQ(window_show_cursor(handle), nullptr);
    // This call reports through a number and not a pointer: 0 is success, anything else a failure.
    EXPECT_NE(window_destroy(handle), 0);
    EXPECT_EQ(kit_errno, kKitBadHandle);
  }
  EXPECT_EQ(window_select(alive), alive);

  pc_reset(&backend);  // no current window
  int16_t row = -1;
  // This call and the write below take no handle, so they fail with kKitNoWindow and not
  // kKitBadHandle. One variable serves for both outputs because no position is expected.
  EXPECT_EQ(window_cursor(&row, &row), nullptr);
  EXPECT_EQ(kit_errno, kKitNoWindow);
  EXPECT_EQ(window_write(0, 0, 0, "x", -1, -1, 0), 0);
  EXPECT_EQ(kit_errno, kKitNoWindow);
}

TEST_F(WindowTest, RunningOutOfMemory) {
  // The number of allocations that may still succeed: 0 fails the next one, 1 lets one through and
  // -1 sets no limit.
  kit().allocations_left = 0;
  EXPECT_EQ(window_create(2, 2, 7), nullptr);
  EXPECT_EQ(kit_errno, kKitNoMemory);

  kit().allocations_left = -1;
  Window* window = window_create(2, 2, 7);
  fill_screen_with_pattern();
  const Page before = page_zero();
  kit().allocations_left = 1;  // room for the saved cells but not the border
  const Placement placement = at(1, 1);
  EXPECT_EQ(window_display(window, &placement, &kDoubleBorder), nullptr);
  EXPECT_EQ(kit_errno, kKitNoMemory);
  // The display fails at its second allocation, so an unchanged page shows that drawing starts
  // only after both have succeeded.
  EXPECT_TRUE(same_page(page_zero(), before));
}

// window_write into a 2 x 5 window, filled with '.' first.
TEST_F(WindowTest, WriteWrapsCutsCountsAndPlacesTheCursor) {
  struct Case {
    int16_t row, column, count;
    const char* text;
    int16_t flags;
    const char* row0;
    const char* row1;
    int16_t written, cursor_row, cursor_column;
  } const kCases[] = {
      {0, 1, 0, "abc", kWriteCursorStays, ".abc.", ".....", 3, 1, 1},
      {0, 1, 0, "abc", kWriteCursorAtStart, ".abc.", ".....", 3, 0, 1},
      {0, 1, 0, "abc", kWriteCursorAfter, ".abc.", ".....", 3, 0, 4},
      {0, 2, 0, "abcdefg", kWriteCursorAfter, "..abc", "defg.", 7, 1, 4},
      {0, 2, 0, "abc", kWriteCursorAfter, "..abc", ".....", 3, 1, 0},
      {1, 0, 0, "abcdefghijkl", kWriteCursorAfter, ".....", "abcde", 5, 1, 4},
      {0, 0, 4, "ab", kWriteCursorAtStart, "ab  .", ".....", 4, 0, 0},
      {0, 3, 2, "7", kWriteCursorAtStart, "...7 ", ".....", 2, 0, 3},
      {0, 3, 2, "123", kWriteCursorAtStart, "...12", ".....", 2, 0, 3},
      {0, 3, 199, "xy", kWriteCursorAtStart, "...xy", "     ", 7, 0, 3},
      {1, 4, 0, "", kWriteCursorAfter, ".....", ".....", 0, 1, 4},
  };
  // A count of 0 writes the whole text; any other count cuts the text or pads it with blanks, and
  // writing stops at the window's last cell. So count 199 from (0, 3) writes 2 + 5 = 7 cells. The
  // cursor after a write goes to the next cell, but not past the last: 3 cells from (0, 2) end at
  // (1, 0), while a text that fills row 1 leaves it at (1, 4).
  for (const Case& c : kCases) {
    pc_reset(&backend);
    Window* window = window_create(2, 5, 7);
    window_select(window);
    window_write(0, 0, 0, "..........", -1, -1, kWriteCursorStays);
    // An empty text with count 0 changes no cell and only moves the cursor. (1, 1) is not where
    // any write below starts, so a cursor that wrongly moved would show.
    window_write(1, 1, 0, "", -1, -1, kWriteCursorAtStart);  // the cursor at (1, 1)
    const Placement placement = at(1, 1);
    window_display(window, &placement, &kDoubleBorder);
    const std::string what = std::string(c.text) + " at " + std::to_string(c.row) + "," +
                             std::to_string(c.column) + " count " + std::to_string(c.count);
    EXPECT_EQ(window_write(c.row, c.column, c.count, c.text, -1, -1, c.flags), c.written) << what;
    EXPECT_EQ(screen_text(1, 1, 5), c.row0) << what;
    EXPECT_EQ(screen_text(2, 1, 5), c.row1) << what;
    // Starts at -1, which is no valid position, so an output that window_cursor left unset would
    // fail the checks.
    int16_t row = -1;
    int16_t column = -1;
    EXPECT_EQ(window_cursor(&row, &column), window);
    EXPECT_EQ(row, c.cursor_row) << what;
    EXPECT_EQ(column, c.cursor_column) << what;
  }
}

TEST_F(WindowTest, WriteColoursAndTheWindowsOwnAttribute) {
  Window* window = window_create(1, 10, 7);
  window_select(window);
  const Placement placement = at(1, 1);
  window_display(window, &placement, &kDoubleBorder);
  // An empty text with a count of 3 writes three blanks, in columns 0-2.
  window_write(0, 0, 3, "", 0, 7, kWriteCursorAtStart);  // an entry field: black on grey
  window_write(0, 4, 0, "d", -1, -1, kWriteCursorStays);
  window_set_option(window, kOptionAttribute, 112);
  window_write(0, 6, 0, "o", -1, -1, kWriteCursorStays);
  window_write(0, 8, 0, "f", 14, -1, kWriteCursorStays);  // only the foreground given
  // An attribute is background * 16 + foreground: 0 on 7 gives 112. The new window attribute
  // applies to later writes only, so "o" gets 112 while "d" and the unwritten cells keep 7. "f"
  // takes foreground 14 and the window's background 7, which gives 7 * 16 + 14 = 126.
  const uint8_t expected[10] = {112, 112, 112, 7, 7, 7, 112, 7, 126, 7};
  for (int column = 0; column < 10; ++column) {
    EXPECT_EQ(screen_attribute(1, 1 + column), expected[column]) << column;
  }
  EXPECT_EQ(screen_attribute(0, 0), 7);  // the border keeps the border attribute
}

TEST_F(WindowTest, HardwareCursorFollowsTheWindowOptions) {
  // A screen window that hides the cursor, then an entry line that shows it.
  Window* screen = window_create(5, 20, 7);
  window_select(screen);
  window_set_option(screen, kOptionHideCursor, 1);
  const Placement top = at(1, 1);
  window_display(screen, &top, &kDoubleBorder);
  Snapshot shot = backend.take_snapshot(pc());
  EXPECT_FALSE(shot.cursor_visible);

  Window* prompt = window_create(1, 20, 7);
  window_select(prompt);
  EXPECT_FALSE(backend.take_snapshot(pc()).cursor_visible);  // not shown yet: no change
  // Six characters from column 1 leave the window's cursor at column 7. The interior starts at
  // screen column 1, so the hardware cursor comes to 8 once the window is displayed.
  window_write(0, 1, 0, "Name: ", -1, -1, kWriteCursorAfter);
  const Placement low = at(10, 1);
  window_display(prompt, &low, &kDoubleBorder);
  shot = backend.take_snapshot(pc());
  EXPECT_TRUE(shot.cursor_visible);
  EXPECT_EQ(shot.cursor_row, 10);
  EXPECT_EQ(shot.cursor_column, 8);

  window_write(0, 10, 0, "", -1, -1, kWriteCursorAtStart);
  EXPECT_EQ(backend.take_snapshot(pc()).cursor_column, 8);  // writing alone does not move it
  // Carries the window's cursor over to the hardware: interior column 10 is screen column 11.
  window_show_cursor(prompt);
  EXPECT_EQ(backend.take_snapshot(pc()).cursor_column, 11);

  window_remove(prompt);  // the screen window is current again, and it hides the cursor
  EXPECT_FALSE(backend.take_snapshot(pc()).cursor_visible);
}

TEST_F(WindowTest, ScreenClearBlanksThePageAndLeavesTheCursor) {
  fill_screen_with_pattern();
  // A place away from the corner, so a clear that sent the cursor home would be noticed.
  pc().cursor[0] = CursorPosition{7, 9};
  screen_clear();
  for (int row = 0; row < kScreenRows; ++row) {
    EXPECT_EQ(screen_text(row, 0, kScreenColumns), std::string(kScreenColumns, ' '));
    for (int column = 0; column < kScreenColumns; ++column) {
      ASSERT_EQ(screen_attribute(row, column), 7);
    }
  }
  EXPECT_EQ(pc().cursor[0].row, 7);
  EXPECT_EQ(pc().cursor[0].column, 9);
}

}  // namespace
