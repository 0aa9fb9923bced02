#include "table/save.h"

#include <errno.h>

#include <algorithm>

#include "table/errors.h"
#include "table/file_io.h"
#include "table/journal.h"
#include "table/table_file.h"

namespace {

bool block_saved(const TableHandle* t, uint16_t block) {
  return t->saved_low != 0 && block >= t->saved_low && block <= t->saved_high;
}

// Takes `block` into the run of saved blocks, or starts a new run with it.
void note_saved(TableHandle* t, uint16_t block) {
  if (t->saved_low != 0 && block + 1 == t->saved_low) {
    t->saved_low = block;
  } else if (t->saved_low != 0 && block == t->saved_high + 1) {
    t->saved_high = block;
  } else {
    t->saved_low = block;
    t->saved_high = block;
  }
}

// Copies the original bytes of `length` bytes at `offset`, as far as the file held them.
int16_t copy_original(TableHandle* t, int64_t offset, int64_t length) {
  const int64_t held = std::min(length, t->original_length - offset);
  if (held <= 0) return kErrNone;
  t->save_flags |= kJournalUnsynced;
  const int16_t error = journal_copy(&t->journal, t->file_number, offset, held);
  return failure_about(error, error == kErrBlockRead ? t->files.file : t->files.journal);
}

// Starts the save's journal: readers gone (they would read through it), a journal left by
// a save that could not be committed removed (it is this handle's own), then a new one.
int16_t start_journal(TableHandle* t) {
  const FileIo& io = file_io();
  if ((t->save_flags & kReadersLocked) == 0) {
    if (const int16_t error =
            take_lock(t->file_number, kReaderLockByte, LockKind::kExclusive, t->files.file);
        error != kErrNone) {
      return error;
    }
    t->save_flags |= kReadersLocked;
  }
  if ((t->save_flags & kJournalLeft) != 0) {
    // This one holds the originals of the file as that save left it.
    if (io.remove(t->files.journal) != 0) return os_failure(kErrUnlink, t->files.journal);
    t->save_flags &= static_cast<uint8_t>(~kJournalLeft);
  }
  if (const int16_t error = journal_start(&t->journal, t->files.journal, t->file_number,
                                          t->original_length, header_size(t));
      error != kErrNone) {
    return failure_about(error, error == kErrBlockRead ? t->files.file : t->files.journal);
  }
  t->save_flags |= kJournalUnsynced | kJournalNew;
  return kErrNone;
}

// The save is over: readers may come back.
void release_readers(TableHandle* t) {
  if ((t->save_flags & kReadersLocked) == 0) return;
  file_io().lock(t->file_number, kReaderLockByte, LockKind::kUnlock);
  t->save_flags &= static_cast<uint8_t>(~kReadersLocked);
}

// A table of the new table's name appeared after tCreate found none (another tCreate
// committed it meanwhile): it is locked and its unfinished save put back, as tCreate does
// with a table it replaces, and the commit then replaces it. It is reached without
// following a link at its name. kErrNone with t->old_file set; kErrFileOpen (cannot be
// opened, or marked read-only), kErrInUse (a handle has it open) or the errors of putting
// back, after which nothing is held and tClose may be called again.
int16_t take_over_appeared(TableHandle* t) {
  const FileIo& io = file_io();
  const int file = io.open_existing(t->files.file);
  if (file < 0) return os_failure(kErrFileOpen, t->files.file);
  bool same = false;
  FileFacts facts{};
  int16_t error = take_lock(file, kWriterLockByte, LockKind::kExclusive, t->files.file);
  if (error == kErrNone) error = still_named(file, t->files.file, &same);
  if (error == kErrNone && !same) {
    errno = EAGAIN;  // replaced again meanwhile: the next try takes the new one
    error = os_failure(kErrInUse, t->files.file);
  }
  if (error == kErrNone && io.facts(file, &facts) != 0) {
    error = os_failure(kErrFileOpen, t->files.file);
  }
  if (error == kErrNone && !facts.writable) error = content_failure(kErrFileOpen, t->files.file);
  if (error == kErrNone) error = recover_table(t->files, file);
  if (error != kErrNone) {
    io.close(file);
    return error;
  }
  t->old_file = static_cast<int16_t>(file);
  return kErrNone;
}

// Gives the file tCreate made the table's name where there was no table: linked, never
// replacing a file; kErrNone, or kErrInUse when one appeared at the name meanwhile, which
// the commit then replaces.
int16_t link_created(TableHandle* t) {
  const FileIo& io = file_io();
  if (io.link(t->file_number, t->files.file) == 0) {
    if (t->temporary[0] != '\0') io.remove(t->temporary);
    t->temporary[0] = '\0';
    return kErrNone;
  }
  return os_failure(errno == EEXIST ? kErrInUse : kErrBlockWrite, t->files.file);
}

// Renames the file tCreate made over the table it replaces; a file without a name gets a
// temporary one for it first. The temporary name stays while the rename fails: a file
// once named and unnamed again cannot be named anew, and the next try needs it. It is
// the handle's (locked with it) until then.
int16_t rename_created(TableHandle* t) {
  const FileIo& io = file_io();
  if (t->temporary[0] == '\0') {
    if (const int16_t error = name_temporary(t->file_number, t->files.file, t->temporary);
        error != kErrNone) {
      return error;
    }
  }
  if (io.rename(t->temporary, t->files.file) != 0) return os_failure(kErrBlockWrite, t->files.file);
  t->temporary[0] = '\0';
  return kErrNone;
}

// Gives the file tCreate made the table's name: linked where there was no table (a table
// that appeared there meanwhile is taken over and replaced), renamed over the old table
// otherwise, then the directory synced. The old table's file, still locked, is closed once
// it is replaced.
int16_t commit_created(TableHandle* t) {
  const FileIo& io = file_io();
  if (t->old_file == kNoFile) {
    const int16_t error = link_created(t);
    if (error != kErrInUse) {
      if (error != kErrNone) return error;
    } else if (const int16_t taken = take_over_appeared(t); taken != kErrNone) {
      return taken;
    }
  }
  if (t->old_file != kNoFile) {
    if (const int16_t error = rename_created(t); error != kErrNone) return error;
    io.close(t->old_file);
    t->old_file = kNoFile;
  }
  t->save_flags &= static_cast<uint8_t>(~kFileCreated);
  if (io.sync_directory(t->files.file) != 0) return os_failure(kErrBlockWrite, t->files.file);
  return kErrNone;
}

}  // namespace

