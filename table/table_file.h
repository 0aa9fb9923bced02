// The file of a table on the disk: where it really lies, the journal's name beside it, and
// opening it under its lock.
//
// Locks: every handle holds a lock on its table file itself (a lock of the open file,
// shared by every name and link that leads to the file, given up when the file is closed
// or its process ends, and never dropped by closing another file number). Two bytes far
// beyond any table's bytes carry them:
//   writer byte  exclusive: a handle of tOpen or tCreate, and tEmpty and tDelete while
//                they run; shared: tExists and tKeepCopy while they run.
//   reader byte  shared: a handle of tOpenRead; exclusive: a writer while a save or a
//                rollback is in progress (from the journal's creation to its removal).
// So one writer at a time per table, readers beside a writer between its saves, and no
// reader during a save. A lock held by another is waited for kLockWaitMilliseconds at
// most, then the operation gives kErrInUse and changes nothing.
#ifndef KRONDAL_TABLE_TABLE_FILE_H_
#define KRONDAL_TABLE_TABLE_FILE_H_

#include <cstddef>
#include <cstdint>

#include "table/file_io.h"
#include "table/table_name.h"

constexpr int64_t kWriterLockByte = int64_t{1} << 40;
constexpr int64_t kReaderLockByte = kWriterLockByte + 1;
constexpr int kLockWaitMilliseconds = 200;

// The real paths of a table's file and its journal.
struct TableFiles {
  char file[kFilePathBytes];     // the table file, every link resolved
  char journal[kFilePathBytes];  // beside it: its name followed by "-journal"
};

// Finds where the table file `file_name` really lies: the file with every link resolved,
// or, when there is no file, the real directory and the last component as given (there a
// new table goes). *missing tells which. kErrNone, or kErrFileOpen (the directory is not
// there, or a path too long) with the note naming `file_name`.
int16_t locate_table(const char* file_name, TableFiles* files, bool* missing);

// Takes a `kind` lock on byte `offset` of the open `file`, waiting for it a short while:
// kErrNone, kErrInUse (another holds it) or kErrFileOpen (the lock call failed).
int16_t take_lock(int file, int64_t offset, LockKind kind, const char* path);

// How a table file is opened: for reading and writing under the writer byte's exclusive
// lock, for reading and writing under its shared lock (tExists), or for reading only under
// the shared lock of the writer byte (tKeepCopy) or of the reader byte (tOpenRead).
enum class Access { kWriter, kTester, kCopier, kReader };

// Locates and opens the table file `file_name` and takes its lock. Then it checks that
// the open file is still the one the real path names (a tCreate may have put a new file
// in its place meanwhile) and starts again if not. kErrNone with *file open and locked;
// kErrFileOpen (ENOENT: missing; also a file that cannot be opened), kErrInUse.
int16_t open_locked(const char* file_name, Access access, TableFiles* files, int* file);

// Creates the file a new table for `files.file` is built in, in its real directory, with
// the permission bits and owner of `like` (null: as the umask allows): without a name
// where the system can (`temporary` then ""), else under the first free temporary name
// (kTemporarySuffix) written into `temporary` (kFilePathBytes), holding the writer byte's
// exclusive lock from before anything is written into it. kErrNone with *file open,
// kErrFileOpen (EEXIST: every temporary name is in use), or the errors of take_lock.
int16_t create_table_file(const TableFiles& files, const FileFacts* like, int* file,
                          char* temporary);

// Gives the nameless `file` the first free temporary name beside `path`, written into
// `temporary`. kErrNone or kErrBlockWrite.
int16_t name_temporary(int file, const char* path, char* temporary);

// Whether the open `file` is the file `path` names now (*same): kErrNone, or kErrFileOpen
// when that cannot be told.
int16_t still_named(int file, const char* path, bool* same);

// Whether the engine may create and remove a file beside `path` (its journal, a new
// table's file): kErrNone, or kErrFileOpen with tOsErrno the system's answer (EACCES,
// EROFS, ...) and the note naming `path`. Asked before a writer's first change, so that a
// save the directory would refuse is refused before anything is prepared for it.
int16_t check_room_for(const char* path);

// Removes the temporary names beside the table file `path` (its real path) that no
// handle holds: regular files whose writer lock can be taken at once, left by a process
// that ended between making them and its commit. Anything else at those names (a link, a
// pipe, a file another handle holds or this process may not open) stays. A failure
// leaves the name for the next sweep; nothing is reported.
void sweep_temporaries(const char* path);

#endif  // KRONDAL_TABLE_TABLE_FILE_H_
