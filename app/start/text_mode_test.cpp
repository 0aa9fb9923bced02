// krondal --text against the full screens: the same answers store the same bytes.
#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/commands/settings_commands.h"
#include "app/start/krondal.h"
#include "app/testing/app_test_support.h"
#include "platform/cp437.h"
#include "table/file_format.h"

namespace {

// A table's bytes but for the change counter, which a new table takes from the time of day.
std::string without_change_counter(std::string bytes) {
  // The size check lets a file too short to hold the counter, such as the empty string of an
  // unreadable one, pass through unchanged.
  if (bytes.size() > kHdrChangeCounterB) bytes[kHdrChangeCounterA] = bytes[kHdrChangeCounterB] = 0;
  return bytes;
}

void write_file(const std::string& path, const std::string& bytes) {
  // The unnamed stream is closed at the end of the statement, so the bytes are in the file before
  // the next run opens it.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class TextModeTest : public AppTest {
 protected:
  // Runs the lines of text in-process with `input` (not empty) as standard input.
  int run_text(const std::string& input, const std::vector<std::string>& arguments = {}) {
    // program_ as argv[0] makes the run use the table in the test's own directory.
    std::vector<std::string> words = {program_};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so words must not grow or change from here until the
    // run is over.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // fmemopen reads straight from this copy, which must therefore outlive the stream.
    std::string bytes = input;
    std::FILE* in = fmemopen(bytes.data(), bytes.size(), "r");
    CapturedStream out;
    CapturedStream err;
    const int status = krondal_text_main(static_cast<int>(words.size()), argv.data(), in,
                                         out.stream(), err.stream());
    std::fclose(in);
    // The run set these for its process; the tests' process keeps its own.
    std::setlocale(LC_CTYPE, "C");
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGPIPE, SIG_DFL);
    output_ = out.text();
    errors_ = err.text();
    return status;
  }

  std::string output_;
  std::string errors_;
};

// One set of answers, as keys on the full screens ("\r" is Enter) and as lines of text.
struct AnswerSet {
  const char* what;
  // True starts without a table, so the answers begin with the user's name; false starts from a
  // table holding the SettingsValues defaults.
  bool first_run;
  std::vector<std::string> arguments;
  const char* keys;
  const char* lines;
};

// In the first set the keys pass the summary (\r), decline it (n), choose Help (h), answer no (n),
// pass the next summary (\r) and accept (y). The lines lack both \r because the text form does not
// pause at a summary: n, h, n, y.
const AnswerSet kAnswerSets[] = {
    {"Help turned off", false, {}, "\rnhn\ry", "n\nh\nn\ny\n"},
    {"empty lines take what Enter takes", false, {}, "\rn\r\r\r\r", "n\n\n\n\n"},
    {"answers in any case, the menu by its keys",
     false,
     {},
     "\rNEn\rO4X:\\CK\r\rY",
     "N\nE\nNO\nno\n4\nX:\\CK\nYes\n"},
    {"a first run", true, {}, "Ann Lee\r\ry", "Ann Lee\ny\n"},
    {"a first run with a directory, the name's blanks dropped",
     true,
     {"E:\\MENUS"},
     "  Bob  \r\ry",
     "  Bob  \n\n"},
    {"all eleven screens",
     true,
     {},
     "Bob\r\rnaynyyy7\r\r12\r99\rye: \\ram disk\rC:\\X\r\r\rD:\r\r\ry",
     "Bob\nn\na\ny\nn\ny\ny\ny\n7\n\n12\n99\ny\ne: \\ram disk\nC:\\X\n\n\nD:\n\ny\n"},
    {"all eleven screens, refused answers asked again",
     true,
     {"F:"},
     "Bob\r\rnaynnyy\r\r\r\rn\r\r\r\r\r\ry",
     "Al\n\x01Bob\nBob\nn\nz\na\nyes\nmaybe\nn\nno\ny\ny\n150\n0\n\n\n\n\nn\n"
     "\n\n\n\n\ny\n"},
};

