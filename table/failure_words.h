// The words for an engine failure, for every program over the engine: what the engine's
// number (tErrno), the system's errno behind it (tOsErrno) and the file it concerns
// (tErrFile()) say, in a user's terms. A program puts its own frame around them (what it
// was doing, which table); the same failure reads the same in every program.
//
// A number that speaks of a file's bytes (1, 11, 18, 23, 24) says the file is damaged only
// when no system call failed behind it (tOsErrno 0); the words then say what is wrong with
// the file, not what the engine was doing ("it is shorter than its header", not "unable to
// read rd").
#ifndef KRONDAL_TABLE_FAILURE_WORDS_H_
#define KRONDAL_TABLE_FAILURE_WORDS_H_

#include <cstdint>
#include <string>

// The engine's own text for `error`, as tErrMsg gives it ("unable to write"); tErrno stays
// as it is.
std::string engine_error_words(int16_t error);

// What `error` says about the file's bytes when `system_error` is 0 and `error` is one of
// the numbers of a file's bytes ("a block contradicts the header"); null otherwise.
const char* damage_words(int16_t error, int system_error);

// Why the engine failed, without its number: the damage words for a damaged file, else the
// engine's text followed by ": " and the system's reason when a system call failed
// ("unable to write: No space left on device").
std::string failure_words(int16_t error, int system_error);

// The cause alone, for a line that has the number and what was being done already: the
// damage words for a damaged file, else the system's reason when a system call failed,
// else the engine's text ("Permission denied", "table name not parseable").
std::string failure_cause(int16_t error, int system_error);

// `text` followed by the engine's number: "unable to write (error 20)".
std::string with_error_number(const std::string& text, int16_t error);

// failure_words followed by the number: "it is shorter than its header (error 11)".
std::string numbered_failure_words(int16_t error, int system_error);

// Whether `file`, as tErrFile() names it, is a table's file (ends in ".db") or a table's
// journal (ends in "-journal"), after at least one character of its own.
bool names_table_file(const std::string& file);
bool names_journal(const std::string& file);

#endif  // KRONDAL_TABLE_FAILURE_WORDS_H_
