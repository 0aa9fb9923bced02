// The table engine: table files of the non-keyed kind.
//
// A table is one file, the table name followed by ".db": a header that describes the
// table and its fields, then chained data blocks of fixed-length records. Fields have
// the types A (text of 1 to 255 characters), D (date), S (short integer), $ (money)
// and N (number).
//
// Public headers: a program includes these and no other header of table/:
//   table/table.h        the operations, their error numbers, the names of a table's files
//   table/field_types.h  the field types: type codes, descriptor words, type strings
//   table/value_text.h   the check of a text for a field, and the value it stores
//   table/failure_words.h  the words for an engine failure, one wording for every program
// The others are the engine's own; its tests, benchmarks and fuzzers may use them (the
// file seam, table/file_io.h, among them).
//
// Conventions:
//  1. A table is reached through an opaque TableHandle*, made by tOpen, tOpenRead or
//     tCreate and released by tClose. "No handle" is a null pointer. The engine owns everything
//     behind a handle (its header and its one block buffer).
//  2. Every operation except the field operations, tRecNo, tRecCount and tErrMsg stores
//     its outcome in tErrno: 0 for success, otherwise the number of the first failing
//     step (see "Error numbers" below). tErrMsg gives the text of the current number.
//  3. Field operations address a field of the current record by its 1-based number. They
//     return 1 when done, 0 when refused and -1 (typed reads only) for a blank field; they
//     never touch tErrno. A refused or blank read leaves the caller's buffer untouched.
//  4. Texts are zero-terminated strings of 8-bit characters. The caller owns every buffer
//     it passes; buffer sizes are given with each operation.
//  5. One thread uses the engine at a time. Changes reach the file only when a changed
//     block is written back (another block must come in, or tClose); the header with its
//     counts only at tClose. A table that is only read is never written.
//  6. A save is a commit: see "Saves and the journal" below. After a crash or a failed
//     write at any point, the table opens exactly as the last successful tClose (or
//     tEmpty) left it.
//
// Table names: an optional drive (a character and ":"), an optional directory (everything
// up to and including the last "\" or "/", at most 65 characters) and a base name of 1 to
// 8 characters without "." (so without extension). The file is the name, exactly as
// passed, followed by ".db". A name breaking these rules is error 2. The engine reaches
// the file through its real path (every link resolved); tErrFile() names real paths.
//
// Field names: 1 to 25 characters, no blank, tab, line feed, carriage return or form feed
// first or last, no "->" anywhere; stored with the first letter a to z in capitals.
// Type strings: "A1" to "A255" (leading zeros allowed), or a text beginning with D, N, S
// or $ (the rest not looked at); letters in either case.
//
// Saves and the journal: the writes of a table between tOpen and tClose are one save. At
// its first write the engine creates the journal beside the table's real file (every
// symbolic link to it or to its directory resolved, so that every name of the table finds
// the same journal): the real file's name followed by "-journal" (TIRVEKSU.db-journal).
// The journal is created exclusively, never through a link and never over a file already
// at its name (that refuses the save with 10, tOsErrno EEXIST, tErrFile() the journal,
// writing nothing), with the table's permission bits and, when the program runs as root,
// its owner. Before the engine overwrites a byte that the file held when it was opened
// (the header, a block that was there, or, for tEmpty, the whole file it cuts) it copies
// the original bytes into the journal and syncs the journal; blocks added beyond the
// original end need no copy. tClose writes the block, then the header, syncs the file and
// removes the journal: the removal is the commit (its directory is then synced; a failed
// directory sync is 20, after which the save is committed). A journal found later means a
// save that did not finish: tOpen, tCreate, tEmpty and tDelete first put the original
// bytes back, cut the file to its original length, sync it and remove the journal (a
// journal whose own header was never completed belongs to a table not yet touched and is
// just removed). tExists and tOpenRead put nothing back and write nothing: they read the
// table as putting back will leave it. The journal is read whole before anything is put
// back: a read error is 18 with nothing changed. Putting back fails with 10 (the journal
// cannot be opened, or the table is marked read-only), 18 (the journal cannot be read), 27
// (a reader has the table open), 20 (the table cannot be written, cut or synced) or 1 (the
// journal cannot be removed), and the operation then fails with that number; the journal
// stays for the next try. A file longer than its header says (bytes another writer added
// after the blocks, which opening accepts) keeps those bytes through a save cut short:
// every journal of it holds them whole in its first record.
//
// A journal is tied to its table (it records the file's inode and a checksum of the header
// it protects, and its original length must be what that header gives: header size +
// block count x block size, or more only when one of its records holds every byte from
// that length up to the original length, so that putting the journal back never cuts
// the header's blocks, nor grows or keeps a byte it does not put back). A journal of the
// engine's previous format (version 1, from builds before journals were tied to their
// table) holds no tie: it is put back where its original length is one the header it puts
// back allows, by the same rule, and its records lie inside that length, so that a save
// cut short before an upgrade still rolls back to the last commit. A journal that does
// not fit the table it lies beside, one of a later format, or anything at the journal's
// name that is not a regular file (a link, a pipe, a directory) is refused with 28:
// nothing is put back, nothing is removed, and the table is not opened. What to do:
// tErrFile() names the file. If it was not made by this engine for this table (copied
// there, or left from a table since replaced), move it away; the table then opens as its
// file stands. If it may belong to a save of this table that did not finish, keep the
// table and the journal together for inspection: moved away, it leaves the table as that
// save left it, part of its changes written over the last commit and the rest not (a
// table that may open, or be refused as damaged, and hold neither the old settings nor
// the new).
//
// A new table is a commit as well: tCreate builds it in a file no name reaches (in the
// real directory of the table's file) and its first successful tClose gives it the table's
// name in one step, replacing the old file, then syncs the directory. Until then a crash
// or a failure leaves the old file exactly as it was, or no file where there was none, and
// the old file stays locked (see "Locks").
//
// Leftovers: beside a table's real file the engine makes only its journal, the copies of
// tKeepCopy (NAME.db-damaged, -damaged-2, ... up to -damaged-9) and, for a new table,
// temporary names (NAME.db-new, -new-2, ... up to -new-8): the file tCreate builds in
// where the system makes no nameless files, and where it does, the name that file takes
// for a moment to be renamed over the old table. A temporary name belongs to an open
// tCreate handle, which locks it, until its commit; a failing tClose keeps it for the next
// try. One that no handle locks was left by a process that ended before its commit: the
// next tCreate, tOpen or tDelete of the table removes it (anything else at those names,
// a link, a pipe, a file it may not open, stays). So a tCreate handle whose process ends
// anywhere leaves at most one temporary name, gone with the next of those operations, and
// there are never more than 8 of them, nor more than 9 copies: a table identical to a
// copy kept already is not copied again.
//
// Locks: a handle locks its table file itself (the lock belongs to the open file: every
// name and link of the table shares it, a process that ends gives it up, and closing
// another file number never drops it). One writer at a time per table, across processes
// and within one: while a handle of tOpen or tCreate is open, tOpen, tCreate, tExists,
// tEmpty, tDelete and tKeepCopy of that table, from any name of it, give 27. A handle of
// tOpenRead reads beside a writer and sees its last committed save: a writer's save waits
// until no reader has the table open, and tOpenRead waits while a save is in progress. A
// lock held by another is waited for 200 ms at most, then the operation gives 27 and has
// changed nothing (a save refused so is not committed; tClose may be called again).
//
// Error numbers: tErrno holds one of the kErr constants below (the texts of tErrMsg are
// in kTableErrors, beside them). With tErrno the engine sets tOsErrno (the system's errno
// behind the failure, 0 when the failure was not a failed system call: file contents, a
// name rule, a short file) and tErrFile() (the file the failure concerns). A missing table
// is 10 with tOsErrno ENOENT. The damage numbers (11 with tOsErrno 0, 23, 24) come only
// from a file that was read whole and found wrong; a failed read, no memory, an
// interrupted call, a permission or a lock is never damage.
//
// Damaged files are refused, never used. tOpen, tExists and tDelete give 23 for a file
// shorter than header size + block count x block size, and 10 for a file that is not a
// regular file (a device, a pipe) or has no write permission bit (tEmpty gives 3 for
// both). Reading a header (tOpen, tExists, tDelete, tEmpty) gives 23 when: the field
// count is 0 or above 255; the header size is below what the field descriptors, name
// slots, table name area and one zero byte per field name need; a field name runs past
// the header or is longer than 25 characters; the block size is 0 or above 31 units; the
// record size is 0, does not fit a block, or is not the sum of the field sizes; the
// record count is negative or more than the blocks can hold; the first or last block is
// beyond the block count; there are records but no first or last block, or a first or
// last block but no records. Reading a block gives 24 for a block number that is 0 or
// beyond the block count, a last record offset that is not a whole number of records
// inside the data area, or a next or previous number beyond the block count. Walking the
// chain gives 24 when the first block's previous number or the last block's next number
// is not 0, when a step reaches a block that does not link back to the block it left,
// and when a walk would take more steps than there are blocks. The file type, version
// and flag bytes are not checked; a header padded by another writer is read the same
// way.
//
// Position lost: when reading a block fails part way (18, or 24 for its contents or the
// chain rules), the block buffer may hold no usable block. The handle then holds no
// block and no record is current: tRecNo gives 0, field operations refuse, tNext, tPrev
// and tSeek from the current record give 15, while tSeek from the first or last record
// and tAppend start again. Nothing unwritten is lost: a walk starts only after the block
// in the buffer has been written back. Every other failure while moving leaves the
// current record at the last record reached, with its block in the buffer.
#ifndef KRONDAL_TABLE_TABLE_H_
#define KRONDAL_TABLE_TABLE_H_

