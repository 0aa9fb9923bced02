/*
 * Moves blocks between a table file and the one-block buffer of its handle, and checks a block's
 * header against the table before the block becomes current. read_block calls flush_block first,
 * so a changed block reaches the file before its buffer is reused, and flush_block lets the
 * journal take the original bytes before it overwrites them. read_block_head fills the caller's
 * bytes and leaves the buffer alone.
 */
#include "table/blocks.h"

#include "table/errors.h"
#include "table/file_io.h"
#include "table/journal.h"
#include "table/save.h"

namespace {

// A block read that came up short (`got` bytes) or failed (-1).
int16_t read_failure(const TableHandle* t, int32_t got) {
  return got < 0 ? os_failure(kErrBlockRead, t->files.file)
                 : content_failure(kErrBlockRead, t->files.file);
}

}  // namespace

bool block_head_consistent(const TableHandle* t, const uint8_t* head) {
  const int rec_size = record_size(t);
  const int last = get_u16(head + kBlkLastRecordOffset);
  const int blocks = block_count(t);
  // With 100-byte records and a 350-byte data area, offset 200 passes (200 + 100 fits), 250 is no
  // whole number of records, and 300 would end at 400.
  if (last % rec_size != 0 || last + rec_size > t->block_data_size) return false;
  return get_u16(head + kBlkNext) <= blocks && get_u16(head + kBlkPrev) <= blocks;
}

int16_t read_block_head(const TableHandle* t, uint16_t block, uint8_t* head) {
  if (block == 0 || block > block_count(t)) return kErrDamagedBlock;
  if (const int32_t got =
          read_table(t->view, t->file_number, head, kBlockHeaderBytes, block_position(t, block));
      got != kBlockHeaderBytes) {
    return read_failure(t, got);
  }
  return block_head_consistent(t, head) ? kErrNone : kErrDamagedBlock;
}

int16_t flush_block(TableHandle* t) {
  if ((t->change_flags & kBlockChanged) == 0 || t->current_block == 0) return kErrNone;
  if (const int16_t error = protect_writes(t, false, t->current_block); error != kErrNone) {
    return error;
  }
  const int32_t position = block_position(t, t->current_block);
  if (file_io().write_at(t->file_number, t->block, block_bytes(t), position) != block_bytes(t)) {
    return os_failure(kErrBlockWrite, t->files.file);
  }
  t->change_flags &= static_cast<uint8_t>(~kBlockChanged);
  return kErrNone;
}

int16_t read_block(TableHandle* t, uint16_t block) {
  if (const int16_t error = flush_block(t); error != kErrNone) return error;
  if (block == 0 || block > block_count(t)) return kErrDamagedBlock;
  if (const int32_t got =
          read_table(t->view, t->file_number, t->block, block_bytes(t), block_position(t, block));
      got != block_bytes(t)) {
    // The read may already have overwritten part of the buffer, so the block held before can no
    // longer count as current.
    lose_position(t);
    return read_failure(t, got);
  }
  if (!block_head_consistent(t, t->block)) {
    lose_position(t);
    return kErrDamagedBlock;
  }
  t->current_block = block;
  return kErrNone;
}

void lose_position(TableHandle* t) {
  t->current_block = 0;
  t->record_number = 0;
  t->record_offset = 0;
}
