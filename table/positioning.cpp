#include "table/positioning.h"

#include <cstring>

#include "table/blocks.h"
#include "table/errors.h"
#include "table/table.h"

namespace {

enum Origin : int16_t { kFromFirst = 0, kFromCurrent = 1, kFromLast = 2 };

// Where a walk along the chain stands: a block, the number of its first record, how many
// records it holds and its chain numbers.
struct Stop {
  uint16_t block;
  int64_t first;
  int64_t records;
  uint16_t next;
  uint16_t prev;
};

Stop stop_at(const TableHandle* t, uint16_t block, const uint8_t* head, int64_t first) {
  return Stop{block, first, get_u16(head + kBlkLastRecordOffset) / record_size(t) + 1,
              get_u16(head + kBlkNext), get_u16(head + kBlkPrev)};
}

bool holds(const Stop& s, int64_t record) {
  return record >= s.first && record < s.first + s.records;
}

// Makes `record` of the block in the buffer (the block of `s`) current.
void settle(TableHandle* t, const Stop& s, int64_t record) {
  t->record_number = static_cast<int32_t>(record);
  t->record_offset = static_cast<int16_t>((record - s.first) * record_size(t));
}

// The chain ended before the walk reached its record: the walk stops at the last record
// of the block it reached (going forward) or its first (going back), and `error` is the
// outcome, unless reading that block fails.
int16_t stand(TableHandle* t, const Stop& s, bool forward, int16_t error) {
  if (t->current_block != s.block) {
    if (const int16_t read_error = read_block(t, s.block); read_error != kErrNone) {
      return read_error;
    }
  }
  settle(t, s, forward ? s.first + s.records - 1 : s.first);
  return error;
}

// A failure in the middle of a walk: the buffer may hold a block that is not the walk's,
// so no record stays current.
int16_t lost(TableHandle* t, int16_t error) {
  lose_position(t);
  return error;
}

// The first or last block of the chain, read whole when the record is likely inside it
// (it lies within one block's capacity of that end), else only its block header. Its
// previous (first block) or next (last block) number must be 0.
int16_t start_at_end(TableHandle* t, bool at_first, int64_t record, Stop* s) {
  const uint16_t block = get_u16(t->header + (at_first ? kHdrFirstBlock : kHdrLastBlock));
  const int64_t count = record_count(t);
  const int64_t capacity = t->block_data_size / record_size(t);
  const bool near = (at_first ? record - 1 : count - record) < capacity;
  uint8_t head[kBlockHeaderBytes];
  const uint8_t* bytes = head;
  if (near) {
    if (const int16_t error = read_block(t, block); error != kErrNone) return error;
    bytes = t->block;
  } else if (const int16_t error = read_block_head(t, block, head); error != kErrNone) {
    return lost(t, error);
  }
  const int64_t records = get_u16(bytes + kBlkLastRecordOffset) / record_size(t) + 1;
  *s = stop_at(t, block, bytes, at_first ? 1 : count - records + 1);
  if ((at_first ? s->prev : s->next) != 0) return lost(t, kErrDamagedBlock);
  return kErrNone;
}

// Makes `record` current when it lies in the block in the buffer: a record is current
// and the offset it gets lies between 0 and the block's last record offset.
bool move_within_block(TableHandle* t, int64_t record) {
  if (t->record_number == 0) return false;
  const int64_t offset = t->record_offset + (record - t->record_number) * record_size(t);
  if (offset < 0 || offset > block_last_offset(t)) return false;
  t->record_number = static_cast<int32_t>(record);
  t->record_offset = static_cast<int16_t>(offset);
  return true;
}

// Where the walk to `record` starts: the record current now (its block is in the buffer,
// flushed first), unless the first or last block of the chain lies closer.
int16_t start_walk(TableHandle* t, int64_t record, Stop* s) {
  const int64_t count = record_count(t);
  const bool held = t->record_number != 0;
  if (held) {
    *s = stop_at(t, t->current_block, t->block,
                 t->record_number - t->record_offset / record_size(t));
  }
  if (const int16_t error = flush_block(t); error != kErrNone) return error;
  const int64_t from_first = record - 1;
  const int64_t from_last = count - record;
  const int64_t from_held =
      held ? (record > t->record_number ? record - t->record_number : t->record_number - record)
           : count;
  if (held && from_first >= from_held && from_last >= from_held) return kErrNone;
  return start_at_end(t, from_first <= from_last, record, s);
}

// One step of the walk from `s` towards `record` to the next block (`forward`) or the
// previous one, which must link back to the block of `s`. A block that the record is
// likely in (it lies within one block's capacity) is read whole at once; a block the walk
// will likely step over, only its block header.
int16_t step_to_block(TableHandle* t, int64_t record, bool forward, uint16_t block, Stop* s) {
  const int rec_size = record_size(t);
  const int64_t capacity = t->block_data_size / rec_size;
  const int64_t beyond = forward ? record - (s->first + s->records) : s->first - 1 - record;
  uint8_t head[kBlockHeaderBytes];
  const uint8_t* bytes = head;
  if (beyond < capacity) {
    if (const int16_t error = read_block(t, block); error != kErrNone) return error;
    bytes = t->block;
  } else if (const int16_t error = read_block_head(t, block, head); error != kErrNone) {
    return error;
  }
  if (get_u16(bytes + (forward ? kBlkPrev : kBlkNext)) != s->block) return kErrDamagedBlock;
  const int64_t records = get_u16(bytes + kBlkLastRecordOffset) / rec_size + 1;
  *s = stop_at(t, block, bytes, forward ? s->first + s->records : s->first - records);
  return kErrNone;
}

// The walk has reached the block of `s`, which holds `record`: the block in the buffer
// (read whole, it must say what its header said during the walk) and the record current.
int16_t arrive(TableHandle* t, const Stop& s, int64_t record) {
  if (t->current_block != s.block) {
    if (const int16_t error = read_block(t, s.block); error != kErrNone) return error;
    if (stop_at(t, s.block, t->block, s.first).records != s.records) {
      return lost(t, kErrDamagedBlock);
    }
  }
  settle(t, s, record);
  return kErrNone;
}

}  // namespace

