#include "app/settings/program_path.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/settings/setting_rules.h"
#include "app/settings/settings_layout.h"
#include "table/table.h"

namespace {

bool is_directory_separator(char c) { return c == '\\' || c == '/'; }

bool is_directory(const std::string& path) {
  struct stat status = {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// The directory that --table's `path` names: the path itself, or the directory of a
// tirveksu.db file. False when the path is neither.
bool table_directory(const std::string& path, std::string* directory) {
  if (is_directory(path)) {
    *directory = path;
    return true;
  }
  // Only "/" separates here, while split_program_path also takes "\". link/tirveksu.db gives the
  // directory link, a bare tirveksu.db gives "." and /tirveksu.db gives "/".
  const std::size_t slash = path.rfind('/');
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  if (file != std::string(kSettingsTableBaseName) + kTableFileSuffix) return false;
  *directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  return true;
}

}  // namespace

bool table_program_path(const std::string& table_path, const char* program_path,
                        std::string* stand_in, std::string* problem) {
  std::string directory;
  if (!table_directory(table_path, &directory)) {
    *problem = "--table " + quoted(table_path) + " is neither a directory nor a file named " +
               kSettingsTableBaseName + kTableFileSuffix;
    return false;
  }
  // realpath allocates its result, hence the free once it is copied; it returns null when the
  // directory does not exist.
  char* real = realpath(directory.c_str(), nullptr);
  if (real == nullptr) {
    *problem =
        "--table " + quoted(table_path) + ": " + quoted(directory) + ": " + std::strerror(errno);
    return false;
  }
  const std::string real_directory = real;
  std::free(real);
  // realpath also resolves a plain file, so file/tirveksu.db gets this far when file is not a
  // directory.
  if (!is_directory(real_directory)) {
    *problem = "--table " + quoted(table_path) + ": " + quoted(directory) + " is not a directory";
    return false;
  }
  const ProgramPath program = split_program_path(program_path);
  *stand_in = real_directory + (real_directory.ends_with('/') ? "" : "/") + program.file_name +
              program.extension;
  return true;
}

std::string running_program_path(const char* typed, const char* program_link) {
  // readlink does not say whether the target was cut to the buffer, so a target that
  // fills the buffer is read again into a larger one.
  std::vector<char> target(PATH_MAX);
  for (;;) {
    const ssize_t length = readlink(program_link, target.data(), target.size());
    if (length < 0) return typed == nullptr ? "" : typed;
    // A count equal to the buffer size may mean a cut target; only a shorter one proves that the
    // whole target was read.
    if (static_cast<std::size_t>(length) < target.size()) {
      return std::string(target.data(), static_cast<std::size_t>(length));
    }
    target.resize(target.size() * 2);
  }
}

ProgramPath split_program_path(const char* path) {
  ProgramPath parts;
  std::string rest = path == nullptr ? "" : path;
  // A:KRONDAL.EXE gives the drive A: and, with no separator behind it, an empty directory.
  if (rest.size() >= 2 && rest[1] == ':') {
    parts.drive = rest.substr(0, 2);
    rest.erase(0, 2);
  }
  std::size_t last_separator = std::string::npos;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (is_directory_separator(rest[i])) last_separator = i;
  }
  if (last_separator != std::string::npos) {
    parts.directory = rest.substr(0, last_separator + 1);
    rest.erase(0, last_separator + 1);
  }
  // The first dot starts the extension, so k.x.y gives k and .x.y; without a dot, npos makes
  // substr take the whole rest.
  std::size_t dot = rest.find('.');
  parts.file_name = rest.substr(0, dot);
  if (dot != std::string::npos) parts.extension = rest.substr(dot);
  return parts;
}

std::string settings_table_name(const char* program_path) {
  ProgramPath parts = split_program_path(program_path);
  return parts.drive + parts.directory + kSettingsTableBaseName;
}

bool enter_long_program_directory(const char* program_path) {
  const ProgramPath parts = split_program_path(program_path);
  // The length counts the final separator but not the drive.
  if (parts.directory.size() <= static_cast<std::size_t>(kTableNameLongestDirectory)) {
    return false;
  }
  return chdir((parts.drive + parts.directory).c_str()) == 0;
}

std::string settings_table_open_name(const char* program_path, bool in_program_directory) {
  return in_program_directory ? kSettingsTableBaseName : settings_table_name(program_path);
}

std::string program_directory(const char* program_path) {
  ProgramPath parts = split_program_path(program_path);
  return normalised_path(parts.drive + parts.directory);
}

std::string normalised_path(const std::string& text) {
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  buffer.push_back('\0');  // room for the final backslash
  normalise_path(buffer.data());
  return buffer.data();
}
