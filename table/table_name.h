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

// The names of a table's files: the table file is the table name followed by ".db"; beside
// it lie its journal (the table file's real path followed by "-journal") while a save is
// in progress, and the copies tKeepCopy keeps ("-damaged", "-damaged-2", ...).
//
// A name built from a table file's real path and a suffix goes into a buffer of
// kFilePathBytes; numbered_name builds the numbered ones.
constexpr char kTableFileSuffix[] = ".db";
constexpr char kJournalSuffix[] = "-journal";
constexpr char kCopySuffix[] = "-damaged";
// Where the system makes no nameless files, tCreate builds a table under a temporary name
// beside it ("-new", "-new-2", ...) until its first tClose.
constexpr char kTemporarySuffix[] = "-new";
// Copies and temporary names are numbered from 2 up to this number.
constexpr int kMostNumberedNames = 999;

// The longest table name that passes the name rules: a drive, a directory of 65
// characters and a base name of 8; and its file name with the zero byte.
constexpr int kMaxTableNameLength = 2 + kMaxDirectoryLength + kMaxBaseNameLength;
constexpr int kTableFileNameBytes = kMaxTableNameLength + sizeof(kTableFileSuffix);

// Checks `name` against the name rules and writes its base name in capitals into `base`
// (kBaseNameBytes) and its file name into `file_name` (kTableFileNameBytes): kErrNone or
// kErrTableName.
int16_t table_file_of(const char* name, char* base, char* file_name);

// Writes `path`, `suffix` and, for `number` 2 or more, "-" and the number into `name`
// (kFilePathBytes); false when it does not fit.
bool numbered_name(const char* path, const char* suffix, int number, char* name);

// The longest file name (with its zero byte) that the engine builds from a name it takes
// without the name rules (tEmpty's).
constexpr size_t kMaxFileNameBytes = 4096;
// A real path (the system's longest, 4,096 bytes) with room for a suffix the engine adds
// ("-journal", "-damaged-999", ...).
constexpr size_t kFilePathBytes = 4096 + 32;

// Writes `name` followed by ".db" into `file_name` (kMaxFileNameBytes); false when it
// does not fit.
bool table_file_name(const char* name, char* file_name);

// a to z turned into A to Z, every other character kept.
inline char to_capital(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

#endif  // KRONDAL_TABLE_TABLE_NAME_H_
