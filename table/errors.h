// The engine's error numbers. Every internal step returns one of them (kErrNone for
// success) and passes the first non-zero number up unchanged; the public operation stores
// it in tErrno. tErrMsg (table.h) gives the texts.
#ifndef KRONDAL_TABLE_ERRORS_H_
#define KRONDAL_TABLE_ERRORS_H_

#include <cstdint>

#include "table/table.h"

constexpr int16_t kErrNone = 0;
constexpr int16_t kErrUnlink = 1;           // removing fails; no first record on opening
constexpr int16_t kErrTableName = 2;        // the table name breaks the name rules
constexpr int16_t kErrNoTable = 3;          // emptying: the file cannot be opened
constexpr int16_t kErrIndexFields = 4;      // an index field count other than 0
constexpr int16_t kErrFieldCount = 5;       // a field count outside 1 to 255
constexpr int16_t kErrFieldName = 6;        // a field name breaks the name rules
constexpr int16_t kErrFieldType = 7;        // a type string is not valid
constexpr int16_t kErrNoMemory = 8;         // no memory for a header, handle or block
constexpr int16_t kErrHeaderSeek = 9;       // not raised: reads and writes name their offset
constexpr int16_t kErrFileOpen = 10;        // the file cannot be created or opened
constexpr int16_t kErrHeaderRead = 11;      // the header cannot be read fully
constexpr int16_t kErrHeaderWrite = 12;     // the header cannot be written fully
constexpr int16_t kErrClose = 13;           // closing the file fails
constexpr int16_t kErrSeekOrigin = 14;      // an origin other than 0, 1 and 2
constexpr int16_t kErrEmptyTable = 15;      // positioning without a current record
constexpr int16_t kErrBeforeBegin = 16;     // positioning before record 1
constexpr int16_t kErrAfterEnd = 17;        // positioning beyond the last record
constexpr int16_t kErrBlockRead = 18;       // a block cannot be read fully
constexpr int16_t kErrBlockWrite = 20;      // a block cannot be written fully
constexpr int16_t kErrBadHandle = 21;       // a handle without the magic
constexpr int16_t kErrPassword = 22;        // the header's encryption word is not 0
constexpr int16_t kErrDamagedHeader = 23;   // the header contradicts itself
constexpr int16_t kErrDamagedBlock = 24;    // a block contradicts the header
constexpr int16_t kErrRecordTooLarge = 25;  // a record size above 31,738 bytes
constexpr int16_t kErrTableFull = 26;       // no block number is left for a new block

// Stores `error` in tErrno and returns it (inline: every move and append calls it).
inline int16_t set_error(int16_t error) {
  tErrno = error;
  return error;
}

#endif  // KRONDAL_TABLE_ERRORS_H_
