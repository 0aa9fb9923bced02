// The rules for table names and field names, and the file name of a table.
#ifndef KRONDAL_TABLE_TABLE_NAME_H_
#define KRONDAL_TABLE_TABLE_NAME_H_

#include <cstddef>
#include <cstdint>

#include "table/table.h"

// A table name is an optional drive (a first character and ":"), an optional directory
// (everything up to and including the last "\" or "/", at most 65 characters) and a base
// name of 1 to 8 characters without ".".
constexpr int kMaxBaseNameLength = kTableNameLongestBaseName;
constexpr int kMaxDirectoryLength = kTableNameLongestDirectory;
constexpr int kBaseNameBytes = kMaxBaseNameLength + 1;

// Checks `name`; on success stores the base name in capitals, terminated, into
// `base_capitals` (kBaseNameBytes) and returns kErrNone, else kErrTableName.
int16_t check_table_name(const char* name, char* base_capitals);

// 1 to 25 characters, no white space (blank, tab, line feed, carriage return, form feed)
// first or last, and no "->" anywhere.
bool valid_field_name(const char* name);

// The names of a table's files and their suffixes are in table.h (kTableFileSuffix,
// kJournalSuffix, kCopySuffix, kTemporarySuffix); numbered_name builds the numbered names.
//
// Where the system makes no nameless files, tCreate builds a table under a temporary name
// beside it ("-new", "-new-2", ...) until its first tClose; where it does, the commit over
// an existing table names the file so for a moment, to rename it over the table.
// Temporary names are numbered from 2 up to this number. Each one in use belongs to an
// open tCreate handle, which holds its writer lock; one without that lock was left by a
// process that ended before its commit, and the next tCreate, tOpen or tDelete of the
// table removes it (sweep_temporaries in table_file.h).
constexpr int kMostTemporaryNames = kTableMostTemporaryNames;
// Copies are numbered from 2 up to this number. A table identical to a copy already kept
// is not copied again, so only tables damaged in different ways take more names.
constexpr int kMostKeptCopies = kTableMostKeptCopies;

// Every file name the engine builds (a table's file name, the real paths of its file and
// journal, a copy's or a temporary's name) goes into a buffer of kFilePathBytes: a path
// of the system's longest, 4,096 bytes, with room for a suffix the engine adds
// ("-journal", "-damaged-9", ...). A table name that passes the name rules is at most
// kMaxTableNameLength characters, so its file name always fits.
constexpr size_t kFilePathBytes = 4096 + 32;
constexpr int kMaxTableNameLength = 2 + kMaxDirectoryLength + kMaxBaseNameLength;

// Checks `name` against the name rules and writes its base name in capitals into `base`
// (kBaseNameBytes) and its file name into `file_name` (kFilePathBytes): kErrNone or
// kErrTableName.
int16_t table_file_of(const char* name, char* base, char* file_name);

// Writes `path`, `suffix` and, for `number` 2 or more, "-" and the number into `name`
// (kFilePathBytes); false when it does not fit.
bool numbered_name(const char* path, const char* suffix, int number, char* name);

// Writes `name` (any text: tEmpty takes names without the rules) followed by ".db" into
// `file_name` (kFilePathBytes); false when it does not fit.
bool table_file_name(const char* name, char* file_name);

// a to z turned into A to Z, every other character kept.
inline char to_capital(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

#endif  // KRONDAL_TABLE_TABLE_NAME_H_