#include <cstdint>

struct TableHandle;

// The longest directory part and base name that a table name may have (see "Table names").
constexpr int kTableNameLongestDirectory = 65;
constexpr int kTableNameLongestBaseName = 8;

// The names of a table's files: the table file is the table name followed by ".db"
// (see "Table names"); beside its real file lie the journal while a save is in progress
// ("Saves and the journal"), the copies of tKeepCopy and the temporary names of tCreate
// ("Leftovers"): the real file's name followed by the suffix and, from the second copy or
// temporary name on, "-" and its number.
constexpr char kTableFileSuffix[] = ".db";
constexpr char kJournalSuffix[] = "-journal";
constexpr char kCopySuffix[] = "-damaged";
constexpr char kTemporarySuffix[] = "-new";

// The most temporary names and kept copies beside a table (see "Leftovers").
constexpr int kTableMostTemporaryNames = 8;
constexpr int kTableMostKeptCopies = 9;

// ---- Error numbers (tErrno) ----
constexpr int16_t kErrNone = 0;
// tDelete cannot remove the file; tOpen (so tExists, tDelete) cannot make record 1
// current; a journal cannot be removed (tClose, tEmpty: the save is then not committed).
constexpr int16_t kErrUnlink = 1;
constexpr int16_t kErrTableName = 2;    // the table name breaks the name rules
constexpr int16_t kErrNoTable = 3;      // tEmpty cannot open the file
constexpr int16_t kErrIndexFields = 4;  // tCreate: an index field count other than 0
constexpr int16_t kErrFieldCount = 5;   // tCreate: a field count outside 1 to 255
constexpr int16_t kErrFieldName = 6;    // tCreate: a field name breaks the name rules
constexpr int16_t kErrFieldType = 7;    // tCreate: a type string is not valid
constexpr int16_t kErrNoMemory = 8;     // no memory for a header, handle or block buffer
// Not raised: every read and write names its offset, so there is no positioning to fail.
constexpr int16_t kErrHeaderSeek = 9;
// tCreate/tEmpty cannot create the file; tOpen/tExists/tDelete cannot open it, or it is
// not a regular file, or it has no write permission bit (marked read-only, for every user,
// root included; tCreate over such a table as well); a journal or a temporary file cannot
// be created, or a file is already at the journal's name; tOpen or tCreate finds that the
// table's directory lets no journal or new file be made there.
constexpr int16_t kErrFileOpen = 10;
constexpr int16_t kErrHeaderRead = 11;   // the header cannot be read fully
constexpr int16_t kErrHeaderWrite = 12;  // the header cannot be written fully
constexpr int16_t kErrClose = 13;        // closing the file fails
constexpr int16_t kErrSeekOrigin = 14;   // tSeek: an origin other than 0, 1 and 2
constexpr int16_t kErrEmptyTable = 15;   // moving without a current record
constexpr int16_t kErrBeforeBegin = 16;  // moving before record 1
constexpr int16_t kErrAfterEnd = 17;     // moving beyond the last record
// A block cannot be read fully; the original bytes for the journal, or a journal being
// put back, cannot be read.
constexpr int16_t kErrBlockRead = 18;
// A block cannot be written fully; the journal cannot be written or synced; the file or
// its directory cannot be synced.
constexpr int16_t kErrBlockWrite = 20;
constexpr int16_t kErrBadHandle = 21;       // a handle without the magic (or null)
constexpr int16_t kErrPassword = 22;        // the header's encryption word is not 0
constexpr int16_t kErrDamagedHeader = 23;   // the header contradicts itself or the file
constexpr int16_t kErrDamagedBlock = 24;    // a block contradicts the header
constexpr int16_t kErrRecordTooLarge = 25;  // tCreate: the fields do not fit a block
constexpr int16_t kErrTableFull = 26;       // tAppend needs block 65536
// Another handle (in this process or another) has the table open: see "Locks".
constexpr int16_t kErrInUse = 27;
// The journal beside the table is refused: it does not fit the table (written for another
// table or a file since replaced, or damaged), it is of a later format, or it is no
// regular file (a link, a pipe, a directory). Nothing is put back and both files stay as
// they are; tErrFile() names the journal. See "Saves and the journal" for what to do.
constexpr int16_t kErrJournalRefused = 28;

