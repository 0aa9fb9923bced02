#include "table/blocks.h"

#include "table/errors.h"
#include "table/file_io.h"

namespace {

// A block just read must agree with the header before anything uses it.
bool block_consistent(const TableHandle* t) {
  const int rec_size = record_size(t);
  const int last = block_last_offset(t);
  const int blocks = get_u16(t->header + kHdrBlockCount);
  if (last % rec_size != 0 || last + rec_size > t->block_data_size) return false;
  return block_next(t) <= blocks && block_prev(t) <= blocks;
}

}  // namespace

int32_t block_position(const TableHandle* t, uint16_t block) {
  return header_size(t) + (static_cast<int32_t>(block) - 1) * block_bytes(t);
}

int16_t flush_block(TableHandle* t) {
  if ((t->change_flags & kBlockChanged) == 0 || t->current_block == 0) return kErrNone;
  const FileIo& io = file_io();
  const int32_t position = block_position(t, t->current_block);
  if (io.write_at(t->file_number, t->block, block_bytes(t), position) != block_bytes(t)) {
    return kErrBlockWrite;
  }
  t->change_flags &= static_cast<uint8_t>(~kBlockChanged);
  return kErrNone;
}

int16_t read_block(TableHandle* t, uint16_t block) {
  if (const int16_t error = flush_block(t); error != kErrNone) return error;
  if (block == 0 || block > get_u16(t->header + kHdrBlockCount)) return kErrDamagedBlock;
  const FileIo& io = file_io();
  const int32_t position = block_position(t, block);
  if (io.read_at(t->file_number, t->block, block_bytes(t), position) != block_bytes(t)) {
    lose_position(t);
    return kErrBlockRead;
  }
  if (!block_consistent(t)) {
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

uint8_t* record_address(TableHandle* t) { return t->block + kBlockHeaderBytes + t->record_offset; }
