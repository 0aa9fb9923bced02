// What kind of file a name leads to, for a table file (or a journal) that is not a regular
// file.
#ifndef KRONDAL_TOOL_FILE_KIND_H_
#define KRONDAL_TOOL_FILE_KIND_H_

#include <string>

// The kind of the file `path` leads to (following symbolic links) when it is there and is
// not a regular file: "a directory", "a FIFO", "a character device", "a block device", "a
// socket"; nullptr for a regular file and for a name that cannot be looked at (opening it
// then tells why).
const char* irregular_file_kind(const std::string& path);

// As irregular_file_kind, but for the name itself, not following a symbolic link: "a
// symbolic link" for one (the engine takes no journal through a link).
const char* irregular_entry_kind(const std::string& path);

#endif  // KRONDAL_TOOL_FILE_KIND_H_
