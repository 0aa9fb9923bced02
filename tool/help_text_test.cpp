#include "tool/help_text.h"

#include <gtest/gtest.h>

#include <string>

#include "tool/commands.h"

namespace {

// Every row of the command table has its usage line and its help lines in --help, and the
// sentence on what reads and what writes follows the rows' access.
TEST(HelpText, EveryCommandRowHasItsUsageAndItsHelp) {
  const std::string help = help_text();
  for (const Command& c : commands()) {
    SCOPED_TRACE(c.name);
    const std::string usage =
        std::string(c.takes_form ? "[--csv | --json] " : "") + c.name + " " + c.operands + "\n";
    EXPECT_NE(help.find("krondal-tbl [--raw] " + usage), std::string::npos);
    const std::string first_help_line =
        std::string(c.help).substr(0, std::string(c.help).find('\n'));
    EXPECT_NE(help.find("  " + std::string(c.name)), std::string::npos);
    EXPECT_NE(help.find(first_help_line + "\n"), std::string::npos);
  }
  EXPECT_NE(help.find(" info, dump and get only read the table\n(a read-only file or directory "
                      "will do); set writes it.\n"),
            std::string::npos);
}

TEST(Commands, NamesAndOperandsComeFromTheRows) {
  EXPECT_EQ(find_command("peek"), nullptr);
  ASSERT_NE(find_command("set"), nullptr);
  EXPECT_EQ(operand_count(*find_command("set")), 4);
  EXPECT_EQ(operand_count(*find_command("info")), 1);
  EXPECT_EQ(command_names(CommandFilter::kAll, "or"), "info, dump, get or set");
  EXPECT_EQ(command_names(CommandFilter::kTakingForm, "or", true), "'dump'");
}

}  // namespace
