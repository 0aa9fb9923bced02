// A save: the writes of an open table between tOpen or tCreate and tClose, made safe by
// the table's rollback journal (journal_format.h gives the rules).
#ifndef KRONDAL_TABLE_SAVE_H_
#define KRONDAL_TABLE_SAVE_H_

#include <cstdint>

#include "table/handle.h"

// Saves sit below the block buffer: blocks.cpp calls them before it writes, and they use
// only the handle.

// Called before the header (when `header`) and block `block` (when not 0) are written to
// the file. Starts the journal at the save's first write, copies the original bytes of
// whatever part of them the file held when it was opened and the journal does not hold
// yet, and syncs the journal. kErrNone, or kErrFileOpen (the journal cannot be created),
// kErrBlockRead (the originals cannot be read), kErrBlockWrite (the journal cannot be
// written or synced); then nothing of the table has been written and a later call tries
// again.
int16_t protect_writes(TableHandle* table, bool header, uint16_t block);

// Called once everything is written: syncs the file and commits the save by removing the
// journal. kErrNone, kErrBlockWrite (the sync fails) or kErrUnlink (the journal cannot be
// removed); after either the journal stays and the save can be finished again.
int16_t finish_save(TableHandle* table);

#endif  // KRONDAL_TABLE_SAVE_H_
