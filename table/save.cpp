#include "table/save.h"

#include <algorithm>

#include "table/blocks.h"
#include "table/errors.h"
#include "table/file_io.h"
#include "table/journal.h"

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
  if (error == kErrBlockRead) return failure_about(error, t->file_name);
  char journal[kJournalNameBytes];
  journal_name(t->file_name, journal, sizeof journal);
  return failure_about(error, journal);
}

}  // namespace

int16_t protect_writes(TableHandle* t, bool header, uint16_t block) {
  const bool header_copied = !header || (t->save_flags & kHeaderSaved) != 0;
  const bool block_copied =
      block == 0 || block_saved(t, block) || block_position(t, block) >= t->original_length;
  if (t->journal.file != kNoJournal && header_copied && block_copied &&
      (t->save_flags & kJournalUnsynced) == 0) {
    return kErrNone;  // the common case while appending: nothing to copy
  }
  char journal[kJournalNameBytes];
  journal_name(t->file_name, journal, sizeof journal);
  if (t->journal.file == kNoJournal) {
    if (const int16_t error = journal_start(&t->journal, journal, t->original_length);
        error != kErrNone) {
      return failure_about(error, journal);
    }
    // A journal left by a save that could not be committed is replaced: this one holds the
    // originals of the file as that save left it.
    t->save_flags =
        static_cast<uint8_t>((t->save_flags & ~kJournalLeft) | kJournalUnsynced | kJournalNew);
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
    if (const int16_t error = journal_sync(&t->journal, journal, created); error != kErrNone) {
      return failure_about(error, journal);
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
  if (io.sync(t->file_number) != 0) return os_failure(kErrBlockWrite, t->file_name);
  if (created) {
    // The file's own entry, made by tCreate.
    if (io.sync_directory(t->file_name) != 0) return os_failure(kErrBlockWrite, t->file_name);
    t->save_flags &= static_cast<uint8_t>(~kFileCreated);
  }
  if (journalled) {
    char journal[kJournalNameBytes];
    journal_name(t->file_name, journal, sizeof journal);
    if (const int16_t error = failure_about(journal_commit(&t->journal, journal), journal);
        error != kErrNone) {
      // Everything is written and synced, but not committed: the journal stays (closed)
      // until the next try removes it. Writes before that start a new save from the file
      // as it is now.
      t->save_flags = kJournalLeft;
      t->saved_low = 0;
      t->saved_high = 0;
      t->original_length = std::max(t->original_length, table_extent(t));
      return error;
    }
  }
  t->save_flags = 0;
  t->saved_low = 0;
  t->saved_high = 0;
  return kErrNone;
}
