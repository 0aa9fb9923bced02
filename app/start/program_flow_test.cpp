// The program as a whole: start-up, the title screen, finding, opening or creating the
// settings table, the main loop, the normal end and the reports.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "app/settings/settings_layout.h"
#include "app/start/krondal.h"
#include "app/testing/app_test_support.h"
#include "platform/kit_state.h"
#include "platform/pc.h"
#include "table/table.h"
#include "table/testing/table_fixture.h"

namespace {

using ProgramFlowTest = AppTest;

// The double-line frame in code page 437, the character set of the screen's cells: four corners,
// then the horizontal and the vertical stroke.
constexpr char kTopLeft = '\xC9';
constexpr char kTopRight = '\xBB';
constexpr char kBottomLeft = '\xC8';
constexpr char kBottomRight = '\xBC';
constexpr char kHorizontal = '\xCD';
constexpr char kVertical = '\xBA';

// The interior width leaves out the corners: border_top(32) is 34 characters long, which is why
// the title test reads 34 columns from column 23.
std::string border_top(int interior) {
  return kTopLeft + std::string(interior, kHorizontal) + kTopRight;
}
std::string border_bottom(int interior) {
  return kBottomLeft + std::string(interior, kHorizontal) + kBottomRight;
}

// Fills video page 0 with one character and attribute. A test that does so before a run can tell a
// cell the program cleared from one it left alone.
void fill_screen(char character, uint8_t attribute) {
  for (auto& row : pc().video[0]) {
    for (Cell& cell : row) cell = Cell{static_cast<uint8_t>(character), attribute};
  }
}

// The keys are queued before run(), which reads them as the program comes to wait for input. The
// clock starts at 1000 rather than 0, so the length of the wait has to come from a difference of
// two readings.
TEST_F(ProgramFlowTest, TitleScreenStandsOnACleanScreenForFiftyThreeTicks) {
  fill_screen('x', 0x1F);
  pc().ticks = 1000;
  enter_name();
  accept();
  ASSERT_EQ(run(), 0);

  // Both values are optional because a run might not reach that point; the ASSERT stops the test
  // before an empty one is read.
  ASSERT_TRUE(backend().first_tick_screen.has_value());
  const Snapshot& title = *backend().first_tick_screen;
  const char* const kPicture[] = {
      "                                ",  // 0
      "      TIRVEK SETUP PROGRAM      ",  // 1
      "                                ",  // 2
      "          VERSION 2.00          ",  // 3
      "                                ",  // 4
      "       Copyright (C) 1989       ",  // 5
      "   Tirvek Software Associates   ",  // 6
      "                                ",  // 7
      "      All Rights Reserved       ",  // 8
      "                                ",  // 9
      "   This program may be copied   ",  // 10
      "   for backup purposes only,    ",  // 11
      "     by its licensed user.      ",  // 12
      "                                ",  // 13
      "  For use with WordPerfect 5.0  ",  // 14
      "                                ",  // 15
  };
  // The frame covers rows 3 to 20 and columns 23 to 56. Inside it lie the 16 picture rows, at
  // screen rows 4 to 19, and 32 columns, 24 to 55.
  EXPECT_EQ(title.text(3, 23, 34), border_top(32));
  EXPECT_EQ(title.text(20, 23, 34), border_bottom(32));
  for (int row = 0; row < 16; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(title.text(4 + row, 23, 1), std::string(1, kVertical));
    EXPECT_EQ(title.text(4 + row, 24, 32), kPicture[row]);
    EXPECT_EQ(title.text(4 + row, 56, 1), std::string(1, kVertical));
    // Attribute 112 is 0x70, dark text on a light ground; 7 is light text on a dark one. The
    // title's inside is therefore reversed while its frame is not.
    EXPECT_TRUE(has_attribute(title, 4 + row, 24, 32, 112));
    EXPECT_TRUE(has_attribute(title, 4 + row, 23, 1, 7));
    EXPECT_TRUE(has_attribute(title, 4 + row, 56, 1, 7));
  }
  EXPECT_TRUE(has_attribute(title, 3, 23, 34, 7));
  // Everything else was cleared to blanks in attribute 7 before the title appeared.
  EXPECT_EQ(title.text(0), std::string(80, ' '));
  EXPECT_TRUE(has_attribute(title, 0, 0, 80, 7));
  EXPECT_EQ(title.text(12, 0, 23), std::string(23, ' '));
  EXPECT_EQ(title.text(24), std::string(80, ' '));
  EXPECT_FALSE(title.cursor_visible);

  ASSERT_TRUE(backend().ticks_at_first_key.has_value());
  // With the PC's clock at about 18.2 ticks a second, 53 ticks are close to three seconds. One
  // tick more is accepted, so 53 and 54 pass, and 52 or 55 fail.
  const uint32_t waited = *backend().ticks_at_first_key - *backend().ticks_at_first_tick;
  EXPECT_GE(waited, 53u);
  EXPECT_LE(waited, 54u);
}

TEST_F(ProgramFlowTest, ADisplayOutsideTextModeGetsTheDisplayErrorLineAndNothingElse) {
  // The last two values have bit 7 set: 0x84 stands for mode 4 and 0x80 for mode 0, so both are
  // still refused once that bit is dropped.
  const uint8_t kModes[] = {0, 1, 4, 6, 0x0D, 0x13, 0x84, 0x80};
  for (uint8_t mode : kModes) {
    SCOPED_TRACE(static_cast<int>(mode));
    restart();
    pc().video_mode = mode;
    fill_screen('x', 0x1F);
    // The refusal goes to standard output and not into the video cells, so the stream is captured
    // around the run. No keys are queued, since the program must return before it waits for one.
    testing::internal::CaptureStdout();
    const int status = run();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Display Error: Your display is not in text mode (2, 3 or 7)\n");
    EXPECT_EQ(status, 13);
    // The first cell's character and the last cell's attribute still hold the filling, which shows
    // that the screen was not cleared before the refusal.
    EXPECT_EQ(pc().video[0][0][0].character, 'x');
    EXPECT_EQ(pc().video[0][24][79].attribute, 0x1F);
    EXPECT_TRUE(screens().empty());
    EXPECT_FALSE(std::filesystem::exists(db_file()));
  }
}

TEST_F(ProgramFlowTest, TextModesTwoThreeAndSevenRunTheProgram) {
  const uint8_t kModes[] = {2, 3, 7, 0x83};  // bit 7 is not part of the mode
  for (uint8_t mode : kModes) {
    SCOPED_TRACE(static_cast<int>(mode));
    // Without this removal the second mode would find the table of the first and become a later
    // run, which does not ask for the name that enter_name() queues.
    std::filesystem::remove(db_file());
    restart();
    pc().video_mode = mode;
    enter_name();
    accept();
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(std::filesystem::exists(db_file()));
  }
}

TEST_F(ProgramFlowTest, FirstRunWithMouseAndColourWritesTheDefaults) {
  // A driver is recognised by a vector with a nonzero offset whose target byte is not 0xCF. The
  // tests without a mouse change one of these two conditions at a time.
  pc().mouse_vector_offset = 0x0100;
  pc().mouse_vector_segment = 0xC800;
  pc().mouse_vector_target = 0xEB;
  enter_name();
  accept();
  ASSERT_EQ(run(), 0);

  // The size is 521 bytes up to the first block, which begins at 0x209, and one block of 2048: 521
  // + 2048 = 2569.
  EXPECT_EQ(std::filesystem::file_size(db_file()), 2569u);
  const SettingsRecord record = read_record();
  // The directory is taken from the program's path with its final "/", and a backslash is added to
  // it as to a DOS path, hence both separators.
  const std::string program_directory = dir_ + "/\\";
  EXPECT_EQ(record.text[kFieldProgramType], "Single User");
  EXPECT_EQ(record.text[kFieldUserName], "Bob");
  EXPECT_EQ(record.number[kFieldMouse], 1);
  EXPECT_EQ(record.number[kFieldAdapter], 0);
  EXPECT_EQ(record.number[kFieldRamdisk], 0);
  EXPECT_EQ(record.text[kFieldRamdiskPath], "D:\\");
  // The loop relies on the path fields having consecutive numbers, from kFieldPathTirvekmn to
  // kFieldPathTirvekhp. The RAMdisk path lies outside it because its default is not the program's
  // directory.
  for (int16_t field = kFieldPathTirvekmn; field <= kFieldPathTirvekhp; ++field) {
    EXPECT_EQ(record.text[field], program_directory) << field;
  }
  EXPECT_EQ(record.number[kFieldMouseVerpix], 10);
  EXPECT_EQ(record.number[kFieldMouseHorpix], 5);
  EXPECT_EQ(record.number[kFieldMouseWverpix], 4);
  EXPECT_EQ(record.number[kFieldMouseWhorpix], 24);
  EXPECT_EQ(record.number[kFieldHelpSystem], 1);
  EXPECT_EQ(record.number[kFieldErrorChecking], 1);
  EXPECT_EQ(record.number[kFieldMemoryLoading], 0);

  // The table carries the field names and types as created, 10 and 11 included.
  TableHandle* table = tOpen(table_name().c_str());
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(tFieldCount(table), kSettingsFieldCount);
  // The engine counts fields from 1 and the two arrays count from 0, so field 1 is compared with
  // entry 0.
  for (int16_t field = 1; field <= kSettingsFieldCount; ++field) {
    char name[26];
    char type[5];
    EXPECT_STREQ(tFieldName(table, field, name), kSettingsFieldNames[field - 1]);
    EXPECT_STREQ(tFieldType(table, field, type), kSettingsFieldTypes[field - 1]);
  }
  // This looks the other way, from name to number, and so fails if the name is stored at another
  // position.
  EXPECT_EQ(tFieldNumber(table, "Path TIRVEKHP.DB"), 10);
  tClose(table);
}

TEST_F(ProgramFlowTest, FirstRunWithoutMouseOnMonochromeTakesTheCommandLineDirectory) {
  // A missing final backslash is added and one already there is not doubled. Blanks and tabs are
  // dropped wherever they stand, so "MY MENUS" becomes "MYMENUS", and an argument of blanks alone
  // leaves just the added backslash.
  const struct {
    const char* argument;
    const char* path;
  } kCases[] = {
      {"E:\\MENUS", "E:\\MENUS\\"},
      {"E:\\MENUS\\", "E:\\MENUS\\"},
      {" E:\\MY MENUS\t", "E:\\MYMENUS\\"},
      {"  ", "\\"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.argument);
    std::filesystem::remove(db_file());
    restart();
    pc().video_mode = 7;
    pc().equipment = kEquipmentMonochrome;
    // The zero offset must decide alone: the segment and the target byte are the same kind of
    // values that count as a driver in the test with a mouse.
    pc().mouse_vector_offset = 0;  // whatever the segment says
    pc().mouse_vector_segment = 0xC800;
    pc().mouse_vector_target = 0xEB;
    enter_name();
    accept();
    ASSERT_EQ(run({c.argument}), 0);
    const SettingsRecord record = read_record();
    EXPECT_EQ(record.number[kFieldMouse], 0);
    EXPECT_EQ(record.number[kFieldAdapter], 1);
    // Without a mouse the four sensitivities are stored as 1, in place of the 10, 5, 4 and 24 of a
    // run that finds one.
    for (int16_t field :
         {kFieldMouseVerpix, kFieldMouseHorpix, kFieldMouseWverpix, kFieldMouseWhorpix}) {
      EXPECT_EQ(record.number[field], 1) << field;
    }
    // This loop starts one group earlier than in the run without an argument: a directory on the
    // command line also takes the place of the "D:\" default for the RAMdisk path.
    for (int16_t field = kFieldRamdiskPath; field <= kFieldPathTirvekhp; ++field) {
      EXPECT_EQ(record.text[field], c.path) << field;
    }
  }
}

TEST_F(ProgramFlowTest, ACommandLineDirectoryTooLongForItsFieldsLeavesThemEmpty) {
  // 200 characters and the added backslash do not fit a path field of 200.
  enter_name();
  accept();
  ASSERT_EQ(run({std::string(200, 'L')}), 0);
  const SettingsRecord record = read_record();
  // A path that does not fit is stored as empty, not cut to 200 characters, since a shortened path
  // would name another directory. The run still succeeds and stores the name.
  for (int16_t field = kFieldRamdiskPath; field <= kFieldPathTirvekhp; ++field) {
    EXPECT_EQ(record.text[field], "") << field;
  }
  EXPECT_EQ(record.text[kFieldUserName], "Bob");
}

TEST_F(ProgramFlowTest, AProgramDirectoryOfAnyDepthKeepsTheTableBesideTheProgram) {
  // The lengths sit on both sides of the field's limit: 199 characters and the backslash make
  // exactly 200 and fit, while 200 and the backslash make 201 and do not.
  const struct {
    std::size_t length;  // of the program's directory with its final "/"
    bool paths_fit;      // the directory and its added "\\" fit a path field of 200
  } kCases[] = {{66, true}, {120, true}, {199, true}, {200, false}};
  char fill = 'a';
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.length);
    // Puts the working directory back before the next case, so that no case depends on where the
    // run before it ended.
    std::filesystem::current_path(old_cwd_);
    restart();
    // The 2 stands for the two slashes. With a dir_ of 20 characters and a length of 66, 44
    // letters are added: 20 + 1 + 44 + 1 = 66. The subtraction is unsigned, so dir_ must be
    // shorter than 64 characters.
    const std::string directory =
        dir_ + "/" + std::string(c.length - dir_.size() - 2, fill++) + "/";
    ASSERT_EQ(directory.size(), c.length);
    std::filesystem::create_directory(directory);
    // run() starts the program under this path, so the table is expected in the new directory. The
    // check after the loop makes sure that none was created in dir_ itself.
    program_ = directory + "krondal";
    enter_name();
    accept();
    ASSERT_EQ(run(), 0);
    EXPECT_TRUE(std::filesystem::exists(directory + "tirveksu.db"));

