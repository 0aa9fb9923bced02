#include "tool/help_text.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "tool/commands.h"
#include "tool/tool_output.h"

namespace {

constexpr char kUsageStart[] = "Usage: ";
constexpr char kUsageIndent[] = "       ";
constexpr char kRawOption[] = "[--raw] ";
constexpr char kFormOptions[] = "[--csv | --json] ";
constexpr char kHelpUsage[] = "--help | --version\n";
constexpr char kIntroduction[] = "\nLooks into and changes KRONDAL's table files. ";
// The help lines of a command stand after its name, padded to the longest name, and this.
constexpr std::string_view kHelpMargin = "  ";

// What follows the commands' help lines: the options, the operands, the exit status and
// examples.
constexpr char kHelpEnd[] =
    "  --csv   dump as CSV: a header row of field names, fields quoted where needed\n"
    "  --json  dump as one JSON object: the fields, then the records' texts\n"
    "  --raw   pass the table's bytes unchanged; otherwise texts are converted between\n"
    "          the table's code page 437 and the locale's character set\n"
    "TABLE is a table name (a base name of 1 to 8 characters, no \".\") or its file's name\n"
    "ending in \".db\", in any directory. RECORD counts from 1. FIELD is a field number\n"
    "or, when it is not one, a field name exactly as stored. \"--\" ends the options.\n"
    "On a terminal, get shows a control byte as its PC picture (or \\xHH).\n"
    "Exit status: 0 done, 1 refused or failed (one line on standard error), 2 usage.\n"
    "\n"
    "Examples:\n"
    "  krondal-tbl dump tirveksu                     # the table tirveksu.db here\n"
    "  krondal-tbl get ~/.local/bin/tirveksu 1 Name  # the user's name, beside an install\n"
    "  krondal-tbl set tirveksu 1 \"Help System\" 0    # Help off\n";

std::string usage_lines() {
  std::string text;
  const char* start = kUsageStart;
  for (const Command& c : commands()) {
    text += std::string(start) + kProgram + " " + kRawOption + (c.takes_form ? kFormOptions : "") +
            c.name + " " + c.operands + "\n";
    start = kUsageIndent;
  }
  return text + start + kProgram + " " + kHelpUsage;
}

// Which commands only read and which write: "info, dump and get only read the table (...);
// set writes it."
std::string access_sentence() {
  const auto writers = std::ranges::count_if(
      commands(), [](const Command& c) { return c.access == Access::kReadWrite; });
  return command_names(CommandFilter::kReading, "and") +
         " only read the table\n(a read-only file or directory will do); " +
         command_names(CommandFilter::kWriting, "and") + (writers == 1 ? " writes" : " write") +
         " it.\n";
}

// Each command's name and its help lines, the lines after the first indented to the
// first's column.
std::string command_help_lines() {
  size_t width = 0;
  for (const Command& c : commands()) width = std::max(width, std::strlen(c.name));
  std::string text;
  for (const Command& c : commands()) {
    std::string prefix = std::string(kHelpMargin) + c.name;
    prefix.resize(kHelpMargin.size() + width, ' ');
    prefix += kHelpMargin;
    for (std::string_view help = c.help; !help.empty();) {
      const size_t end = std::min(help.find('\n'), help.size());
      text += prefix + std::string(help.substr(0, end)) + "\n";
      help.remove_prefix(std::min(end + 1, help.size()));
      prefix.assign(kHelpMargin.size() * 2 + width, ' ');
    }
  }
  return text;
}

}  // namespace

std::string help_text() {
  return usage_lines() + kIntroduction + access_sentence() + command_help_lines() + kHelpEnd;
}
