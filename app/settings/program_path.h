// The program's own path (argv[0]) split the DOS way, and the names built from it.
//
// The drive is the first two characters when the second one is ":"; the directory runs
// up to and including the last "\" or "/"; the rest is the file name and, from its first
// ".", the extension. A path without drive and directory (the program started through
// the search path) gives an empty drive and directory: the current directory.
#ifndef KRONDAL_APP_SETTINGS_PROGRAM_PATH_H_
#define KRONDAL_APP_SETTINGS_PROGRAM_PATH_H_

#include <cstddef>
#include <string>

#include "table/table.h"

struct ProgramPath {
  std::string drive;
  std::string directory;
  std::string file_name;
  std::string extension;
};

// Where the system names the file of the running program.
constexpr const char* kRunningProgramLink = "/proc/self/exe";

// The running program file's own path as the system knows it: the target of
// `program_link` (on Linux an absolute path with every symbolic link resolved), so that
// the program finds its own directory however it was started (through PATH, by a
// relative path, through a symbolic link). Where the system cannot tell (no such link),
// `typed`, the path as the program was started with it; a null `typed` gives "".
std::string running_program_path(const char* typed, const char* program_link = kRunningProgramLink);

// The program's path as the settings table at `table_path` (krondal --table PATH) needs it:
// the real path of the table's directory followed by the program's file name (that of
// `program_path`), so that every rule of the program's directory (the table's name, a long
// directory entered, the first run's data paths) holds for the table's directory, and the
// table is found, or made, at the named place. `table_path` is a directory, or a file
// named tirveksu.db (which need not exist yet) in one. False, with `problem` saying why,
// when it is neither or its directory cannot be resolved.
bool table_program_path(const std::string& table_path, const char* program_path,
                        std::string* stand_in, std::string* problem);

// A null path (a program started without argv[0]) splits like an empty one.
ProgramPath split_program_path(const char* path);

// The settings table's name: the program's drive and directory followed by "tirveksu".
std::string settings_table_name(const char* program_path);

// Makes the program's directory the current directory of the process when it is longer
// than a table name takes (kTableNameLongestDirectory characters), so that the table can
// lie beside the program at any depth. True when it did; false when the directory is
// short enough (nothing changes) or cannot be entered.
bool enter_long_program_directory(const char* program_path);

// The name by which the settings table beside the program is opened: settings_table_name,
// or the bare "tirveksu" when the process stands in the program's directory
// (`in_program_directory`, as enter_long_program_directory answered). A long directory
// that could not be entered keeps the long name: the engine refuses it (error 2) and the
// run ends with the File Error report instead of working on a table in some other
// directory.
std::string settings_table_open_name(const char* program_path, bool in_program_directory);

// The program's drive and directory with every white-space character removed and a "\"
// added unless it already ends in one: the default path of the data files.
std::string program_directory(const char* program_path);

// text with every white-space character removed and a "\" added unless it already ends
// in one; an empty text becomes "\".
std::string normalised_path(const std::string& text);

#endif  // KRONDAL_APP_SETTINGS_PROGRAM_PATH_H_