    const SettingsRecord record = read_record(directory);
    EXPECT_EQ(record.text[kFieldUserName], "Bob");
    EXPECT_EQ(record.text[kFieldRamdiskPath], "D:\\");
    for (int16_t field = kFieldPathTirvekmn; field <= kFieldPathTirvekhp; ++field) {
      // In the last case the path fields are empty, yet the table was still created and read back
      // beside the program: finding the table does not depend on what these fields can hold.
      EXPECT_EQ(record.text[field], c.paths_fit ? directory + "\\" : "") << field;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(db_file()));
}

TEST_F(ProgramFlowTest, AMouseVectorPointingAtAnIretCountsAsNoMouseDriver) {
  // The offset and segment are those of a vector in use, so the target byte decides. 0xCF is the
  // IRET instruction: a handler that returns at once, with no driver behind it.
  pc().mouse_vector_offset = 0x0100;
  pc().mouse_vector_segment = 0xF000;
  pc().mouse_vector_target = 0xCF;
  enter_name();
  accept();
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(read_record().number[kFieldMouse], 0);
  EXPECT_EQ(read_record().number[kFieldMouseVerpix], 1);
}

TEST_F(ProgramFlowTest, AProgramStartedThroughThePathKeepsItsTableInTheCurrentDirectory) {
  enter_name();
  accept();
  ASSERT_EQ(run_without_directory(), 0);
  ASSERT_TRUE(std::filesystem::exists(db_file()));
  const SettingsRecord record = read_record();
  EXPECT_EQ(record.text[kFieldRamdiskPath], "D:\\");
  // A program path without a directory part gives an empty directory, and the added backslash is
  // then the whole value. The RAMdisk path keeps its own default.
  for (int16_t field = kFieldPathTirvekmn; field <= kFieldPathTirvekhp; ++field) {
    EXPECT_EQ(record.text[field], "\\") << field;
  }
}

