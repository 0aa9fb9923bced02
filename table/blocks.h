// The block buffer of an open table: reading a block in, writing it back, reading the
// chain numbers of a block without taking it in, and where the current record lies.
#ifndef KRONDAL_TABLE_BLOCKS_H_
#define KRONDAL_TABLE_BLOCKS_H_

#include <cstdint>

#include "table/handle.h"

// Whether a block header (the first kBlockHeaderBytes bytes of a block) agrees with the
// table's header: a last record offset that is a whole number of records inside the data
// area, and next and previous numbers within the block count.
bool block_head_consistent(const TableHandle* table, const uint8_t* head);

// Reads only the block header of block k into `head` (kBlockHeaderBytes); nothing of the
// handle changes. kErrNone, kErrDamagedBlock (a block number that is 0 or beyond the
// block count, or a block header that does not agree), kErrBlockRead (short read).
int16_t read_block_head(const TableHandle* table, uint16_t block, uint8_t* head);

// Writes the block buffer back when it is marked changed, then clears the mark. The
// journal first takes the block's original bytes when the file held them at open (see
// save.h). kErrNone, the journal's kErrFileOpen, kErrBlockRead or kErrBlockWrite, or
// kErrBlockWrite (the block's own write). A failure keeps the mark, so the next flush
// tries again.
int16_t flush_block(TableHandle* table);

// Flushes, then reads block k into the buffer and makes it the current block:
// kErrNone, the flush's error (nothing else changes), kErrDamagedBlock for a block number
// that is 0 or beyond the block count (nothing else changes), kErrBlockRead (short
// read) or kErrDamagedBlock (a block header that does not agree with the table's). After
// the last two the buffer holds no usable block: the position is lost (no block held, no
// record current).
int16_t read_block(TableHandle* table, uint16_t block);

// No block held and no record current.
void lose_position(TableHandle* table);

// The first byte of the current record; only while a record is current.
inline uint8_t* record_address(TableHandle* table) {
  return table->block + kBlockHeaderBytes + table->record_offset;
}

// True when the handle carries the magic.
inline bool is_open(const TableHandle* table) {
  return table != nullptr && table->magic == kHandleMagic;
}

#endif  // KRONDAL_TABLE_BLOCKS_H_
