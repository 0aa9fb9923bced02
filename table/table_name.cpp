/*
 * Decides which table and field names are accepted and builds file names from them, by text alone
 * and without touching the disk. table_file_of checks a name before building from it, while
 * table_file_name takes any text that fits. Results go into buffers the caller supplies.
 */
#include "table/table_name.h"

#include <cstdio>
#include <cstring>

#include "table/file_format.h"

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

}  // namespace

int16_t check_table_name(const char* name, char* base_capitals) {
  if (name == nullptr) return kErrTableName;
  const char* rest = name;
  if (rest[0] != '\0' && rest[1] == ':') rest += 2;  // the drive
  const char* base = rest;
  for (const char* p = rest; *p != '\0'; ++p) {
    if (is_separator(*p)) base = p + 1;
  }
  // The count includes the last separator but not the drive: "C:\DIR\T" has a directory of 5.
  if (base - rest > kMaxDirectoryLength) return kErrTableName;
  const size_t length = std::strlen(base);
  if (length < 1 || length > kMaxBaseNameLength) return kErrTableName;
  if (std::strchr(base, '.') != nullptr) return kErrTableName;  // any extension
  // Running to `length` inclusive copies the terminator. Nothing is written before this point, so
  // a refused name leaves the buffer as it was.
  for (size_t i = 0; i <= length; ++i) base_capitals[i] = to_capital(base[i]);
  return kErrNone;
}

bool valid_field_name(const char* name) {
  if (name == nullptr) return false;
  const size_t length = std::strlen(name);
  if (length < 1 || length > kMaxFieldNameLength) return false;
  if (is_white(name[0]) || is_white(name[length - 1])) return false;
  return std::strstr(name, "->") == nullptr;
}

bool numbered_name(const char* path, const char* suffix, int number, char* name) {
  const int length = number < 2
                         ? std::snprintf(name, kFilePathBytes, "%s%s", path, suffix)
                         : std::snprintf(name, kFilePathBytes, "%s%s-%d", path, suffix, number);
  // snprintf returns the length it needed, so a result of kFilePathBytes or more means the name
  // was cut.
  return length >= 0 && static_cast<size_t>(length) < kFilePathBytes;
}

int16_t table_file_of(const char* name, char* base, char* file_name) {
  if (check_table_name(name, base) != kErrNone) return kErrTableName;
  // Proves at build time that a checked name fits, which is why the result of table_file_name can
  // be ignored.
  static_assert(kMaxTableNameLength + sizeof(kTableFileSuffix) <= kFilePathBytes);
  table_file_name(name, file_name);
  return kErrNone;
}

bool table_file_name(const char* name, char* file_name) {
  const size_t length = std::strlen(name);
  if (length + sizeof(kTableFileSuffix) > kFilePathBytes) return false;
  std::memcpy(file_name, name, length);
  std::memcpy(file_name + length, kTableFileSuffix, sizeof(kTableFileSuffix));
  return true;
}
