/*
 * Fills a SQLite table, updates one field of it and reads it back. sqlite_append and sqlite_save
 * each open and close a connection of their own, so that cost is part of their work, while
 * SqliteTable keeps one connection and two prepared statements across its scans and lookups. The
 * table t names its columns c1, c2 and so on in field order, and the updates and queries depend on
 * those names. In a freshly filled table record r, counted from 0, has rowid r + 1.
 */
#include "bench/sqlite_work.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr char kJournalSuffix[] = "-journal";

// Returns false so that a caller can report and fail in one expression. Callers pass null once the
// connection is closed, because its message can no longer be read then.
bool failed(sqlite3* db, const char* what) {
  std::fprintf(stderr, "sqlite: %s failed: %s\n", what,
               db != nullptr ? sqlite3_errmsg(db) : "no database");
  return false;
}

const char* column_type(FieldKind kind) {
  switch (kind) {
    case FieldKind::kShort:
      return "INTEGER";
    case FieldKind::kNumber:
      return "REAL";
    // Dates are stored as text, just like the text fields.
    default:
      return "TEXT";
  }
}

std::string create_statement(const Shape& shape) {
  std::string sql = "CREATE TABLE t(";
  for (int f = 0; f < shape.field_count(); ++f) {
    // Fields count from 0 but column names from 1: a short, a number and a text give "c1 INTEGER,
    // c2 REAL, c3 TEXT".
    sql += (f > 0 ? ", c" : "c") + std::to_string(f + 1) + " " +
           column_type(shape.kinds[static_cast<size_t>(f)]);
  }
  return sql + ")";
}

std::string insert_statement(const Shape& shape) {
  std::string sql = "INSERT INTO t VALUES(";
  for (int f = 0; f < shape.field_count(); ++f) sql += f > 0 ? ", ?" : "?";
  return sql + ")";
}

bool exec(sqlite3* db, const char* sql) {
  // The SQL itself names the failed step in the message.
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK || failed(db, sql);
}

bool bind_record(sqlite3_stmt* insert, const Shape& shape, int32_t record) {
  // SQLite numbers parameters from 1, hence f + 1 in each bind.
  for (int f = 0; f < shape.field_count(); ++f) {
    int done = SQLITE_OK;
    switch (shape.kinds[static_cast<size_t>(f)]) {
      case FieldKind::kShort:
        done = sqlite3_bind_int(insert, f + 1, short_value(record, f));
        break;
      case FieldKind::kNumber:
        done = sqlite3_bind_double(insert, f + 1, number_value(record, f));
        break;
      case FieldKind::kText:
      case FieldKind::kDate:
        // SQLITE_STATIC spares a copy and requires the text to stay in place while it is bound; it
        // lies in the shape's pool, which outlives the statement. The -1 lets SQLite find the
        // length from the end mark.
        done = sqlite3_bind_text(insert, f + 1, text_value(shape, record, f), -1, SQLITE_STATIC);
        break;
    }
    if (done != SQLITE_OK) return false;
  }
  return true;
}

// A column of the row a scan stands on.
struct ScannedColumn {
  sqlite3_stmt* row;
  int column;
  int as_short() const { return sqlite3_column_int(row, column); }
  double as_number() const { return sqlite3_column_double(row, column); }
  std::string_view as_text() const {
    // The text first, then its length, as SQLite asks.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    // The view points into SQLite's memory and holds only until the statement is stepped, reset or
    // finalized.
    return {text, static_cast<size_t>(sqlite3_column_bytes(row, column))};
  }
};

}  // namespace

bool sqlite_append(const Shape& shape, const std::string& path, int32_t records,
                   Durability durability) {
  // The results are ignored because either file may be absent. A journal left from an earlier
  // database could otherwise be rolled back into the new one.
  unlink(path.c_str());
  unlink((path + kJournalSuffix).c_str());
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
    // A failed open can still hand back a connection that must be released; closing null does
    // nothing.
    sqlite3_close(db);
    return failed(nullptr, "open");
  }
  const bool safe = durability == Durability::kDefault;
  bool ok = exec(db, safe ? "PRAGMA journal_mode=DELETE" : "PRAGMA journal_mode=OFF") &&
            exec(db, safe ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF") &&
            exec(db, create_statement(shape).c_str()) && exec(db, "BEGIN");
  sqlite3_stmt* insert = nullptr;
  if (ok &&
      sqlite3_prepare_v2(db, insert_statement(shape).c_str(), -1, &insert, nullptr) != SQLITE_OK) {
    ok = failed(db, "prepare INSERT");
  }
  for (int32_t r = 0; ok && r < records; ++r) {
    if (!bind_record(insert, shape, r) || sqlite3_step(insert) != SQLITE_DONE) {
      ok = failed(db, "INSERT");
    }
    // A statement must be reset before it can be bound again; the next record then overwrites
    // every parameter.
    sqlite3_reset(insert);
  }
  // A statement left open would make sqlite3_close fail with SQLITE_BUSY. Finalizing null does
  // nothing, which covers a failed prepare.
  sqlite3_finalize(insert);
  // After an earlier failure no COMMIT is sent, and closing the connection abandons the open
  // transaction.
  ok = ok && exec(db, "COMMIT");
  if (sqlite3_close(db) != SQLITE_OK) ok = false;
  return ok;
}