int16_t protect_writes(TableHandle* t, bool header, uint16_t block) {
  if ((t->save_flags & kFileCreated) != 0) return kErrNone;  // no name reaches it yet
  const bool header_copied = !header || (t->save_flags & kHeaderSaved) != 0;
  const bool block_copied =
      block == 0 || block_saved(t, block) || block_position(t, block) >= t->original_length;
  if (t->journal.file != kNoJournal && header_copied && block_copied &&
      (t->save_flags & kJournalUnsynced) == 0) {
    return kErrNone;  // the common case while appending: nothing to copy
  }
  if (t->journal.file == kNoJournal) {
    if (const int16_t error = start_journal(t); error != kErrNone) return error;
  }
  if (header && (t->save_flags & kHeaderSaved) == 0) {
    if (const int16_t error = copy_original(t, 0, header_size(t)); error != kErrNone) {
      return error;
    }
    t->save_flags |= kHeaderSaved;
  }
  if (block != 0 && !block_saved(t, block)) {
    if (const int16_t error = copy_original(t, block_position(t, block), block_bytes(t));
        error != kErrNone) {
      return error;
    }
    note_saved(t, block);
  }
  if ((t->save_flags & kJournalUnsynced) != 0) {
    const bool created = (t->save_flags & kJournalNew) != 0;
    if (const int16_t error = journal_sync(&t->journal, t->files.journal, created);
        error != kErrNone) {
      return error;
    }
    t->save_flags &= static_cast<uint8_t>(~(kJournalUnsynced | kJournalNew));
  }
  return kErrNone;
}

int16_t finish_save(TableHandle* t) {
  const bool journalled = t->journal.file != kNoJournal || (t->save_flags & kJournalLeft) != 0;
  const bool created = (t->save_flags & kFileCreated) != 0;
  if (!journalled && !created) return kErrNone;  // nothing was written
  const FileIo& io = file_io();
  if (io.sync(t->file_number) != 0) return os_failure(kErrBlockWrite, t->files.file);
  if (created) return commit_created(t);
  const int16_t error = journal_commit(&t->journal, t->files.journal);
  if (error == kErrUnlink) {
    // Everything is written and synced, but not committed: the journal stays (closed)
    // until the next try removes it. Writes before that start a new save from the file
    // as it is now.
    t->save_flags = static_cast<uint8_t>(kJournalLeft | (t->save_flags & kReadersLocked));
    t->saved_low = 0;
    t->saved_high = 0;
    t->original_length = std::max(t->original_length, table_extent(t));
    return error;
  }
  // Committed (also when its directory could not be synced, which the error tells).
  release_readers(t);
  t->original_length = std::max(t->original_length, table_extent(t));
  t->save_flags = 0;
  t->saved_low = 0;
  t->saved_high = 0;
  return error;
}
