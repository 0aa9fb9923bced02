/*
 * Takes a program path apart from the left, erasing each piece from the rest once it is stored,
 * and builds two names from the pieces. The settings table's name keeps drive and directory as
 * they are, while the data directory also goes through normalised_path.
 */
#include "app/program_path.h"

#include <vector>

#include "app/app_state.h"
#include "app/settings_layout.h"
#include "platform/kit.h"

namespace {

bool is_directory_separator(char c) { return c == '\\' || c == '/'; }

}  // namespace

ProgramPath split_program_path(const char* path) {
  ProgramPath parts;
  std::string rest = path == nullptr ? "" : path;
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
  // The directory is gone by now, so dots in it do not count: "k.x.y" gives "k" and ".x.y".
  // Without a dot, substr up to npos takes the whole name.
  std::size_t dot = rest.find('.');
  parts.file_name = rest.substr(0, dot);
  if (dot != std::string::npos) parts.extension = rest.substr(dot);
  return parts;
}

std::string settings_table_name(const char* program_path) {
  ProgramPath parts = split_program_path(program_path);
  return parts.drive + parts.directory + kSettingsTableBaseName;
}

std::string program_directory(const char* program_path) {
  ProgramPath parts = split_program_path(program_path);
  return normalised_path(parts.drive + parts.directory);
}

std::string normalised_path(const std::string& text) {
  std::vector<char> buffer(text.begin(), text.end());
  // string_compress changes a C string in place, so it gets a copy ended by a null.
  buffer.push_back('\0');
  string_compress(buffer.data(), kCompressAllWhiteSpace);
  std::string path = buffer.data();
  if (path.empty() || path.back() != '\\') path += '\\';
  return path;
}