// An error number and its text, as tErrMsg gives it.
struct TableError {
  int16_t number;
  const char* text;
};

// Every number the engine raises, or has a text for, with its text (the engine's own, to
// the letter). Any other number gives "unknown error number: %3d"; 19 is not used.
constexpr TableError kTableErrors[] = {
    {kErrNone, "no error"},
    {kErrUnlink, "unlink failed - write protected disk or r/o file ?"},
    {kErrTableName, "table name not parseable"},
    {kErrNoTable, "table name doesn't exist"},
    {kErrIndexFields, "index fields not supported"},
    {kErrFieldCount, "number fields must be between 1 and 255"},
    {kErrFieldName, "invalid field name"},
    {kErrFieldType, "invalid field type"},
    {kErrNoMemory, "no memory - malloc failure"},
    {kErrHeaderSeek, "unable to lseek"},
    {kErrFileOpen, "unable to create file"},
    {kErrHeaderRead, "unable to read rd"},
    {kErrHeaderWrite, "unable to write rd"},
    {kErrClose, "unable to close table"},
    {kErrSeekOrigin, "unable to tSeek - origin error"},
    {kErrEmptyTable, "no tSeek allowed in empty file"},
    {kErrBeforeBegin, "attempt to tSeek before begin of file"},
    {kErrAfterEnd, "attempt to tSeek after end of file"},
    {kErrBlockRead, "unable to read"},
    {kErrBlockWrite, "unable to write"},
    {kErrBadHandle, "invalid table pointer "},
    {kErrPassword, "table is password protected"},
    {kErrDamagedHeader, "table header is damaged"},
    {kErrDamagedBlock, "table block is damaged"},
    {kErrRecordTooLarge, "record size above 31738 bytes"},
    {kErrTableFull, "table is full - no block number left"},
    {kErrInUse, "table in use - locked by another program"},
    {kErrJournalRefused, "journal refused - damaged or not this table's"},
};

