// The block buffer of an open table: reading a block in, writing it back, and where the
// current record lies in it.
#ifndef KRONDAL_TABLE_BLOCKS_H_
#define KRONDAL_TABLE_BLOCKS_H_

#include <cstdint>

#include "table/handle.h"

// The file offset of block k (from 1).
int32_t block_position(const TableHandle* table, uint16_t block);

// Writes the block buffer back when it is marked changed, then clears the mark:
// kErrNone, kErrSeekOrigin (positioning) or kErrBlockWrite. A failure keeps the mark,
// so the next flush tries again.
int16_t flush_block(TableHandle* table);

// Flushes, then reads block k into the buffer and makes it the current block:
// kErrNone, the flush's error (nothing else changes), kErrDamagedBlock for a block number
// that is 0 or beyond the block count (nothing else changes), kErrSeekOrigin
// (positioning), kErrBlockRead (short read) or kErrDamagedBlock (a last record offset
// that is not a whole number of records inside the data area, or a chain number beyond
// the block count). After the last two the buffer holds no usable block: the position is
// lost (no block held, no record current).
int16_t read_block(TableHandle* table, uint16_t block);

// No block held and no record current.
void lose_position(TableHandle* table);

// The first byte of the current record; only while a record is current.
uint8_t* record_address(TableHandle* table);

// True when the handle carries the magic.
inline bool is_open(const TableHandle* table) {
  return table != nullptr && table->magic == kHandleMagic;
}

#endif  // KRONDAL_TABLE_BLOCKS_H_
