// The table engine: table files of the non-keyed kind.
//
// A table is one file, the table name followed by ".db": a header that describes the
// table and its fields, then chained data blocks of fixed-length records. Fields have
// the types A (text of 1 to 255 characters), D (date), S (short integer), $ (money)
// and N (number).
//
// Conventions:
//  1. A table is reached through an opaque TableHandle*, made by tOpen or tCreate and
//     released by tClose. "No handle" is a null pointer. The engine owns everything
//     behind a handle.
//  2. Every operation except the field operations, tRecNo, tRecCount and tErrMsg stores
//     its outcome in tErrno: 0 for success, otherwise the number of the first failing
//     step (see "Error numbers" below). tErrMsg gives the text of the current number.
//  3. Field operations address a field of the current record by its 1-based number. They
//     return 1 when done, 0 when refused and -1 (typed reads only) for a blank field; they
//     never touch tErrno. A refused or blank read leaves the caller's buffer untouched.
//  4. Texts are zero-terminated strings of 8-bit characters. The caller owns every buffer
//     it passes; buffer sizes are given with each operation.
//  5. One thread uses the engine at a time.
#ifndef KRONDAL_TABLE_TABLE_H_
#define KRONDAL_TABLE_TABLE_H_

#include <cstdint>

struct TableHandle;

// The number of the most recent failure of an operation that sets it; 0 for none.
extern int16_t tErrno;

// ---- Whole tables ----

// 1 when the table opens and closes cleanly (its file is left byte for byte as it was),
// else 0 with the error of the first failing step in tErrno.
int16_t tExists(const char* name);

// Opens the table `name` (drive, directory and a base name of 1 to 8 characters, no
// extension). Record 1 is current when the table has records, else no record is current.
// Returns the handle, or none with tErrno set.
TableHandle* tOpen(const char* name);

// Creates the table `name` with `fieldCount` fields (1 to 255), their names and type
// strings given as parallel lists, replacing an existing file. `indexFieldCount` must be
// 0. Returns the handle of the new, empty table (no current record), or none.
TableHandle* tCreate(const char* name, int16_t fieldCount, const char* const* fieldNames,
                     const char* const* typeStrings, int16_t indexFieldCount);

// Writes a changed block and header back, closes the file and releases the handle.
// Returns the error number (also stored in tErrno), 0 on success. After a failure to
// write, the handle stays open and tClose may be called again.
int16_t tClose(TableHandle* table);

// Removes a table that opens and closes cleanly. 1 on success, else 0.
int16_t tDelete(const char* name);

// Cuts a table down to its header: it keeps its fields and holds no records. 1 on
// success, else 0.
int16_t tEmpty(const char* name);

// ---- Records and positioning ----

// Makes another record current. origin 0: counted from the first record (offset 0 is
// record 1); 1: from the current record; 2: from the last record (offset 0 is the last).
// Returns the new current record number, or -1 with tErrno set; a refused move leaves
// the current record as it was.
int32_t tSeek(TableHandle* table, int32_t offset, int16_t origin);
int32_t tNext(TableHandle* table);  // tSeek(table, 1, 1)
int32_t tPrev(TableHandle* table);  // tSeek(table, -1, 1)

// Appends a blank record at the end and makes it current. Returns its number, or -1.
int32_t tAppend(TableHandle* table);

// The current record number (0 when none) and the record count. Neither sets tErrno.
int32_t tRecNo(TableHandle* table);
int32_t tRecCount(TableHandle* table);

// Copies the text of the current tErrno into `buffer` (at least 51 bytes) and returns it.
char* tErrMsg(char* buffer);

// ---- Fields of the current record ----

// The field's value as text. `buffer` needs the field's size + 1 bytes for an A field and
// 33 bytes for any other. 1 on success (an empty text for a blank field), 0 for an
// invalid field number.
int16_t tGetField(TableHandle* table, int16_t field, char* buffer);

// Checks `text` against the field's type and stores its value; an empty text stores the
// blank value. 1 on success; 0 for an invalid field number, a field of an unknown type
// or a text the check refuses, and then nothing changes.
int16_t tPutField(TableHandle* table, int16_t field, const char* text);

// S fields. tGetShort: 1 and the value, -1 for a blank field, 0 when refused.
// tPutShort stores any value; -32768 stores the blank value.
int16_t tGetShort(TableHandle* table, int16_t field, int16_t* value);
int16_t tPutShort(TableHandle* table, int16_t field, int16_t value);

// N and $ fields, as tGetShort and tPutShort.
int16_t tGetNum(TableHandle* table, int16_t field, double* value);
int16_t tPutNum(TableHandle* table, int16_t field, double value);

// Questions about the fields. tFieldType fills a buffer of at least 5 bytes with the
// type string ("A20", "D", "N", "S", "$"); tFieldName one of 26 bytes with the stored
// name; both return the buffer, or none for an invalid field. tFieldNumber gives the
// number of the first field whose name equals `name` exactly, or -1.
int16_t tFieldCount(TableHandle* table);
char* tFieldType(TableHandle* table, int16_t field, char* buffer);
char* tFieldName(TableHandle* table, int16_t field, char* buffer);
int16_t tFieldNumber(TableHandle* table, const char* name);

#endif  // KRONDAL_TABLE_TABLE_H_
