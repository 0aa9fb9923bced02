#include "tool/failure_text.h"

#include <cerrno>
#include <cstring>
#include <string_view>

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

// Whether `file` ends in `suffix` after at least one character.
bool ends_in(const std::string& file, std::string_view suffix) {
  return file.size() > suffix.size() && file.ends_with(suffix);
}

// ": " and the file a failure concerns, when that is not the table's own file.
std::string other_file(const TableLocation& location, const std::string& file) {
  // The engine names the table file by its real path: any name ending in ".db" is the
  // table's own (its journal, temporary, copy or directory end otherwise).
  if (file.empty() || file == location.file || ends_in(file, kTableFileSuffix)) return "";
  return ": " + file;
}

// Whether `file` is a journal the engine names beside a table.
bool is_journal(const std::string& file) { return ends_in(file, kJournalSuffix); }

}  // namespace

std::string engine_error_text(int16_t error) { return numbered(engine_text(error), error); }

std::string save_failure_text(const TableLocation& location, int16_t error, int system_error,
                              const std::string& file) {
  if (error == kErrFileOpen && is_journal(file)) {
    // EACCES: the table may be writable while its directory is not, and a save needs both.
    const std::string need =
        system_error == EACCES ? ": a save needs the table's directory writable, not only the table"
                               : "";
    return "cannot write " + location.file + ": " +
           numbered("cannot create the journal " + file + " beside the table (" +
                        std::strerror(system_error) + ")" + need,
                    error);
  }
  return "cannot write " + location.file + other_file(location, file) + ": " +
         system_text(error, system_error);
}

std::string open_failure_text(const TableLocation& location, int16_t error, int system_error,
                              Access access, const std::string& file) {
  if (error == kErrInUse) {
    return numbered("the table " + location.file + " is in use by another program", error);
  }
  const std::string elsewhere = other_file(location, file);
  if (error == kErrFileOpen && elsewhere.empty()) {
    if (system_error == ENOENT || system_error == ENOTDIR) {
      return "no table " + location.table + ": the file " + location.file + " does not exist";
    }
    // Without a failed system call, the engine found the file marked read-only (a file
    // that is not a regular file is named before the engine is asked).
    const std::string why = system_error != 0 ? std::strerror(system_error)
                                              : "it is marked read-only (no write permission bit)";
    return numbered(
        "cannot open the table file " + location.file +
            (access == Access::kRead ? " for reading: " : " for reading and writing: ") + why,
        error);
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
  return "cannot open " + location.file + elsewhere + ": " + system_text(error, system_error);
}

std::string refused_journal_text(const TableLocation& location, const std::string& journal,
                                 const char* kind) {
  return numbered(
      "cannot open " + location.file + ": " + journal + " is " + kind + ", not a journal",
      kErrJournalRefused);
}

std::string record_failure_text(const TableLocation& location, int32_t record, int16_t error,
                                int system_error) {
  const std::string what = "cannot read record " + std::to_string(record) + " of " + location.file;
  if (const char* reason = damage_reason(error, system_error)) {
    return numbered(what + ": the file is damaged: " + reason, error);
  }
  return what + ": " + system_text(error, system_error);
}
