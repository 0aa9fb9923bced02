#include "tool/failure_text.h"

#include <cerrno>
#include <cstring>

#include "table/failure_words.h"
#include "table/table.h"

namespace {

// ": " and the file a failure concerns, when that is not the table's own file.
std::string other_file(const TableLocation& location, const std::string& file) {
  // The engine names the table file by its real path: any name ending in ".db" is the
  // table's own (its journal, temporary, copy or directory end otherwise).
  if (file.empty() || file == location.file || names_table_file(file)) return "";
  return ": " + file;
}

}  // namespace

std::string save_failure_text(const TableLocation& location, int16_t error, int system_error,
                              const std::string& file) {
  if (error == kErrFileOpen && names_journal(file)) {
    // EACCES: the table may be writable while its directory is not, and a save needs both.
    const std::string need =
        system_error == EACCES ? ": a save needs the table's directory writable, not only the table"
                               : "";
    return "cannot write " + location.file + ": " +
           with_error_number("cannot create the journal " + file + " beside the table (" +
                                 std::strerror(system_error) + ")" + need,
                             error);
  }
  return "cannot write " + location.file + other_file(location, file) + ": " +
         numbered_failure_words(error, system_error);
}

std::string open_failure_text(const TableLocation& location, int16_t error, int system_error,
                              Access access, const std::string& file) {
  if (error == kErrInUse) {
    return with_error_number("the table " + location.file + " is in use by another program", error);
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
    return with_error_number(
        "cannot open the table file " + location.file +
            (access == Access::kRead ? " for reading: " : " for reading and writing: ") + why,
        error);
  }
  if (error == kErrTableName && location.rule != NameRule::kKept) {
    return with_error_number(location.table + " is not a table name: " + name_rule_text(location),
                             error);
  }
  if (const char* reason = damage_words(error, system_error)) {
    return with_error_number(location.file + " is not a table file or is damaged: " + reason,
                             error);
  }
  // The engine looks at the encryption word before anything else in the header, so any
  // other file with a byte there gives the same number.
  if (error == kErrPassword) {
    return with_error_number(location.file + " is password protected, or it is not a table file",
                             error);
  }
  return "cannot open " + location.file + elsewhere + ": " +
         numbered_failure_words(error, system_error);
}

std::string refused_journal_text(const TableLocation& location, const std::string& journal,
                                 const char* kind) {
  return with_error_number(
      "cannot open " + location.file + ": " + journal + " is " + kind + ", not a journal",
      kErrJournalRefused);
}

std::string record_failure_text(const TableLocation& location, int32_t record, int16_t error,
                                int system_error) {
  const std::string what = "cannot read record " + std::to_string(record) + " of " + location.file;
  if (const char* reason = damage_words(error, system_error)) {
    return with_error_number(what + ": the file is damaged: " + reason, error);
  }
  return what + ": " + numbered_failure_words(error, system_error);
}