// Each set runs twice from the same starting state, first by keys and then by lines, and the two
// files left behind are compared.
TEST_F(TextModeTest, TheSameAnswersStoreTheSameBytesAsTheFullScreens) {
  for (const AnswerSet& set : kAnswerSets) {
    SCOPED_TRACE(set.what);
    std::remove(db_file().c_str());
    restart();
    if (!set.first_run) make_settings_table(SettingsValues{});
    // Kept as bytes because making the table a second time could give it another change counter,
    // and the files would then differ for no reason of the program's.
    const std::string before = file_contents(db_file());
    // The keys go to the backend that restart just made, so they must be queued after it and
    // before the run.
    type(set.keys);
    ASSERT_EQ(run(set.arguments), 0);
    const std::string screens = file_contents(db_file());

    // The same table again, byte for byte, or none.
    std::remove(db_file().c_str());
    if (!set.first_run) write_file(db_file(), before);
    restart();
    ASSERT_EQ(run_text(set.lines, set.arguments), 0) << errors_;
    EXPECT_EQ(errors_, "");
    // Two missing files would also compare equal, so the first one must be shown to hold
    // something.
    EXPECT_FALSE(screens.empty());
    const std::string text = file_contents(db_file());
    // On a first run each presentation makes its own table at its own time, so the counter is
    // masked. Otherwise both runs began with identical bytes and every byte must agree.
    if (set.first_run) {
      EXPECT_TRUE(without_change_counter(text) == without_change_counter(screens)) << output_;
    } else {
      EXPECT_TRUE(text == screens) << output_;
    }
    // No control byte but the newline may reach the output. The cast matters where char is signed:
    // a byte from 0x80 up would be negative and fail the comparison.
    for (const char c : output_) {
      ASSERT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << static_cast<int>(c);
    }
  }
}

}  // namespace

