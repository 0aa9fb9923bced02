// The table handle: the engine's record of an open table, and what it says about the
// table's header.
//
// Invariant while the handle is open: record_number is not 0 exactly when a block is held
// (current_block is not 0) and record_offset is the offset of a record inside it, between
// 0 and the block's last record offset. An operation that fails while reading a block
// leaves no block held and no record current (see "position lost" in table.h).
#ifndef KRONDAL_TABLE_HANDLE_H_
#define KRONDAL_TABLE_HANDLE_H_

#include <cstdint>

#include "table/file_format.h"
#include "table/table_name.h"

constexpr uint16_t kHandleMagic = 0x4254;
// The file number of a handle whose file is closed.
constexpr int16_t kNoFile = -1;

// Change flags.
constexpr uint8_t kBlockChanged = 1;   // the block buffer holds bytes the file does not
constexpr uint8_t kHeaderChanged = 4;  // the header holds counts the file does not

struct TableHandle {
  uint16_t magic;                   // kHandleMagic while open
  int16_t file_number;              // the open file, kNoFile once it is closed
  uint8_t* header;                  // the whole header, laid out as in the file
  uint16_t current_block;           // the block in the buffer, 0 for none
  uint16_t block_data_size;         // block size - 6
  uint8_t* block;                   // one block, block size bytes
  int16_t record_offset;            // the current record within the data area
  int32_t record_number;            // 1-based; 0 for no current record
  uint8_t change_flags;             // kBlockChanged | kHeaderChanged
  char table_name[kBaseNameBytes];  // the base name in capitals
};

// ---- What the header says ----
inline int record_size(const TableHandle* t) { return get_u16(t->header + kHdrRecordSize); }
inline int header_size(const TableHandle* t) { return get_u16(t->header + kHdrHeaderSize); }
inline int field_count(const TableHandle* t) { return get_u16(t->header + kHdrFieldCount); }
inline int32_t record_count(const TableHandle* t) { return get_i32(t->header + kHdrRecordCount); }
inline int block_bytes(const TableHandle* t) { return t->block_data_size + kBlockHeaderBytes; }

// ---- What the block in the buffer says ----
inline uint16_t block_next(const TableHandle* t) { return get_u16(t->block + kBlkNext); }
inline uint16_t block_prev(const TableHandle* t) { return get_u16(t->block + kBlkPrev); }
inline int block_last_offset(const TableHandle* t) {
  return get_u16(t->block + kBlkLastRecordOffset);
}

#endif  // KRONDAL_TABLE_HANDLE_H_