int16_t walk_to(TableHandle* t, int64_t record) {
  Stop s{};
  if (const int16_t error = start_walk(t, record, &s); error != kErrNone) return error;
  const int blocks = block_count(t);
  for (int steps = 0; !holds(s, record);) {
    const bool forward = record >= s.first + s.records;
    const uint16_t block = forward ? s.next : s.prev;
    if (block == 0) return stand(t, s, forward, forward ? kErrAfterEnd : kErrBeforeBegin);
    if (++steps > blocks) return lost(t, kErrDamagedBlock);
    if (const int16_t error = step_to_block(t, record, forward, block, &s); error != kErrNone) {
      return lost(t, error);
    }
  }
  return arrive(t, s, record);
}

namespace {

// A handle whose tClose failed at closing the file has released its block buffer: it
// keeps the magic so that tClose can be called again, but nothing may move it.
bool movable(const TableHandle* t) { return is_open(t) && t->block != nullptr; }

// The table has records, but a failed block read left none current.
bool position_lost(const TableHandle* t) { return t->record_number == 0 && record_count(t) > 0; }

}  // namespace

int16_t move_to(TableHandle* t, int32_t offset, int16_t origin) {
  const int64_t count = record_count(t);
  const int64_t wide = offset;
  int64_t target = 0;
  switch (origin) {
    case kFromFirst:
      if (wide < 0) return kErrBeforeBegin;
      if (wide >= count) return kErrAfterEnd;
      target = wide + 1;
      break;
    case kFromCurrent:
      target = t->record_number + wide;
      if (wide >= 0 && target > count) return kErrAfterEnd;
      if (wide < 0 && target <= 0) return kErrBeforeBegin;
      break;
    case kFromLast:
      if (wide > 0) return kErrAfterEnd;
      if (-wide >= count) return kErrBeforeBegin;
      target = count + wide;
      break;
    default:
      return kErrSeekOrigin;
  }
  return move_within_block(t, target) ? kErrNone : walk_to(t, target);
}

int32_t tSeek(TableHandle* table, int32_t offset, int16_t origin) {
  if (!movable(table)) {
    set_error(kErrBadHandle);
    return -1;
  }
  // Without a current record only a table whose position was lost may start again from
  // its first or last record.
  if (table->record_number == 0 && (!position_lost(table) || origin == kFromCurrent)) {
    set_error(kErrEmptyTable);
    return -1;
  }
  if (set_error(move_to(table, offset, origin)) != kErrNone) return -1;
  return table->record_number;
}

namespace {

// tSeek by one record from the current one: a step inside the held block is done here,
// anything else by tSeek.
int32_t step(TableHandle* table, int32_t offset) {
  if (movable(table) && table->record_number != 0) {
    const int next = table->record_offset + offset * record_size(table);
    if (next >= 0 && next <= block_last_offset(table)) {
      table->record_offset = static_cast<int16_t>(next);
      table->record_number += offset;
      set_error(kErrNone);
      return table->record_number;
    }
  }
  return tSeek(table, offset, kFromCurrent);
}

}  // namespace

int32_t tNext(TableHandle* table) { return step(table, 1); }

int32_t tPrev(TableHandle* table) { return step(table, -1); }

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
    // After an append the new record is current already, as the last of its block.
    const bool at_last =
        t->record_number == record_count(t) && t->record_offset == block_last_offset(t);
    if (!at_last) {
      if (const int16_t error = move_to(t, 0, kFromLast); error != kErrNone) return error;
    }
    // The walk may have come along the chain from its first block: the record count's
    // block must be the header's last block, or the new record would go into the chain's
    // middle.
    if (t->current_block != get_u16(t->header + kHdrLastBlock) || block_next(t) != 0) {
      return kErrDamagedBlock;
    }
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
  if (table->read_only) {
    // A handle of tOpenRead has the file open for reading only.
    set_error(content_failure(kErrBlockWrite, table->files.file));
    return -1;
  }
  if (set_error(append(table)) != kErrNone) return -1;
  return table->record_number;
}

int32_t tRecNo(TableHandle* table) { return table->record_number; }

int32_t tRecCount(TableHandle* table) { return record_count(table); }
