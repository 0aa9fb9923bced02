#include "platform/menu_navigation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Items named by one letter each; lower case marks a protected item.
struct NamedItem {
  char name;
  int16_t row;
  int16_t column;
};

struct Layout {
  std::vector<MenuItem> items;
  std::string names;

  Layout(std::initializer_list<NamedItem> named) {  // NOLINT: built from a list
    for (const NamedItem& n : named) {
      items.push_back(MenuItem{n.row, n.column, 1, n.name >= 'a' && n.name <= 'z', ""});
      names.push_back(n.name);
    }
  }
  int index(char name) const { return static_cast<int>(names.find(name)); }
  char name(int index) const { return index == kNoItem ? '-' : names[index]; }
};

// The "Change Settings" column: rows 0 to 10 and 12.
const Layout kColumn = {{'H', 0, 0}, {'E', 1, 0}, {'P', 2, 0},  {'D', 3, 0},
                        {'M', 4, 0}, {'R', 5, 0}, {'1', 6, 0},  {'2', 7, 0},
                        {'3', 8, 0}, {'4', 9, 0}, {'5', 10, 0}, {'A', 12, 0}};
// A yes/no question: a protected label, YES and NO.
const Layout kQuestion = {{'l', 0, 1}, {'Y', 0, 22}, {'N', 0, 26}};
// A grid with protected items in the way:
//   row 0:  A(0)  B(10)  p(20)
//   row 1:  q(0)
//   row 2:  C(0)  D(10)
//   row 4:        E(10)  F(20)
const Layout kGrid = {{'p', 0, 20}, {'A', 0, 0},  {'B', 0, 10}, {'q', 1, 0},
                      {'C', 2, 0},  {'D', 2, 10}, {'E', 4, 10}, {'F', 4, 20}};

TEST(MenuNavigation, Movements) {
  struct Case {
    const Layout* layout;
    char from;
    int16_t action;
    char to;
  } const kCases[] = {
      {&kColumn, 'H', kMenuUp, 'A'},  // wraps from the top to the bottom
      {&kColumn, 'A', kMenuUp, '5'},
      {&kColumn, '5', kMenuDown, 'A'},  // over the empty row 11
      {&kColumn, 'A', kMenuDown, 'H'},  // wraps from the bottom to the top
      {&kColumn, 'M', kMenuLeft, 'M'},  // alone in its row
      {&kColumn, 'M', kMenuRight, 'M'},
      {&kColumn, '3', kMenuSelect, '3'},  // not a movement
      {&kColumn, '3', kMenuFirst, 'H'},
      {&kColumn, '3', kMenuLast, 'A'},
      {&kColumn, 'A', kMenuNext, 'H'},
      {&kColumn, 'H', kMenuPrevious, 'A'},
      {&kColumn, 'E', kMenuNext, 'P'},
      {&kQuestion, 'Y', kMenuRight, 'N'},
      {&kQuestion, 'N', kMenuRight, 'Y'},  // wraps, past the label
      {&kQuestion, 'Y', kMenuLeft, 'N'},
      {&kQuestion, 'N', kMenuLeft, 'Y'},
      {&kQuestion, 'Y', kMenuNext, 'N'},
      {&kQuestion, 'N', kMenuNext, 'Y'},
      {&kQuestion, 'Y', kMenuPrevious, 'N'},
      {&kQuestion, 'N', kMenuPrevious, 'Y'},
      {&kQuestion, 'N', kMenuFirst, 'Y'},  // the label is first, but protected
      {&kQuestion, 'Y', kMenuLast, 'N'},
      {&kQuestion, 'Y', kMenuUp, 'Y'},
      {&kQuestion, 'N', kMenuDown, 'N'},
      {&kGrid, 'C', kMenuUp, 'A'},  // over the protected q
      {&kGrid, 'A', kMenuUp, 'C'},  // wraps to the bottom of column 0
      {&kGrid, 'A', kMenuDown, 'C'},
      {&kGrid, 'B', kMenuDown, 'D'},  // the nearest below, not the farther E
      {&kGrid, 'E', kMenuDown, 'B'},
      {&kGrid, 'B', kMenuUp, 'E'},
      {&kGrid, 'F', kMenuUp, 'F'},  // p above it is protected
      {&kGrid, 'A', kMenuRight, 'B'},
      {&kGrid, 'B', kMenuRight, 'A'},  // p is protected: wraps to the start of the row
      {&kGrid, 'A', kMenuLeft, 'B'},
      {&kGrid, 'C', kMenuLeft, 'D'},
      {&kGrid, 'E', kMenuRight, 'F'},
      {&kGrid, 'F', kMenuNext, 'A'},  // in the order added, skipping p
      {&kGrid, 'B', kMenuNext, 'C'},  // skipping q
      {&kGrid, 'A', kMenuPrevious, 'F'},
      {&kGrid, 'C', kMenuPrevious, 'B'},
      {&kGrid, 'E', kMenuFirst, 'A'},
      {&kGrid, 'A', kMenuLast, 'F'},
  };
  for (const Case& c : kCases) {
    const int to = menu_move(c.layout->items, c.layout->index(c.from), c.action);
    EXPECT_EQ(c.layout->name(to), c.to)
        << c.layout->names << ": from " << c.from << " action " << c.action;
  }
}

TEST(MenuNavigation, StartPosition) {
  struct Case {
    const Layout* layout;
    int16_t row;
    int16_t column;
    char start;
  } const kCases[] = {
      {&kColumn, 0, 20, 'H'},  // no item at (0, 20) nor in column 20: the first in row 0
      {&kColumn, 7, 0, '2'},   // exactly there
      {&kColumn, 11, 0, 'H'},  // nothing at (11, 0): the first in column 0
      {&kQuestion, 0, 22, 'Y'}, {&kQuestion, 0, 26, 'N'},
      {&kQuestion, 0, 1, 'Y'},                         // the protected label does not count
      {&kGrid, 2, 10, 'D'},     {&kGrid, 3, 10, 'B'},  // the first in column 10
      {&kGrid, 2, 5, 'C'},                             // the first in row 2
      {&kGrid, 1, 0, 'A'},                             // q is protected; the first in column 0 is A
      {&kGrid, 0, 20, 'F'},                            // p is protected: the first in column 20
      {&kGrid, 9, 9, 'A'},                             // nothing matches: the first item
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.layout->name(menu_start_item(c.layout->items, c.row, c.column)), c.start)
        << c.layout->names << " at " << c.row << "," << c.column;
  }
  const Layout only_protected = {{'a', 0, 0}, {'b', 1, 0}};
  EXPECT_EQ(menu_start_item(only_protected.items, 0, 0), kNoItem);
}

}  // namespace
