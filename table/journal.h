// The rollback journal of a table (its layout and its rules are in journal_format.h):
// writing one during a save, reading one back, and rolling a table back with it.
#ifndef KRONDAL_TABLE_JOURNAL_H_
#define KRONDAL_TABLE_JOURNAL_H_

#include <cstddef>
#include <cstdint>

#include "table/file_io.h"
#include "table/table_file.h"

// The journal of a save in progress. A writer with file kNoJournal has not started one.
struct JournalWriter {
  int16_t file;             // the open journal, or kNoJournal
  uint32_t end;             // where the next record goes
  uint32_t last_record;     // the journal offset of the last record, 0 for none
  uint32_t salt;            // the start of every checksum of this journal
  int64_t original_length;  // the table file's length when the save began
};
constexpr int16_t kNoJournal = -1;

// The journal's checksum of `count` bytes, started from `salt` (journal_format.h).
uint32_t journal_checksum(uint32_t salt, const uint8_t* bytes, size_t count);

// A writer that has not started.
JournalWriter idle_journal();

// Creates the journal `journal` (exclusively, never over a file or link already there;
// with the table's permission bits and, under root, its owner) and writes its header for
// the open table file `table_file` of `original_length` bytes whose header takes
// `header_size` bytes: the tie to the table (its inode and its header's checksum, read
// from the file now). Where the file is longer than its header's extent, the bytes beyond
// go first, as a record written and synced before the header; nothing else is synced yet.
// kErrNone, kErrFileOpen (cannot create, or something is at its name: tOsErrno EEXIST),
// kErrBlockRead (the table's header or the bytes beyond cannot be read), kErrBlockWrite
// (short write, failed sync; the journal is closed and removed again). The note names
// the journal or, for kErrBlockRead, nothing.
int16_t journal_start(JournalWriter* writer, const char* journal, int table_file,
                      int64_t original_length, int header_size);

// Appends a record of the `length` bytes at `offset` of `table_file`, copied from there,
// as their original. kErrNone, kErrBlockRead (the table cannot be read), kErrBlockWrite;
// the note names no file.
int16_t journal_copy(JournalWriter* writer, int table_file, int64_t offset, int64_t length);

// Brings the journal onto the disk; `created` also syncs the directory entry of a journal
// that journal_start made in this save. kErrNone or kErrBlockWrite.
int16_t journal_sync(JournalWriter* writer, const char* journal, bool created);

// Commits the save: closes and removes the journal, then syncs its directory. kErrNone;
// kErrUnlink when it cannot be removed (it is then closed; the save is not committed and
// the next open rolls it back); kErrBlockWrite when the directory cannot be synced (the
// journal is gone: the save is committed for every program, but may not outlast a loss
// of power).
int16_t journal_commit(JournalWriter* writer, const char* journal);

// Closes the journal's file, if open, without removing it.
void journal_close(JournalWriter* writer);

// A journal found beside a table: complete (file open for reading), or none.
struct JournalView {
  int file;  // the open journal, or kNoJournal for none
  uint32_t original_length;
  uint32_t salt;
  uint32_t last_record;  // the journal offset of the last whole record, 0 for none
};

// Looks for the journal `journal` of the open table file `table_file`: opened without
// following a link and without waiting, checked to be a regular file, read whole and
// checked to fit the table. kErrNone with *view open on a complete journal that fits, or
// with view->file kNoJournal when there is none; *incomplete tells whether there was one
// whose header is incomplete (the save stopped before its first sync; its table is as the
// last commit left it). A journal of format version 1 is read as one of version 2 without
// the tie (journal_format.h). kErrJournalRefused (not a regular file, a link, a header of
// a later format, or a journal that does not fit the table), kErrFileOpen (it cannot be
// opened), kErrBlockRead (it or the table cannot be read). The note names the journal.
int16_t open_journal(const char* journal, int table_file, JournalView* view, bool* incomplete);

// Closes the view's file, if open.
void close_journal(JournalView* view);

// Reads `count` bytes at `offset` of `table_file` as they will be once the journal of
// `view` has been rolled back: the bytes beyond the original length do not exist, and
// the original bytes of every record lie over the file's. The number of bytes read, or
// -1 when the table or the journal cannot be read.
int32_t read_rolled_back(const JournalView* view, int table_file, void* buffer, int32_t count,
                         int64_t offset);

// Reads the table's bytes as read_at does, through `view` when it is not null.
inline int32_t read_table(const JournalView* view, int table_file, void* buffer, int32_t count,
                          int64_t offset) {
  return view != nullptr ? read_rolled_back(view, table_file, buffer, count, offset)
                         : file_io().read_at(table_file, buffer, count, offset);
}

// The length of the table file once the journal of `view` has been rolled back.
inline int64_t rolled_back_length(const JournalView* view) { return view->original_length; }

// Rolls the open table file `table_file` (open for reading and writing, its writer lock
// held) back with its journal `files.journal`: a complete journal that fits is put back
// (its records from the last to the first, the file cut to its original length and
// synced, the reader lock held meanwhile) and removed; an incomplete one is removed.
// kErrNone also when there is none. The errors of open_journal; kErrFileOpen (the table is
// not a regular file with a write permission bit), kErrInUse (readers hold the table),
// kErrBlockWrite (the table cannot be written, cut or synced, or the directory not
// synced), kErrUnlink (the journal cannot be removed). After a failure the journal stays,
// so the next try rolls back again.
int16_t recover_table(const TableFiles& files, int table_file);

#endif  // KRONDAL_TABLE_JOURNAL_H_
