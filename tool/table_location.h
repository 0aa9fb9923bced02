// Where the table named on the command line lies, and which rule of table names it breaks.
//
// The engine takes a table name of an optional drive (a character and ":"), an optional
// directory of at most 65 characters (everything up to the last "\" or "/") and a base name
// of 1 to 8 characters without "."; the file is the name followed by ".db". The tool also
// takes the file's own name (a trailing ".db" is dropped) and a directory of any length: for
// a longer one it changes into that directory and gives the engine the bare name.
#ifndef KRONDAL_TOOL_TABLE_LOCATION_H_
#define KRONDAL_TOOL_TABLE_LOCATION_H_

#include <string>

enum class NameRule {
  kKept,              // the name keeps every rule
  kNoBaseName,        // nothing after the last "\" or "/"
  kBaseNameTooLong,   // more than 8 characters
  kBaseNameHasDot,    // an extension other than the one ".db" the tool drops
  kDirectoryTooLong,  // above 65 characters, and no "/" to change into it by
};

struct TableLocation {
  std::string table;        // the table name as given, without ".db"
  std::string file;         // the file looked for: `table` followed by ".db"
  std::string base;         // the base name
  std::string directory;    // the directory to change into first; empty for none
  std::string engine_name;  // the name the engine is given
  NameRule rule = NameRule::kKept;
};

// Splits `argument` into a TableLocation and checks it against the name rules.
TableLocation locate_table(const std::string& argument);

// What is wrong with the name, in a few words ("its base name "tirveksu1" has 9 characters,
// a table name takes at most 8"); empty for NameRule::kKept.
std::string name_rule_text(const TableLocation& location);

// Changes into the location's directory when it has one: 0, or the system's error number.
int enter_table_directory(const TableLocation& location);

#endif  // KRONDAL_TOOL_TABLE_LOCATION_H_