// The number of the most recent failure of an operation that sets it; 0 for none.
extern int16_t tErrno;

// The system's errno behind the failure that set tErrno; 0 when that failure was not a
// failed system call (file contents, a name rule, a short file), and after a success. Set
// together with tErrno by every operation that sets tErrno.
extern int tOsErrno;

// The path of the file the latest failure concerns (the table, its journal, a temporary
// file or their directory), "" when none. The engine owns the text; it stays valid until
// the next operation that sets tErrno.
const char* tErrFile();

// ---- Whole tables ----

// tOpen followed by tClose: 1 when both succeed, else 0 with the error of the first
// failing step in tErrno (10 with tOsErrno ENOENT for a missing file, 27 while a writer
// has it open, 28 for a journal refused). It writes nothing: the file and its journal, if
// any, are left byte for byte as they were, and the answer is for the table as putting the
// journal back will leave it. Everything is released also when the close fails (13).
int16_t tExists(const char* name);

// Puts back a save that did not finish (see "Saves and the journal"), then opens the
// table `name` for reading and writing and checks the file and its header. Record 1 is
// current (its block in the buffer) when the table has records, else no record is
// current. The handle holds the table's writer lock until tClose. Before anything is put
// back it asks whether the table's real directory lets this process make the journal a
// save needs (write and search permission, a file system not read-only): where not, the
// save would be refused, so the table is refused at once with 10, tOsErrno the system's
// answer (EACCES, EROFS) and tErrFile() the journal, as a table marked read-only is, and
// nothing is written. Temporary names left beside the table go (see "Leftovers").
// Returns the handle, or none with tErrno 2 (name), 27 (in use), 10 (no journal can be
// made), the errors of putting back (28 among them), 10 (cannot open, not a regular file,
// no write permission bit), 11, 22, 23 (header, or a file too short for its blocks), 8
// (memory) or 1 (record 1 cannot be reached). On failure everything taken is released and
// the file closed.
TableHandle* tOpen(const char* name);