TEST_F(ProgramFlowTest, AProgramStartedWithoutAnyArgumentsWorksInTheCurrentDirectory) {
  // A program may be started with an empty argument list: no argv[0] at all.
  enter_name();
  accept();
  std::filesystem::current_path(dir_);
  // With a count of 0 the list holds just its closing null, so the program must not take argv[0]
  // for a string. krondal_main is called directly to pass exactly this list.
  char* argv[] = {nullptr};
  const int status = krondal_main(0, argv);
  // The working directory is restored before the first ASSERT, because a failing ASSERT leaves the
  // test at once and would skip it.
  std::filesystem::current_path(old_cwd_);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(read_record().text[kFieldPathTirvekmn], "\\");
}

TEST_F(ProgramFlowTest, ALaterRunShowsTheStoredSettingsAndLeavesThemAsTheyWere) {
  SettingsValues values;
  // The values differ from the defaults of a first run, so a table written anew would show in the
  // summary and in the record read back. paths[2] is the third path, counted from 0, which the
  // summary numbers 3.
  values.mouse = 1;
  values.verpix = 33;
  values.paths[2] = "X:\\HK\\";
  make_settings_table(values);
  accept();
  ASSERT_EQ(run(), 0);

  // An index of -1 means that no recorded screen held the text. The script agrees with that: it
  // queues just the acceptance and no name.
  EXPECT_EQ(index_of_screen_with(1, 2, "USER'S NAME/COMPANY"), -1);
  const Snapshot& summary = first_screen_with(2, 2, " H. Help System has been selected.");
  EXPECT_EQ(summary.text(7, 2, 48), " M(1). Vertical sensitivity in WordPerfect:   33");
  EXPECT_EQ(summary.text(16, 2, 29), " 3. Path for TIRVEKHK: X:\\HK\\");
  const SettingsRecord record = read_record();
  EXPECT_EQ(record.text[kFieldUserName], "Bob");
  EXPECT_EQ(record.number[kFieldMouseVerpix], 33);
  EXPECT_EQ(record.text[kFieldPathTirvekhk], "X:\\HK\\");
}

