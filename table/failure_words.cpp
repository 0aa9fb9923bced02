#include "table/failure_words.h"

#include <cstring>
#include <string_view>

#include "table/table.h"
#include "table/table_name.h"

namespace {

constexpr int kErrorTextBytes = 51;  // tErrMsg's buffer

// The numbers that, without a failed system call behind them, mean the file's bytes are
// not those of a table, each with what it says about the file.
struct DamageWords {
  int16_t error;
  const char* words;
};

constexpr DamageWords kDamageWords[] = {
    {kErrUnlink, "its first record cannot be reached"},
    {kErrHeaderRead, "it is shorter than its header"},
    {kErrBlockRead, "a block is cut short"},
    {kErrDamagedHeader, "its header is damaged or does not fit the file's length"},
    {kErrDamagedBlock, "a block contradicts the header"},
};

// Whether `file` ends in `suffix` after at least one character.
bool ends_in(const std::string& file, std::string_view suffix) {
  return file.size() > suffix.size() && file.ends_with(suffix);
}

}  // namespace

std::string engine_error_words(int16_t error) {
  const int16_t kept = tErrno;
  tErrno = error;
  char text[kErrorTextBytes];
  tErrMsg(text);
  tErrno = kept;
  return text;
}

const char* damage_words(int16_t error, int system_error) {
  if (system_error != 0) return nullptr;
  for (const DamageWords& d : kDamageWords) {
    if (d.error == error) return d.words;
  }
  return nullptr;
}

std::string failure_words(int16_t error, int system_error) {
  if (const char* damage = damage_words(error, system_error)) return damage;
  if (system_error == 0) return engine_error_words(error);
  return engine_error_words(error) + ": " + std::strerror(system_error);
}

std::string failure_cause(int16_t error, int system_error) {
  if (const char* damage = damage_words(error, system_error)) return damage;
  if (system_error == 0) return engine_error_words(error);
  return std::strerror(system_error);
}

std::string with_error_number(const std::string& text, int16_t error) {
  return text + " (error " + std::to_string(error) + ")";
}

std::string numbered_failure_words(int16_t error, int system_error) {
  return with_error_number(failure_words(error, system_error), error);
}

bool names_table_file(const std::string& file) { return ends_in(file, kTableFileSuffix); }

bool names_journal(const std::string& file) { return ends_in(file, kJournalSuffix); }