// Opens the table `name` for reading only. It never writes, creates, cuts or removes a
// file (nothing is put back, no journal is removed), so it works on a file without write
// permission and in a directory the user may not write. With a journal beside the table
// it reads the table as putting the journal back would leave it: the last committed save.
// It reads beside a writer's open handle, never during a save (see "Locks": 27 after the
// wait), and a writer's next save waits for it to be closed. Otherwise as tOpen (a file
// that is not a regular file is 10; the write permission bit is not asked for). Field
// writes on the handle give 0, tAppend gives -1 with 20, and tClose writes nothing.
TableHandle* tOpenRead(const char* name);

// Creates the table `name` with `fieldCount` fields, their names and type strings given
// as parallel lists, replacing an existing file without a question. Checks, in this
// order: the name (2), `indexFieldCount` 0 (4), the field count 1 to 255 (5), then field
// by field its type string (7) and its name (6), then a record size of at most 31,738
// bytes (25). Then locks an existing table (27), asks whether the directory lets a new
// file be made (10, as tOpen asks for its journal), removes temporary names left beside
// the table (see "Leftovers"), refuses an existing table marked read-only (10, as tOpen
// does, root included), puts back a save of it that did not finish, so that its journal
// cannot outlive it (its errors), builds the header (8), creates the new file where no
// name reaches it (10; EEXIST when every temporary name is in use) and writes its header
// (12). Nothing of the old file changes before the first tClose commits the new one (see
// "Saves and the journal"). Returns the handle of the new, empty table (no records, no
// blocks, no current record), or none; on failure everything taken is released and no
// file is left.
TableHandle* tCreate(const char* name, int16_t fieldCount, const char* const* fieldNames,
                     const char* const* typeStrings, int16_t indexFieldCount);

