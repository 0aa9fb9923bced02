// The name entry of a first run.
#include "app/screens/user_name_entry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/settings/settings_layout.h"
#include "app/testing/app_test_support.h"

namespace {

using FirstRunTest = AppTest;

TEST_F(FirstRunTest, TheNameScreenFollowsTheTitleWithItsEntryLineBelow) {
  enter_name();
  accept();
  ASSERT_EQ(run(), 0);

  const Snapshot& screen = first_screen_with(1, 2, "USER'S NAME/COMPANY");
  const char* const kRows[] = {
      "USER'S NAME/COMPANY",
      "",
      "TIRVEK requires that you enter a user's name and or company's",
      "name.  Please enter this information carefully as it cannot",
      "be changed.  Press [Enter] when finished.",
      "",
      "The current setting:",
      "",
  };
  for (int row = 0; row < 8; ++row) {
    std::string expected = kRows[row];
    expected.resize(77, ' ');
    EXPECT_EQ(screen.text(1 + row, 2, 77), expected) << row;
  }
  EXPECT_EQ(screen.text(9, 1, 78), std::string(78, ' '));
  // The title stands in the top border of the window and of the entry line.
  const std::string title = " User's Name/Company ";
  EXPECT_NE(screen.text(0).find("User's Name/Company"), std::string::npos);
  EXPECT_EQ(screen.text(0, 0, 1), "\xC9");
  EXPECT_EQ(screen.text(17, 0, 1), "\xC8");
  EXPECT_NE(screen.text(19).find("User's Name/Company"), std::string::npos);
  EXPECT_EQ(screen.text(19, 0, 1), "\xC9");
  EXPECT_EQ(screen.text(21, 0, 80), "\xC8" + std::string(78, '\xCD') + "\xBC");

  EXPECT_EQ(screen.text(20, 0, 23), "\xBA User's Name/Company: ");
  EXPECT_TRUE(has_attribute(screen, 20, 1, 22, 7));
  EXPECT_EQ(screen.text(20, 23, 29), std::string(29, ' '));
  EXPECT_TRUE(has_attribute(screen, 20, 23, 29, 112));
  EXPECT_TRUE(has_attribute(screen, 20, 52, 27, 7));
  EXPECT_TRUE(screen.cursor_visible);
  EXPECT_EQ(screen.cursor_row, 20);
  EXPECT_EQ(screen.cursor_column, 23);
  // What is typed appears in black on light grey.
  const Snapshot& typed = screens()[index_of_screen_with(20, 23, "Bob")];
  EXPECT_TRUE(has_attribute(typed, 20, 23, 3, 112));
  EXPECT_EQ(typed.cursor_column, 26);
}

TEST_F(FirstRunTest, OnlyANameOfThreeOrMorePlainCharactersIsTaken) {
  struct NameCase {
    const char* typed;
    const char* end_key;  // "LF" for a line feed
    const char* stored;   // null: refused, then "Bob" is typed
  };
  const NameCase kCases[] = {
      {"Al", "Enter", nullptr},
      {"  Al  ", "Enter", nullptr},
      {"", "Enter", nullptr},
      {"Jos\x82", "Enter", nullptr},  // a character code above 126
      {"Bo\x1b", "Enter", nullptr},   // Esc is taken as a character
      {"Bob", "Enter", "Bob"},
      {"  Bob  ", "Enter", "Bob"},
      {"Big\tCorp", "Enter", "Big\tCorp"},
      {"Ann", "LF", "Ann"},
      {"Eve", "Up", "Eve"},  // a cursor key ends the entry like Enter
      {"Max Miller & Co.", "F1", "Max Miller & Co."},
  };
  for (const NameCase& c : kCases) {
    SCOPED_TRACE(c.typed);
    std::remove(db_file().c_str());
    restart();
    type(c.typed);
    if (std::string(c.end_key) == "LF") {
      press_key(10, 28);
    } else {
      press(c.end_key);
    }
    if (c.stored == nullptr) enter_name();
    accept();
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(read_record().text[kFieldUserName], c.stored != nullptr ? c.stored : "Bob");
    EXPECT_EQ(backend().beeps(), 0);
    if (c.stored == nullptr) {
      // The field is drawn blank again before the next try.
      // Snapshots: the title, one for each key of the first try, then the retry's first.
      const size_t retry = 1 + std::string(c.typed).size() + 1;
      ASSERT_LT(retry, screens().size());
      EXPECT_EQ(screens()[retry].text(20, 23, 29), std::string(29, ' '));
      EXPECT_EQ(screens()[retry].cursor_column, 23);
    }
  }
}

TEST_F(FirstRunTest, TheThirtiethCharacterOfANameBeeps) {
  const std::string typed = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd";
  type(typed);
  press("Enter");
  accept();
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(backend().beeps(), 1);
  EXPECT_EQ(read_record().text[kFieldUserName], typed.substr(0, 29));
}

}  // namespace
