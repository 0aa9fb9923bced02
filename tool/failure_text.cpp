#include "tool/failure_text.h"

#include <cerrno>
#include <cstring>

#include "table/table.h"

namespace {

constexpr int kErrorTextBytes = 51;  // tErrMsg's buffer

// The errors of opening or moving that mean the file's bytes are not those of a table,
// each with what it says about the file.
struct DamageReason {
  int16_t error;
  const char* reason;
};

constexpr DamageReason kDamageReasons[] = {
    {1, "its first record cannot be reached"},
    {9, "its header cannot be reached"},
    {11, "it is shorter than its header"},
    {14, "a block cannot be reached"},
    {18, "a block is cut short"},
    {23, "its header is damaged or does not fit the file's length"},
    {24, "a block contradicts the header"},
};

const char* damage_reason(int16_t error) {
  for (const DamageReason& d : kDamageReasons) {
    if (d.error == error) return d.reason;
  }
  return nullptr;
}

constexpr int16_t kErrTableName = 2;
constexpr int16_t kErrPassword = 22;

std::string numbered(const std::string& text, int16_t error) {
  return text + " (error " + std::to_string(error) + ")";
}

}  // namespace

std::string engine_error_text(int16_t error) {
  const int16_t kept = tErrno;
  tErrno = error;
  char text[kErrorTextBytes];
  tErrMsg(text);
  tErrno = kept;
  return numbered(text, error);
}

std::string open_failure_text(const TableLocation& location, int16_t error, int system_error) {
  if (error == kErrFileOpen && (system_error == ENOENT || system_error == ENOTDIR)) {
    return "no table " + location.table + ": the file " + location.file + " does not exist";
  }
  if (error == kErrFileOpen) {
    return "cannot open the table file " + location.file +
           " for reading and writing: " + std::strerror(system_error) + " (error " +
           std::to_string(error) + ")";
  }
  if (error == kErrTableName && location.rule != NameRule::kKept) {
    return numbered(location.table + " is not a table name: " + name_rule_text(location), error);
  }
  if (const char* reason = damage_reason(error)) {
    return numbered(location.file + " is not a table file or is damaged: " + reason, error);
  }
  // The engine looks at the encryption word before anything else in the header, so any
  // other file with a byte there gives the same number.
  if (error == kErrPassword) {
    return numbered(location.file + " is password protected, or it is not a table file", error);
  }
  return "cannot open " + location.file + ": " + engine_error_text(error);
}

std::string record_failure_text(const TableLocation& location, int32_t record, int16_t error) {
  const std::string what = "cannot read record " + std::to_string(record) + " of " + location.file;
  if (const char* reason = damage_reason(error)) {
    return numbered(what + ": the file is damaged: " + reason, error);
  }
  return what + ": " + engine_error_text(error);
}