TEST_F(ProgramFlowTest, ATableThatIsDamagedOrHoldsNoRecordIsCreatedAnewAndKeptBeside) {
  const struct {
    const char* what;
    // These are plain function pointers, so the lambdas can capture nothing and get both names as
    // arguments: the engine's name for the table and the path of its file.
    void (*make)(const std::string& table, const std::string& file);
  } kCases[] = {
      {"no record",
       [](const std::string& table, const std::string&) {
         TableHandle* handle = tCreate(table.c_str(), kSettingsFieldCount, kSettingsFieldNames,
                                       kSettingsFieldTypes, 0);
         // A failing ASSERT in here leaves just the lambda, not the test; the case would go on
         // with whatever stands at the table's name.
         ASSERT_NE(handle, nullptr);
         tClose(handle);
       }},
      {"not a table",
       [](const std::string&, const std::string& file) {
         std::ofstream(file, std::ios::binary) << "this is not a table file";
       }},
      {"empty file", [](const std::string&, const std::string& file) { std::ofstream{file}; }},
      {"cut short",
       [](const std::string&, const std::string& file) {
         // 1500 bytes keep the 521 before the block but only 979 of the block's 2048, so the
         // header can be read and the record's block cannot be read whole.
         std::filesystem::resize_file(file, 1500);  // its one block is not all there
       }},
      {"header contradicts itself",
       [](const std::string&, const std::string& file) {
         std::string bytes = file_contents(file);
         bytes[0x21] = 0x7F;  // the field count
         std::ofstream(file, std::ios::binary) << bytes;
       }},
      {"password protected",
       [](const std::string&, const std::string& file) {
         std::string bytes = file_contents(file);
         bytes[0x25] = 1;  // the encryption word
         std::ofstream(file, std::ios::binary) << bytes;
       }},
      {"first block cannot be reached",
       [](const std::string&, const std::string& file) {
         std::string bytes = file_contents(file);
         bytes[0x209] = 5;  // the head of the one block, just after the header
         std::ofstream(file, std::ios::binary) << bytes;
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // A fresh directory also removes the copy kept in the case before. Left there, it would push
    // the next copy to another name and spoil the count of files below.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directory(dir_);
    restart();
    make_settings_table(SettingsValues{});
    c.make(table_name(), db_file());
    // Read after the damage and before the run: the copy must match the damaged file, not the good
    // table it was made from.
    const std::string old_bytes = file_contents(db_file());
    // The good table holds the name "Bob", so "Carol" in the record proves that it was typed in
    // this run and not carried over from the old table.
    type("Carol");
    press("Enter");
    accept();
    ASSERT_EQ(run(), 0);
    EXPECT_GE(index_of_screen_with(1, 2, "USER'S NAME/COMPANY"), 0);
    const SettingsRecord record = read_record();
    EXPECT_EQ(record.text[kFieldUserName], "Carol");
    EXPECT_EQ(record.text[kFieldProgramType], "Single User");
    EXPECT_EQ(record.number[kFieldHelpSystem], 1);
    EXPECT_EQ(std::filesystem::file_size(db_file()), 2569u);
    // What stood there is kept beside it, byte for byte, and nothing else is left.
    const std::map<std::string, std::string> files = directory_files(dir_);
    // The two files are the new table and the copy, so a journal or a temporary file left behind
    // fails here too.
    EXPECT_EQ(files.size(), 2u) << listing(files);
    EXPECT_TRUE(file_contents(db_file() + "-damaged") == old_bytes) << listing(files);
  }
}

TEST_F(ProgramFlowTest, EachReplacedTableGetsACopyOfItsOwn) {
  // The stream is a temporary that is closed at the end of the statement, so the bytes are in the
  // file before the run starts.
  std::ofstream(db_file(), std::ios::binary) << "first";
  std::ofstream(db_file() + "-damaged", std::ios::binary) << "kept earlier";
  enter_name();
  accept();
  ASSERT_EQ(run(), 0);
  // The earlier copy keeps its name and contents, and the new one takes the next free name, here
  // with "-2" at its end.
  EXPECT_EQ(file_contents(db_file() + "-damaged"), "kept earlier");
  EXPECT_EQ(file_contents(db_file() + "-damaged-2"), "first");
  EXPECT_EQ(read_record().text[kFieldUserName], "Bob");
}

TEST_F(ProgramFlowTest, AReplacedTableWhoseCopyCannotBeMadeEndsTheRunAndStaysAsItWas) {
  std::ofstream(db_file(), std::ios::binary) << "this is not a table file";
  const std::map<std::string, std::string> before = directory_files(dir_);
  // The File Error report ends the process, so the run has a child process to itself. The fault
  // stays in that process, while the directory is shared and can be compared afterwards.
  const ChildEnd end = run_in_child([&] {
    FaultyIo io;
    io.fail(FaultyIo::kCreateNew, 1, false, ENOSPC);  // the copy's new file
    enter_name();
    accept();
    return run();
  });
  // The exit status is the number named in the report, 10 in both. The directory is unchanged
  // because the copy has to succeed before the table is replaced.
  EXPECT_EQ(end.status, kErrFileOpen) << end.errors;
  EXPECT_TRUE(std::regex_search(end.errors, std::regex("^File Error: 10 in KRONDAL line")))
      << end.errors;
  EXPECT_TRUE(directory_files(dir_) == before) << listing(directory_files(dir_));
}

TEST_F(ProgramFlowTest, AKeyTypedDuringTheTitleScreenIsReadByTheNextScreen) {
  // First run: it is the first character of the name.
  pc().keys.push_back(Key{'B', 0x30});
  type("ob");
  press("Enter");
  accept();
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(read_record().text[kFieldUserName], "Bob");

  // Later run: it passes the summary's wait at once; the first screen waited on already
  // shows the question.
  restart();
  // This is Escape, character 27 with scan code 1. It is used up by the summary, so the Enter that
  // follows answers the question.
  pc().keys.push_back(Key{27, 1});
  press("Enter");
  ASSERT_EQ(run(), 0);
  ASSERT_EQ(screens().size(), 2u);  // the title screen's wait and the question
  EXPECT_EQ(screens()[1].text(4, 49, 20), "Current Settings OK:");
}

TEST_F(ProgramFlowTest, TheNormalEndLeavesABlankScreenAndTheCursorAsItWas) {
  const struct {
    uint8_t start;
    uint8_t end;
    bool hidden;
  } kCases[] = {{6, 7, false}, {0x26, 7, true}, {0x0B, 0x0C, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.start));
    std::filesystem::remove(db_file());
    restart();
    pc().cursor[0] = CursorPosition{12, 34};
    pc().cursor_start = c.start;
    pc().cursor_end = c.end;
    enter_name();
    accept();
    ASSERT_EQ(run(), 0);
    for (int row = 0; row < kScreenRows; ++row) {
      for (int column = 0; column < kScreenColumns; ++column) {
        // ASSERT and not EXPECT, so that a screen left uncleared gives one failure with its row
        // and column instead of up to 2000.
        ASSERT_EQ(pc().video[0][row][column].character, ' ') << row << "," << column;
        ASSERT_EQ(pc().video[0][row][column].attribute, 7) << row << "," << column;
      }
    }
    EXPECT_EQ(pc().cursor[0].row, 12);
    EXPECT_EQ(pc().cursor[0].column, 34);
    // The shape is compared by its low four bits, and whether the cursor is hidden by the separate
    // test of 0x30, so a hidden cursor need not come back with the very same bits.
    EXPECT_EQ(pc().cursor_start & 0x0F, c.start & 0x0F);
    EXPECT_EQ(pc().cursor_end & 0x0F, c.end & 0x0F);
    EXPECT_EQ((pc().cursor_start & 0x30) != 0, c.hidden);
  }
}

// ---- Reports ----

// The File Error report for `error`, then the line that says why: a regular expression.
std::string file_error_report(int error, const std::string& reason) {
  // The source line is left open, so moving code does not break the tests. The reason is itself a
  // pattern: a caller must escape parentheses that are meant literally.
  return "File Error: " + std::to_string(error) +
         " in KRONDAL line [0-9]+\\.Please reinstall TIRVEK from original disk\\.\n"
         "KRONDAL: " +
         reason + "\n";
}

// For runs that end in a report, which exits the process instead of returning. EXPECT_EXIT runs
// them in a child process, so keys queued beforehand are still there in this process afterwards.
class ProgramFlowDeathTest : public AppTest {
 protected:
  int run_to_report() {
    ignore_leaks_from_here_on();
    return run();
  }
  // A run in which, from its start, no write may reach past a file's first kilobyte.
  int run_with_writes_cut_short() {
    // Set within the run, and so in the child process of the death test. The test's own process
    // can still write its tables in full.
    cut_writes_short();
    return run_to_report();
  }
};

TEST_F(ProgramFlowDeathTest, ChangesReachTheFileAtTheAcceptingEndAndNotBefore) {
  make_settings_table(SettingsValues{});
  // NO at the summary, the Help System screen, NO; then the run ends before YES.
  decline();
  type("h");
  type("n");
  // The script runs out of keys before the acceptance, which ends the child with a status of its
  // own. The empty pattern accepts whatever was written to standard error.
  EXPECT_EXIT(run_to_report(), testing::ExitedWithCode(kScriptExhaustedStatus), "");
  EXPECT_EQ(read_record().number[kFieldHelpSystem], 1);

  // The same keys in this process, now followed by YES.
  accept();
  // The child used up its own copy of the keys. Here the same ones are still queued, with the
  // acceptance now behind them, so the change is saved and the field goes from 1 to 0.
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(read_record().number[kFieldHelpSystem], 0);
}

TEST_F(ProgramFlowDeathTest, WhatTheProgramMayNotReplaceEndsWithTheFileErrorAndStays) {
  enum class What { kDirectory, kReadOnlyTable, kJournalLink };
  const struct {
    const char* what;
    What make;
    int error;
  } kCases[] = {
      // Neither a table nor missing.
      {"a directory at the table's name", What::kDirectory, kErrFileOpen},
      // Good settings the user marked read-only (tests run as root: only the engine's own
      // check refuses it).
      {"a table marked read-only", What::kReadOnlyTable, kErrFileOpen},
      // A good table with a link at its journal's name: the engine uses neither.
      {"a link at the journal's name", What::kJournalLink, kErrJournalRefused},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directory(dir_);
    restart();
    if (c.make == What::kDirectory) {
      std::filesystem::create_directory(db_file());
    } else if (c.make == What::kReadOnlyTable) {
      make_settings_table(SettingsValues{});
      using std::filesystem::perms;
      std::filesystem::permissions(db_file(),
                                   perms::owner_read | perms::group_read | perms::others_read);
    } else {
      make_settings_table(SettingsValues{});
      // The link's target is relative to the directory it stands in, so it leads to the table
      // itself: following it as a journal would touch the settings.
      std::filesystem::create_symlink("tirveksu.db", db_file() + "-journal");
    }
    const std::map<std::string, std::string> before = directory_files(dir_);
    // Keys for a complete first run are queued although none should be read. A run that wrongly
    // took the table for missing would then reach its end and show up as a changed directory.
    enter_name();
    accept();
    EXPECT_EXIT(run_to_report(), testing::ExitedWithCode(c.error),
                testing::MatchesRegex(file_error_report(c.error, db_file() + ".*: .+")));
    const std::map<std::string, std::string> after = directory_files(dir_);
    EXPECT_TRUE(after == before) << listing(before) << " became " << listing(after);
  }
}

TEST_F(ProgramFlowDeathTest, ATableInUseByAnotherProgramEndsWithTheFileErrorAndStaysAsItWas) {
  make_settings_table(SettingsValues{});
  const std::string before = file_contents(db_file());
  // This process holds the table open; the program runs in a process of its own.
  TableHandle* holder = tOpen(table_name().c_str());
  ASSERT_NE(holder, nullptr) << tErrno;
  enter_name();
  accept();
  EXPECT_EXIT(run_to_report(), testing::ExitedWithCode(kErrInUse),
              testing::MatchesRegex(file_error_report(
                  kErrInUse, "the settings table " + db_file() + " is in use by another program")));
  // The table is closed before it is read back, and the result 0 shows that the refused program
  // did not disturb the handle held here.
  EXPECT_EQ(tClose(holder), 0);
  EXPECT_TRUE(file_contents(db_file()) == before);
  EXPECT_EQ(read_record().text[kFieldUserName], "Bob");
}

TEST_F(ProgramFlowDeathTest, AFirstRunEndingInAFileErrorLeavesTheDirectoryAsItFoundIt) {
  const struct {
    const char* what;
    const char* bytes;  // of a file at the table's name; null for none
  } kCases[] = {{"no table", nullptr}, {"a damaged table", "this is not a table file"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directory(dir_);
    restart();
    if (c.bytes != nullptr) std::ofstream(db_file(), std::ios::binary) << c.bytes;
    // The directory as found, and the copy of a file that the new table was to replace.
    std::map<std::string, std::string> expected = directory_files(dir_);
    // The 24 bytes of the damaged file fit below the limit of one kilobyte, so its copy succeeds
    // and stays. The new table needs 2569 bytes and fails, and the old file must still be in its
    // place.
    if (c.bytes != nullptr) expected["tirveksu.db-damaged"] = c.bytes;
    enter_name();
    accept();
    EXPECT_EXIT(run_with_writes_cut_short(), testing::ExitedWithCode(20),
                testing::MatchesRegex(file_error_report(20, ".+")));
    const std::map<std::string, std::string> after = directory_files(dir_);
    EXPECT_TRUE(after == expected) << listing(expected) << " expected, found " << listing(after);
  }
}

TEST_F(ProgramFlowDeathTest, SettingsThatCannotBeWrittenAtTheEndGiveTheFileErrorReport) {
  make_settings_table(SettingsValues{});
  decline();
  type("h");
  type("n");
  accept();
  EXPECT_EXIT(run_with_writes_cut_short(), testing::ExitedWithCode(20),
              testing::MatchesRegex(file_error_report(20, ".+")));
  // The record is read in this process, where the write limit does not apply. It still holds 1, so
  // the failed save did not leave the new value in the table.
  EXPECT_EQ(read_record().number[kFieldHelpSystem], 1);
}

TEST_F(ProgramFlowDeathTest, ASaveWhoseJournalCannotBeCreatedSaysWhatItNeeds) {
  make_settings_table(SettingsValues{});
  decline();
  type("h");
  type("n");
  accept();
  // The save creates its journal as a new file; the system refuses the directory.
  const auto run_with_the_journal_refused = [this] {
    FaultyIo io;
    // The table already exists, so the first new file of this run is the journal, and failing call
    // 1 hits exactly that. EACCES gives the "Permission denied" in the expected text.
    io.fail(FaultyIo::kCreateNew, 1, false, EACCES);
    return run_to_report();
  };
  EXPECT_EXIT(run_with_the_journal_refused(), testing::ExitedWithCode(10),
              testing::MatchesRegex(file_error_report(
                  10, "cannot create the journal " + db_file() +
                          "-journal beside the settings table \\(Permission denied\\): a save "
                          "needs the table's directory writable, not only the table")));
  EXPECT_EQ(read_record().number[kFieldHelpSystem], 1);
}

TEST_F(ProgramFlowDeathTest, ALongProgramDirectoryThatCannotBeEnteredEndsWithTheFileErrorReport) {
  // Too long for a table name and not there to change into: the engine refuses the name.
  program_ = dir_ + "/" + std::string(70, 'd') + "/krondal";
  EXPECT_EXIT(run_to_report(), testing::ExitedWithCode(2),
              testing::MatchesRegex(file_error_report(2, "(.+: )?table name not parseable")));
}

TEST_F(ProgramFlowDeathTest, AFailingWindowOperationEndsWithTheProgramErrorReport) {
  // The kit runs out of memory at once: the title window cannot be made.
  kit().allocations_left = 0;
  EXPECT_EXIT(run_to_report(), testing::ExitedWithCode(kKitNoMemory),
              testing::MatchesRegex("Program Error: 2 in line [0-9]+\\. "
                                    "Please note error message and reboot\\."));
}

TEST_F(ProgramFlowDeathTest, EachFailingCallReportsItsOwnLine) {
  // Running the kit out of memory a little later each time fails later and later calls;
  // the reports name as many different lines as there are calls that failed.
  std::set<std::string> reports;
  // The limit of 100 just bounds the loop; it normally ends at the first run that has enough
  // memory. With 0 allowed the title window fails, and higher values let the run get further.
  for (long allowed = 0; allowed < 100; ++allowed) {
    SCOPED_TRACE(allowed);
    const ChildEnd end = run_in_child([&] {
      kit().allocations_left = allowed;
      // The answers lead through the RAMdisk and path entry screens before the acceptance, so that
      // their windows are among the calls that can fail.
      enter_name();
      decline();
      type("r");
      type("y");
      press("Enter");
      accept();
      run();
      return 0;
    });
    ASSERT_NE(end.status, -1);
    if (end.status == 0) break;  // enough memory for the whole run
    EXPECT_EQ(end.status, kKitNoMemory) << end.errors;
    EXPECT_TRUE(std::regex_match(end.errors, std::regex("Program Error: 2 in line [0-9]+\\. "
                                                        "Please note error message and reboot\\.")))
        << end.errors;
    // The reports differ in nothing but the line number, so the set counts distinct failing lines.
    // Two allocations that fail within the same call give one entry.
    reports.insert(end.errors);
  }
  // The title, name, prompt, summary, question, menu, RAMdisk and path entry windows.
  EXPECT_GE(reports.size(), 10u);
}

}  // namespace