namespace {

int count_of(const std::string& text, const std::string& part) {
  int count = 0;
  // The search moves on by one character, so matches may overlap. Expected texts can begin and end
  // with a newline, and neighbours share it: "\nX\n" is found twice in "\nX\nX\n".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST_F(TextModeTest, ARefusedAnswerIsToldInOneLineAndAskedAgain) {
  // "Al" is too short and the next name holds a control byte, so the name is asked for three times
  // and refused twice. Later z, maybe, 150 and 0 are refused in turn. The literal is split after
  // \x01 because the B of Bob is a hexadecimal digit and would join the escape.
  const std::string refusals =
      "Al\n\x01"
      "Bob\nBob\nn\nz\na\nmaybe\nn\nn\nn\nn\ny\n150\n0\n\n\n\n\nn\n\n\n\n\n\ny\n";
  ASSERT_EQ(run_text(refusals), 0) << errors_;
  const struct {
    const char* line;
    int times;
  } kLines[] = {
      {"User's Name/Company: \n", 3},
      {"\nA name has 3 to 29 letters, digits, punctuation characters or blanks.\n", 2},
      {"\nChoose an item [H]: \nType the key of an item: H, E, P, D, M, R, 1, 2, 3, 4, 5 or A.\n"
       "Choose an item [H]: \n",
       1},
      {"\nUse Help System: YES/NO [YES] \nAnswer yes or no (y or n).\n"
       "Use Help System: YES/NO [YES] \n",
       1},
      {"\nVertical Mouse Sensitivity in WordPerfect (1 - 99): [1] \n"
       "The entry takes at most 2 characters.\n"
       "Vertical Mouse Sensitivity in WordPerfect (1 - 99): [1] \n"
       "A sensitivity is a number from 1 to 99.\n"
       "Vertical Mouse Sensitivity in WordPerfect (1 - 99): [1] \n"
       "Horizontal Mouse Sensitivity in WordPerfect (1 - 99): [1] \n",
       1},
  };
  for (const auto& expected : kLines) {
    EXPECT_EQ(count_of(output_, expected.line), expected.times) << expected.line << output_;
  }
  EXPECT_EQ(read_record().text[kFieldUserName], "Bob");
}

TEST_F(TextModeTest, EachRoundShowsTheSummaryAsTheShowCommandPrintsItThenTheQuestion) {
  SettingsValues values;
  values.mouse = 1;
  values.ramdisk = 1;
  values.paths[2] = "D:\\\x89t\xE9\\";  // PC characters beyond ASCII
  make_settings_table(values);
  CapturedStream shown;
  CapturedStream ignored;
  // The expected summary comes from the show command itself, so a change to its wording needs no
  // change here.
  ASSERT_EQ(show_settings(program_.c_str(), false, cp437_glyph, shown.stream(), ignored.stream()),
            0);
  // The run calls setlocale with an empty name, which takes LC_ALL from the environment; UTF-8
  // lets it write the characters beyond ASCII.
  setenv("LC_ALL", "C.UTF-8", 1);
  // The empty line keeps Help at YES, so the second round shows the same summary as the first and
  // the count below is 2.
  ASSERT_EQ(run_text("n\nh\n\ny\n"), 0);
  unsetenv("LC_ALL");
  std::string round = "\n";
  round += shown.text();
  round += "Current Settings OK: YES/NO [YES] \n";
  EXPECT_EQ(count_of(output_, round), 2) << output_;
  // The title's lines open the run, at once.
  EXPECT_EQ(output_.rfind("TIRVEK SETUP PROGRAM\n\nVERSION " KRONDAL_VERSION "\n", 0), 0u);
}

TEST_F(TextModeTest, TextsAreReadAndShownInTheLocaleAndAStoredControlByteShowsAsItsGlyph) {
  SettingsValues values;
  values.paths[1] = "C:\\\x1b[2J\\";  // written by another program
  make_settings_table(values);
  setenv("LC_ALL", "C.UTF-8", 1);
  // Item 1 is given a path with the euro sign, which code page 437 lacks, and then one with e
  // acute, which it has as byte 0x82.
  const int status = run_text("n\n1\nD:\\\u20ac\nD:\\\u00e9\ny\n");
  unsetenv("LC_ALL");
  ASSERT_EQ(status, 0) << errors_;
  EXPECT_EQ(count_of(output_,
                     "\nTIRVEKMN Drive and Path: [C:\\WP\\] \n"
                     "The settings table cannot hold the character U+20AC.\n"
                     "TIRVEKMN Drive and Path: [C:\\WP\\] \n"),
            1)
      << output_;
  // The path was typed without a backslash at its end and is stored with one.
  EXPECT_EQ(read_record().text[kFieldPathTirvekmn], "D:\\\x82\\");
  EXPECT_EQ(output_.find('\x1b'), std::string::npos);
  // Code page 437 draws byte 0x1B as a left arrow, U+2190, so the stored escape sequence appears
  // as text and does not act on the terminal.
  EXPECT_NE(output_.find(" 2. Path for TIRVEKLN: C:\\\u2190[2J\\\n"), std::string::npos) << output_;

  // The C locale's character set is ASCII: a byte beyond it is no character there.
  restart();
  setenv("LC_ALL", "C", 1);
  // This run opens the table the first one saved, so item 2 still holds the 0x1B byte until the
  // accepted answer replaces it.
  const int in_c_locale = run_text("n\n2\nD:\\\xe9\nD:\\\ny\n");
  unsetenv("LC_ALL");
  ASSERT_EQ(in_c_locale, 0) << errors_;
  // ANSI_X3.4-1968 is the name glibc gives the character set of the C locale.
  EXPECT_EQ(count_of(output_, "\nThe answer is not text in the character set ANSI_X3.4-1968.\n"), 1)
      << output_;
  EXPECT_EQ(read_record().text[kFieldPathTirvekln], "D:\\");
  // ASCII has no left arrow, so a question mark takes its place.
  EXPECT_NE(output_.find(" 2. Path for TIRVEKLN: C:\\?[2J\\\n"), std::string::npos) << output_;
  EXPECT_NE(output_.find("\nTIRVEKLN Drive and Path: [C:\\?[2J\\] \n"), std::string::npos)
      << output_;
}

}  // namespace
