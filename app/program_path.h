// The program's own path (argv[0]) split the DOS way, and the names built from it.
//
// The drive is the first two characters when the second one is ":"; the directory runs
// up to and including the last "\" or "/"; the rest is the file name and, from its first
// ".", the extension. A path without drive and directory (the program started through
// the search path) gives an empty drive and directory: the current directory.
#ifndef KRONDAL_APP_PROGRAM_PATH_H_
#define KRONDAL_APP_PROGRAM_PATH_H_

#include <string>

struct ProgramPath {
  std::string drive;
  std::string directory;
  std::string file_name;
  std::string extension;
};

// A null path (a program started without argv[0]) splits like an empty one.
ProgramPath split_program_path(const char* path);

// The settings table's name: the program's drive and directory followed by "tirveksu".
std::string settings_table_name(const char* program_path);

// The program's drive and directory with every white-space character removed and a "\"
// added unless it already ends in one: the default path of the data files.
std::string program_directory(const char* program_path);

// text with every white-space character removed and a "\" added unless it already ends
// in one; an empty text becomes "\".
std::string normalised_path(const std::string& text);

#endif  // KRONDAL_APP_PROGRAM_PATH_H_
