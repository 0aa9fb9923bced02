/*
 * Works out from one command line argument the file name, the name for the engine and the first
 * name rule broken. locate_table handles strings alone and looks at no file; enter_table_directory
 * later makes the change of directory it planned. When `directory` is set, `engine_name` fits only
 * after that change, while a relative `file` fits only before it.
 */
#include "tool/table_location.h"

#include <unistd.h>

#include <cerrno>

#include "table/table.h"

namespace {

// sizeof counts the closing zero byte, hence the -1.
constexpr size_t kExtensionLength = sizeof(kTableFileSuffix) - 1;
constexpr size_t kDriveLength = 2;  // a character and ":"
constexpr size_t kMaxBaseNameLength = kTableNameLongestBaseName;
constexpr size_t kMaxDirectoryLength = kTableNameLongestDirectory;

bool is_separator(char c) { return c == '\\' || c == '/'; }

// The engine's reading of a table name: where the directory begins and ends.
struct NameParts {
  size_t directory_start;  // after the drive
  size_t base_start;       // after the last separator
};

// "C:\TV\tirveksu" gives directory_start 2 and base_start 6, so the directory "\TV\" counts 4
// characters, separators included. Without a separator both are equal and the directory is empty.
NameParts split(const std::string& name) {
  NameParts parts{0, 0};
  if (name.size() >= kDriveLength && name[1] == ':') parts.directory_start = kDriveLength;
  parts.base_start = parts.directory_start;
  for (size_t i = parts.directory_start; i < name.size(); ++i) {
    if (is_separator(name[i])) parts.base_start = i + 1;
  }
  return parts;
}

// The first broken rule wins. The directory has to be tested first: locate_table splits the name
// on kDirectoryTooLong alone, and a bad base name reported earlier would prevent that.
NameRule check(const std::string& name) {
  const NameParts parts = split(name);
  if (parts.base_start - parts.directory_start > kMaxDirectoryLength) {
    return NameRule::kDirectoryTooLong;
  }
  const std::string base = name.substr(parts.base_start);
  if (base.empty()) return NameRule::kNoBaseName;
  if (base.size() > kMaxBaseNameLength) return NameRule::kBaseNameTooLong;
  if (base.find('.') != std::string::npos) return NameRule::kBaseNameHasDot;
  return NameRule::kKept;
}

}  // namespace

TableLocation locate_table(const std::string& argument) {
  TableLocation location;
  location.table = argument;
  // ".db" alone is not longer than the suffix and stays whole. One suffix is dropped at most, so
  // "a.db.db" becomes "a.db" and then breaks the dot rule.
  if (argument.size() > kExtensionLength && argument.ends_with(kTableFileSuffix)) {
    location.table.resize(argument.size() - kExtensionLength);
  }
  location.file = location.table + kTableFileSuffix;
  location.base = location.table.substr(split(location.table).base_start);
  location.engine_name = location.table;
  location.rule = check(location.table);
  if (location.rule == NameRule::kDirectoryTooLong) {
    // The system's own separator: change into everything up to the last "/".
    const size_t slash = location.table.rfind('/');
    if (slash != std::string::npos) {
      location.directory = location.table.substr(0, slash + 1);
      location.engine_name = location.table.substr(slash + 1);
      // The shortened name is checked afresh, so its base name can still break a rule. A long part
      // ending in "\" stays in it and gives kDirectoryTooLong again.
      location.rule = check(location.engine_name);
    }
  }
  return location;
}

std::string name_rule_text(const TableLocation& location) {
  const std::string base = "its base name \"" + location.base + "\"";
  switch (location.rule) {
    case NameRule::kKept:
      return "";
    case NameRule::kNoBaseName:
      return "it has no base name after its directory";
    case NameRule::kBaseNameTooLong:
      return base + " has " + std::to_string(location.base.size()) +
             " characters, a table name takes at most 8";
    case NameRule::kBaseNameHasDot:
      return base +
             " holds a \".\": a table name has no extension of its own, the file's is "
             "\".db\"";
    case NameRule::kDirectoryTooLong:
      return "its directory has more than 65 characters";
  }
  return "";
}

int enter_table_directory(const TableLocation& location) {
  if (location.directory.empty()) return 0;
  return chdir(location.directory.c_str()) == 0 ? 0 : errno;
}
