// SQLite's side of the comparison: a rowid table with one column per field (INTEGER for
// S, REAL for N and $, TEXT for A and D), doing the engine's work the way SQLite is
// meant to be used: one transaction, prepared statements, every column bound or read.
#ifndef KRONDAL_BENCH_SQLITE_WORK_H_
#define KRONDAL_BENCH_SQLITE_WORK_H_

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/shapes.h"

// How the database keeps its changes safe.
enum class Durability {
  kNone,     // journal_mode OFF, synchronous OFF
  kDefault,  // journal_mode DELETE (a rollback journal), synchronous FULL
};

// Removes the database file `path` and its journal, creates it anew with the table, and
// inserts `records` rows in one transaction; then closes it.
bool sqlite_append(const Shape& shape, const std::string& path, int32_t records,
                   Durability durability);

// Opens the database `path` through the VFS named `vfs` (nullptr for the default) with
// journal_mode DELETE and synchronous FULL, sets column `column` (from 1) of row 1 to
// `text` in one transaction, and closes it: one durable save of a changed setting, as a
// program that runs once per change makes it.
bool sqlite_save(const std::string& path, int column, const char* text, const char* vfs);

// An open database made by sqlite_append, with its statements prepared.
class SqliteTable {
 public:
  SqliteTable() = default;
  ~SqliteTable();
  SqliteTable(const SqliteTable&) = delete;
  SqliteTable& operator=(const SqliteTable&) = delete;

  bool open(const Shape& shape, const std::string& path);
  // Every column of every row, in rowid order; adds what it read to *sum.
  bool scan(double* sum);
  // The first column of each row by its rowid; adds the values to *sum.
  bool lookups(const std::vector<int32_t>& rowids, double* sum);

 private:
  const Shape* shape_ = nullptr;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* scan_ = nullptr;
  sqlite3_stmt* lookup_ = nullptr;
};

#endif  // KRONDAL_BENCH_SQLITE_WORK_H_
