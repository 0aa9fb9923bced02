#include "tool/failure_text.h"

#include <cerrno>
#include <cstring>

#include "table/table.h"

namespace {

constexpr int kErrorTextBytes = 51;  // tErrMsg's buffer

// The errors of opening or moving that, without a failed system call behind them, mean the
// file's bytes are not those of a table, each with what it says about the file.
struct DamageReason {
  int16_t error;
  const char* reason;
};

constexpr DamageReason kDamageReasons[] = {
    {kErrUnlink, "its first record cannot be reached"},
    {kErrHeaderRead, "it is shorter than its header"},
    {kErrBlockRead, "a block is cut short"},
    {kErrDamagedHeader, "its header is damaged or does not fit the file's length"},
    {kErrDamagedBlock, "a block contradicts the header"},
};

const char* damage_reason(int16_t error, int system_error) {
  if (system_error != 0) return nullptr;
  for (const DamageReason& d : kDamageReasons) {
    if (d.error == error) return d.reason;
  }
  return nullptr;
}

// What the engine adds to the table's file name for the journal of a save.
constexpr char kJournalSuffix[] = "-journal";

bool is_journal(const std::string& file) {
  const std::size_t length = sizeof kJournalSuffix - 1;
  return file.size() > length && file.compare(file.size() - length, length, kJournalSuffix) == 0;
}

std::string numbered(const std::string& text, int16_t error) {
  return text + " (error " + std::to_string(error) + ")";
}

// The engine's own text for `error` (tErrMsg's, leaving tErrno as it was).
std::string engine_text(int16_t error) {
  const int16_t kept = tErrno;
  tErrno = error;
  char text[kErrorTextBytes];
  tErrMsg(text);
  tErrno = kept;
  return text;
}

// The engine's text for `error`, the system's reason when there is one, and the number:
// "unable to read rd: Input/output error (error 11)".
std::string system_text(int16_t error, int system_error) {
  if (system_error == 0) return engine_error_text(error);
  return numbered(engine_text(error) + ": " + std::strerror(system_error), error);
}

}  // namespace

std::string engine_error_text(int16_t error) { return numbered(engine_text(error), error); }

std::string open_failure_text(const TableLocation& location, int16_t error, int system_error) {
  if (error == kErrInUse) {
    return numbered("the table " + location.file + " is in use by another program", error);
  }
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
  if (const char* reason = damage_reason(error, system_error)) {
    return numbered(location.file + " is not a table file or is damaged: " + reason, error);
  }
  // The engine looks at the encryption word before anything else in the header, so any
  // other file with a byte there gives the same number.
  if (error == kErrPassword) {
    return numbered(location.file + " is password protected, or it is not a table file", error);
  }
  return "cannot open " + location.file + ": " + system_text(error, system_error);
}

std::string record_failure_text(const TableLocation& location, int32_t record, int16_t error,
                                int system_error) {
  const std::string what = "cannot read record " + std::to_string(record) + " of " + location.file;
  if (const char* reason = damage_reason(error, system_error)) {
    return numbered(what + ": the file is damaged: " + reason, error);
  }
  return what + ": " + system_text(error, system_error);
}

std::string save_failure_text(const TableLocation& location, int16_t error, int system_error,
                              const std::string& file) {
  const std::string what = "cannot write " + location.file + ": ";
  if (error == kErrFileOpen && is_journal(file)) {
    return what + numbered("cannot create the journal " + file + " beside the table (" +
                               std::strerror(system_error) +
                               "): a save needs the table's directory writable, not only the table",
                           error);
  }
  return what + system_text(error, system_error);
}
