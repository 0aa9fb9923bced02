#include "table/positioning.h"

#include <cstring>

#include "table/blocks.h"
#include "table/errors.h"
#include "table/table.h"

namespace {

enum Origin : int16_t { kFromFirst = 0, kFromCurrent = 1, kFromLast = 2 };

// One record on. The record number and offset change only once the record is reached,
// so a failure leaves the current record a real one (or, after a failed read, none).
int16_t step_forward(TableHandle* t) {
  const int next_offset = t->record_offset + record_size(t);
  if (next_offset > block_last_offset(t)) {
    if (block_next(t) == 0) return kErrAfterEnd;
    if (const int16_t error = read_block(t, block_next(t)); error != kErrNone) return error;
    t->record_offset = 0;
  } else {
    t->record_offset = static_cast<int16_t>(next_offset);
  }
  ++t->record_number;
  return kErrNone;
}

int16_t step_back(TableHandle* t) {
  const int prev_offset = t->record_offset - record_size(t);
  if (prev_offset < 0) {
    if (block_prev(t) == 0) return kErrBeforeBegin;
    if (const int16_t error = read_block(t, block_prev(t)); error != kErrNone) return error;
    t->record_offset = static_cast<int16_t>(block_last_offset(t));
  } else {
    t->record_offset = static_cast<int16_t>(prev_offset);
  }
  --t->record_number;
  return kErrNone;
}

int16_t steps(TableHandle* t, int64_t count, int16_t (*step)(TableHandle*)) {
  for (int64_t i = 0; i < count; ++i) {
    if (const int16_t error = step(t); error != kErrNone) return error;
  }
  return kErrNone;
}

// Reads `block` and makes its first (or last) record current as record `number`.
int16_t start_at(TableHandle* t, uint16_t block, int32_t number, bool at_last_record) {
  if (const int16_t error = read_block(t, block); error != kErrNone) return error;
  t->record_number = number;
  t->record_offset = static_cast<int16_t>(at_last_record ? block_last_offset(t) : 0);
  return kErrNone;
}

// The table has records, but a failed block read left none current.
bool lost(const TableHandle* t) { return t->record_number == 0 && record_count(t) > 0; }

// A handle whose tClose failed at closing the file has released its block buffer: it
// keeps the magic so that tClose can be called again, but nothing may move it.
bool movable(const TableHandle* t) { return is_open(t) && t->block != nullptr; }

}  // namespace

int16_t move_to(TableHandle* t, int32_t offset, int16_t origin) {
  const int64_t count = record_count(t);
  const int64_t wide = offset;
  switch (origin) {
    case kFromFirst:
      if (wide < 0) return kErrBeforeBegin;
      if (wide >= count) return kErrAfterEnd;
      if (const int16_t e = start_at(t, get_u16(t->header + kHdrFirstBlock), 1, false)) return e;
      return steps(t, wide, step_forward);
    case kFromCurrent: {
      const int64_t target = t->record_number + wide;
      if (wide >= 0) {
        if (target > count) return kErrAfterEnd;
        return steps(t, wide, step_forward);
      }
      if (target <= 0) return kErrBeforeBegin;
      return steps(t, -wide, step_back);
    }
    case kFromLast:
      if (wide > 0) return kErrAfterEnd;
      if (-wide >= count) return kErrBeforeBegin;
      if (const int16_t e =
              start_at(t, get_u16(t->header + kHdrLastBlock), static_cast<int32_t>(count), true)) {
        return e;
      }
      return steps(t, -wide, step_back);
    default:
      return kErrSeekOrigin;
  }
}

int32_t tSeek(TableHandle* table, int32_t offset, int16_t origin) {
  if (!movable(table)) {
    set_error(kErrBadHandle);
    return -1;
  }
  // Without a current record only a table whose position was lost may start again from
  // its first or last record.
  if (table->record_number == 0 && (!lost(table) || origin == kFromCurrent)) {
    set_error(kErrEmptyTable);
    return -1;
  }
  if (set_error(move_to(table, offset, origin)) != kErrNone) return -1;
  return table->record_number;
}

int32_t tNext(TableHandle* table) { return tSeek(table, 1, kFromCurrent); }

int32_t tPrev(TableHandle* table) { return tSeek(table, -1, kFromCurrent); }

namespace {

// Links a new, blank block after the last one and makes its start the current offset.
// The counts change only once the last block has reached the file with its new link.
int16_t add_block(TableHandle* t) {
  uint8_t* h = t->header;
  const uint16_t blocks = get_u16(h + kHdrBlockCount);
  if (blocks == kMaxBlockNumber) return kErrTableFull;
  const uint16_t last = get_u16(h + kHdrLastBlock);
  const uint16_t added = static_cast<uint16_t>(blocks + 1);
  const bool has_records = record_count(t) > 0;
  if (has_records) {
    const uint16_t old_next = block_next(t);
    put_u16(t->block + kBlkNext, added);
    t->change_flags |= kBlockChanged;
    if (const int16_t error = flush_block(t); error != kErrNone) {
      // The link goes again; the block stays marked changed, as the file's copy may now
      // hold part of the failed write, so the next flush puts the old link back.
      put_u16(t->block + kBlkNext, old_next);
      return error;
    }
  }
  t->change_flags |= kHeaderChanged;
  put_u16(h + kHdrBlockCount, added);
  put_u16(h + kHdrLastBlock, added);
  put_u16(h + kHdrLastAddedBlock, added);
  put_u16(h + kHdrBlocksInUse, static_cast<uint16_t>(get_u16(h + kHdrBlocksInUse) + 1));
  if (!has_records) put_u16(h + kHdrFirstBlock, added);

  std::memset(t->block, 0, static_cast<size_t>(block_bytes(t)));
  put_u16(t->block + kBlkPrev, last);
  t->current_block = added;
  t->change_flags |= kBlockChanged;
  t->record_offset = 0;
  return kErrNone;
}

int16_t append(TableHandle* t) {
  const int rec_size = record_size(t);
  const bool has_records = record_count(t) > 0;
  if (has_records) {
    if (const int16_t error = move_to(t, 0, kFromLast); error != kErrNone) return error;
  }
  const int last = block_last_offset(t);
  if (has_records && last + 2 * rec_size <= t->block_data_size) {
    put_u16(t->block + kBlkLastRecordOffset, static_cast<uint16_t>(last + rec_size));
    std::memset(t->block + kBlockHeaderBytes + last + rec_size, 0, static_cast<size_t>(rec_size));
    t->change_flags |= kBlockChanged;
    t->record_offset = static_cast<int16_t>(t->record_offset + rec_size);
  } else if (const int16_t error = add_block(t); error != kErrNone) {
    return error;
  }
  const int32_t count = record_count(t) + 1;
  put_i32(t->header + kHdrRecordCount, count);
  t->record_number = count;
  t->change_flags |= kHeaderChanged;
  return kErrNone;
}

}  // namespace

int32_t tAppend(TableHandle* table) {
  if (!movable(table)) {
    set_error(kErrBadHandle);
    return -1;
  }
  if (set_error(append(table)) != kErrNone) return -1;
  return table->record_number;
}

int32_t tRecNo(TableHandle* table) { return table->record_number; }

int32_t tRecCount(TableHandle* table) { return record_count(table); }