bool sqlite_save(const std::string& path, int column, const char* text, const char* vfs) {
  sqlite3* db = nullptr;
  // Without SQLITE_OPEN_CREATE a missing file is an error rather than a new empty database. A null
  // vfs selects the default one.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, vfs) != SQLITE_OK) {
    sqlite3_close(db);
    return failed(nullptr, "open");
  }
  // A column name cannot be a bound parameter, so the number, counted from 1, goes into the SQL: 3
  // gives "UPDATE t SET c3 = ? WHERE rowid = 1".
  const std::string update = "UPDATE t SET c" + std::to_string(column) + " = ? WHERE rowid = 1";
  sqlite3_stmt* statement = nullptr;
  bool ok = exec(db, "PRAGMA journal_mode=DELETE") && exec(db, "PRAGMA synchronous=FULL");
  if (ok && sqlite3_prepare_v2(db, update.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    ok = failed(db, "prepare UPDATE");
  }
  // With no BEGIN the UPDATE is its own transaction, committed by the time the step returns
  // SQLITE_DONE. That result also comes back when no row matches.
  if (ok && (sqlite3_bind_text(statement, 1, text, -1, SQLITE_STATIC) != SQLITE_OK ||
             sqlite3_step(statement) != SQLITE_DONE)) {
    ok = failed(db, "UPDATE");
  }
  sqlite3_finalize(statement);
  if (sqlite3_close(db) != SQLITE_OK) ok = false;
  return ok;
}

SqliteTable::~SqliteTable() {
  // Statements go before their connection. These calls accept null, so a table whose open failed
  // halfway is released as well.
  sqlite3_finalize(scan_);
  sqlite3_finalize(lookup_);
  sqlite3_close(db_);
}

bool SqliteTable::open(const Shape& shape, const std::string& path) {
  // Only the pointer is kept, so the shape must outlive this table.
  shape_ = &shape;
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    // The connection stays in db_ after a failure, so its message can be read here and the
    // destructor closes it.
    return failed(db_, "open");
  }
  std::string columns;
  for (int f = 0; f < shape.field_count(); ++f) {
    columns += (f > 0 ? ", c" : "c") + std::to_string(f + 1);
  }
  // The columns follow field order, so in scan the same index f selects both the field's kind and
  // the result column.
  const std::string scan = "SELECT " + columns + " FROM t ORDER BY rowid";
  if (sqlite3_prepare_v2(db_, scan.c_str(), -1, &scan_, nullptr) != SQLITE_OK) {
    return failed(db_, "prepare SELECT");
  }
  if (sqlite3_prepare_v2(db_, "SELECT c1 FROM t WHERE rowid = ?", -1, &lookup_, nullptr) !=
      SQLITE_OK) {
    return failed(db_, "prepare SELECT by rowid");
  }
  return true;
}

bool SqliteTable::scan(double* sum) {
  const Shape& shape = *shape_;
  int step;
  while ((step = sqlite3_step(scan_)) == SQLITE_ROW) {
    for (int f = 0; f < shape.field_count(); ++f) {
      *sum += field_sum(shape.kinds[static_cast<size_t>(f)], ScannedColumn{scan_, f});
    }
  }
  // Resetting before the outcome is checked lets the next scan start at the first row, even after
  // an error.
  sqlite3_reset(scan_);
  return step == SQLITE_DONE || failed(db_, "SELECT");
}

bool SqliteTable::lookups(const std::vector<int32_t>& rowids, double* sum) {
  for (int32_t rowid : rowids) {
    sqlite3_bind_int(lookup_, 1, rowid);
    // A rowid without a row gives SQLITE_DONE, which counts as a failure here.
    if (sqlite3_step(lookup_) != SQLITE_ROW) {
      sqlite3_reset(lookup_);
      return failed(db_, "SELECT by rowid");
    }
    *sum += sqlite3_column_int(lookup_, 0);
    // Needed before the next rowid can be bound.
    sqlite3_reset(lookup_);
  }
  return true;
}