// Commits the save: waits for readers to close (27), copies the originals of a changed
// block and a changed header into the journal (10, 18, 20), writes the block back (20),
// then the header (12), syncs the file (20), removes the journal (1; the commit) and syncs
// its directory (20, the save committed), closes the file (13) and releases the handle.
// For a table tCreate made no journal is written: the file is synced and then given the
// table's name (20), its directory synced (20, the table committed). Where a table of
// that name appeared after tCreate found none (another tCreate committed it meanwhile),
// the commit replaces it as a tCreate over an existing table does: it is locked (27 while
// a handle has it open), refused when marked read-only (10), its unfinished save put back
// (those errors), then replaced. A table that was only read writes nothing
// and syncs nothing. Returns the error number, also stored in tErrno; 0 on success, and
// then the handle is gone. After 27, 10, 18, 20, 12 or 1 the handle is open as before,
// the save is not committed unless said above (the next tOpen puts the table back as the
// last commit left it) and tClose may be called again. After 13 the
// save is committed, the block buffer is released (no record is current), tSeek, tNext,
// tPrev and tAppend refuse the handle with 21, and tClose may be called again: it does
// not close the file a second time (the system has freed its number) and releases the
// handle. 21 for a handle without the magic, and nothing happens.
int16_t tClose(TableHandle* table);

// Locks the table, removes temporary names left beside it (see "Leftovers"), puts back a
// save that did not finish, then removes a table that opens cleanly (as tOpen, without
// asking for room for a journal), still locked, so that no one opens it in between. 1 on
// success;
// else 0 with the error of putting back or of opening (a file marked read-only gives 10
// and stays), or 1 when removing the file fails.
int16_t tDelete(const char* name);

// Cuts a table down to its header: it keeps its fields, name and change counters and
// holds no records or blocks. The name is used as passed, without the name rules. It
// locks the table (27), puts back a save that did not finish, then copies the whole file
// into a new journal (synced) before cutting it, and commits by removing the journal. 1 on
// success, else 0 with tErrno: the errors of putting back, 3 (cannot open, not a regular
// file, no write permission bit), the header read's errors (11, 22, 23, 8), 27 (readers),
// 10, 18, 20 (the journal), 10 (cannot cut), 12 (writing or syncing the header), 1
// (removing the journal), 20 (syncing its removal: emptied) or 13 (closing). After a
// failure once the journal is synced, the next use of the table puts it back as it was.
int16_t tEmpty(const char* name);

// Keeps the bytes of the table file `name` (a name that passes the name rules) exactly as
// they are, without putting a journal back, in a new file beside the table's real file
// (every link resolved): NAME.db-damaged, else NAME.db-damaged-2, -3, ... up to -9. Where
// one of those names already holds exactly the table's bytes (a regular file, not
// through a link), no copy is made: that one is the copy. A new copy replaces nothing (it
// is created exclusively, never through a link), gets the table's permission bits (and
// its owner when the program runs as root) and is synced with its directory entry. 1 on
// success, with tErrFile() naming the copy; else 0 with tErrno 2, 10 (the table cannot be
// opened, is not a regular file, or no copy can be created: EEXIST when all 9 names are
// taken by other bytes), 27 (a writer has the table open), 18, 20 or 13, and no copy is
// left.
int16_t tKeepCopy(const char* name);

// ---- Records and positioning ----

// Makes another record current. origin 0: counted from the first record (offset 0 is
// record 1); 1: from the current record; 2: from the last record (offset 0 is the last).
// Returns the new current record number, or -1 with tErrno. Refused before anything
// moves: 21 (handle); 15 (a table without records, whatever the origin; after a lost
// position, origin 1); 16 or 17 (out of bounds); 14 (origin). While moving: 16 or 17 (a
// chain shorter than the count); 10, 18 or 20 (copying the changed block's original into
// the journal or writing the block back; the current record stays); 18 or 24 (reading a
// block, or the chain rules; see "Position lost"). A record inside the block already in
// the buffer is reached without reading or writing anything. Otherwise the walk starts at
// whichever of the first block, the block in the buffer and the last block is nearest,
// follows the chain numbers reading only the block header of each block it steps over,
// and reads the record's block whole.
int32_t tSeek(TableHandle* table, int32_t offset, int16_t origin);
int32_t tNext(TableHandle* table);  // tSeek(table, 1, 1)
int32_t tPrev(TableHandle* table);  // tSeek(table, -1, 1)

// Appends a blank record (all bytes zero) at the end and makes it current: into the last
// block when it has room, else into a new block linked after the last one. Returns the
// new record's number (the new record count), or -1 with tErrno 21, an error of moving to
// the last record, 24 (the record count's block is not the chain's last block), 26 (no
// block number left), or 10, 18, 20 (writing the last block back with its new link; then
// no count changes and the last record is current). Appending into the block in the
// buffer writes nothing; a block is written when the next one comes in, or at tClose.
int32_t tAppend(TableHandle* table);

// The current record number (0 when none) and the record count. Neither sets tErrno or
// checks the magic.
int32_t tRecNo(TableHandle* table);
int32_t tRecCount(TableHandle* table);

// Copies the text of the current tErrno into `buffer` (at least 51 bytes) and returns it.
// tErrno stays as it is.
char* tErrMsg(char* buffer);

// ---- Fields of the current record ----
//
// The field operations neither check the magic nor set tErrno. Every one first refuses
// a field number below 1 or above the field count. Without a current record (a table
// without records, a new table before tAppend, a lost position) the reads and writes
// give 0 and touch neither the caller's buffer or variable nor the table; the questions
// (tFieldCount, tFieldType, tFieldName, tFieldNumber) still answer. A successful write
// marks the block as changed (also when the bytes stay the same); a refused one changes
// nothing.

// The field's value as text. `buffer` needs the field's size + 1 bytes for an A field and
// 33 bytes for any other. 1 on success (an empty text for a blank field), 0 when refused.
int16_t tGetField(TableHandle* table, int16_t field, char* buffer);

// Checks `text` against the field's type and stores its value; an empty text stores the
// blank value. 1 on success; 0 for an invalid field number, a field of none of the five
// types, a null or refused text, or no current record, and then nothing changes.
int16_t tPutField(TableHandle* table, int16_t field, const char* text);

// S fields (descriptor word 0x0203 exactly). tGetShort: 1 and the value, -1 for a blank
// field, 0 when refused; the variable is written only for 1. tPutShort: 1, or 0 when
// refused; it stores any value, and -32768 stores the blank value.
int16_t tGetShort(TableHandle* table, int16_t field, int16_t* value);
int16_t tPutShort(TableHandle* table, int16_t field, int16_t value);

// N and $ fields (0x0806, 0x0805), as tGetShort and tPutShort.
int16_t tGetNum(TableHandle* table, int16_t field, double* value);
int16_t tPutNum(TableHandle* table, int16_t field, double value);

// Questions about the fields. tFieldType fills a buffer of at least 5 bytes with the
// type string ("A20", "D", "N", "S", "$"); tFieldName fills one of 26 bytes with the
// stored name and its zero byte (a header with a longer name is refused as damaged when
// the table is opened); both return the buffer, or none for an invalid field number
// (tFieldType also for a field of none of the five types, from another writer).
// tFieldNumber gives the number of the first field whose stored name equals `name`
// exactly (case counts), or -1. tBlockSize gives the size of the table's blocks in bytes as
// its header stores it (1,024 times the header's block units, 1,024 to 31,744), whatever
// size its fields would need.
int16_t tFieldCount(TableHandle* table);
int16_t tBlockSize(TableHandle* table);
char* tFieldType(TableHandle* table, int16_t field, char* buffer);
char* tFieldName(TableHandle* table, int16_t field, char* buffer);
int16_t tFieldNumber(TableHandle* table, const char* name);

#endif  // KRONDAL_TABLE_TABLE_H_
