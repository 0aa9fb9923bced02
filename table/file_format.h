// The layout of a table file, shared by everything that reads or writes one.
//
// A table file is the header (header size bytes from offset 0) followed directly by the
// data blocks; block k (from 1) starts at header size + (k - 1) x block size. Nothing lies
// between the header and block 1, and the header size is whatever the word at 0x02 says.
// Every number in the header and in the block headers is little-endian.
//
// Header, fixed part (88 bytes). Bytes not listed are written as 0 and never interpreted.
//
//   OFFSET  SIZE  MEANING
//   0x00    2     record size in bytes: the sum of the field sizes
//   0x02    2     header size in bytes
//   0x04    1     file type (2); not checked on reading
//   0x05    1     block size in units of 1024 bytes, 1 to 31
//   0x06    4     record count (signed)
//   0x0A    2     blocks in use; only ever increased
//   0x0C    2     block count: the number of the highest block in the file
//   0x0E    2     first block of the chain, 0 for none
//   0x10    2     last block of the chain, 0 for none
//   0x12    2     the open file number of the last writer; replaced by the reader's own
//   0x14    1     flag byte (1)
//   0x21    2     field count n, 1 to 255
//   0x25    4     encryption field: the word at 0x25 must be 0 (0x27 and 0x28 are ignored)
//   0x2A    1     flag byte (1)
//   0x2D    1     change counter
//   0x2E    1     second change counter (the same value)
//   0x30    4     reference slot of the name pointer table
//   0x34    4     reference slot of the descriptor array
//   0x39    1     format version (1)
//   0x3A    2     number of the block added last
//
// Header, variable part:
//
//   OFFSET          SIZE                  MEANING
//   0x58            2n                    field descriptors: type code, then size in bytes
//   0x58 + 2n       4                     name pointer table entry 0: the table name area
//   0x5C + 2n       4n                    name pointer table entries 1 to n: the field names
//   0x5C + 6n       79                    table name area: the table name in capitals, ended
//                                         by a zero byte, the rest zero
//   0x5C + 6n + 79  sum of (length + 1)   the field names in field order, each ended by a
//                                         zero byte, the first letter in capitals
//
// The reference slots hold, in this engine, offsets from the start of the header buffer:
// they are written that way and rebuilt that way after every header read, so nothing
// read from a file is ever followed.
//
// Data block (block size bytes):
//
//   OFFSET  SIZE             MEANING
//   0       2                next block in the chain, 0 for the last
//   2       2                previous block in the chain, 0 for the first
//   4       2                last record offset: (records in the block - 1) x record size
//   6       block size - 6   data area: the records packed from its start, zeros after
//
// The chain: the blocks form one doubly linked list from the first block to the last.
// New blocks are added only at the end of the file and linked after the last block, so a
// file written by this engine has its chain in file order.
#ifndef KRONDAL_TABLE_FILE_FORMAT_H_
#define KRONDAL_TABLE_FILE_FORMAT_H_

#include <cstdint>

// ---- Header, fixed part ----
constexpr int kHdrRecordSize = 0x00;
constexpr int kHdrHeaderSize = 0x02;
constexpr int kHdrFileType = 0x04;
constexpr int kHdrBlockUnits = 0x05;
constexpr int kHdrRecordCount = 0x06;
constexpr int kHdrBlocksInUse = 0x0A;
constexpr int kHdrBlockCount = 0x0C;
constexpr int kHdrFirstBlock = 0x0E;
constexpr int kHdrLastBlock = 0x10;
constexpr int kHdrFileNumber = 0x12;
constexpr int kHdrFlagA = 0x14;
constexpr int kHdrFieldCount = 0x21;
constexpr int kHdrEncryption = 0x25;
constexpr int kHdrFlagB = 0x2A;
constexpr int kHdrChangeCounterA = 0x2D;
constexpr int kHdrChangeCounterB = 0x2E;
constexpr int kHdrNameTableSlot = 0x30;
constexpr int kHdrDescriptorSlot = 0x34;
constexpr int kHdrVersion = 0x39;
constexpr int kHdrLastAddedBlock = 0x3A;
constexpr int kHdrFixedSize = 0x58;

// Values written into the fixed part.
constexpr uint8_t kFileTypeNonKeyed = 2;
constexpr uint8_t kFormatVersion = 1;
constexpr uint8_t kFlagByteValue = 1;
constexpr uint16_t kNoFileNumber = 0xFFFF;  // the file number that emptying a table writes

// ---- Header, variable part ----
constexpr int kDescriptorBytes = 2;
constexpr int kSlotBytes = 4;
constexpr int kTableNameAreaBytes = 79;
// 88 fixed + 4 for entry 0 + 79 for the table name area; each field adds 2 + 4 bytes and
// its name with the zero byte.
constexpr int kHeaderSizeBase = kHdrFixedSize + kSlotBytes + kTableNameAreaBytes;  // 171
constexpr int kHeaderBytesPerField = kDescriptorBytes + kSlotBytes;                // 6

constexpr int descriptor_offset(int field_index) {  // field_index from 0
  return kHdrFixedSize + kDescriptorBytes * field_index;
}
constexpr int name_table_offset(int field_count) {
  return kHdrFixedSize + kDescriptorBytes * field_count;
}
constexpr int name_entry_offset(int field_count, int entry) {  // entry 0: the table name
  return name_table_offset(field_count) + kSlotBytes * entry;
}
constexpr int table_name_area_offset(int field_count) {
  return name_entry_offset(field_count, field_count + 1);
}
constexpr int field_names_offset(int field_count) {
  return table_name_area_offset(field_count) + kTableNameAreaBytes;
}

// ---- Field count and sizes ----
constexpr int kMinFieldCount = 1;
constexpr int kMaxFieldCount = 255;
constexpr int kMaxFieldNameLength = 25;

// ---- Blocks ----
constexpr int kBlockUnitBytes = 1024;
constexpr int kMaxBlockUnits = 31;
constexpr int kBlkNext = 0;
constexpr int kBlkPrev = 2;
constexpr int kBlkLastRecordOffset = 4;
constexpr int kBlockHeaderBytes = 6;
// The largest record that one block of kMaxBlockUnits units holds.
constexpr int kMaxRecordSize = kMaxBlockUnits * kBlockUnitBytes - kBlockHeaderBytes;  // 31738
constexpr uint16_t kMaxBlockNumber = 0xFFFF;

// The smallest number of units that holds the block header and one record.
constexpr int block_units_for(int record_size) {
  return (record_size + kBlockHeaderBytes - 1) / kBlockUnitBytes + 1;
}

// ---- Names ----

// ---- Little-endian numbers ----
inline uint16_t get_u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline void put_u16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline uint32_t get_u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void put_u32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}
inline int32_t get_i32(const uint8_t* p) { return static_cast<int32_t>(get_u32(p)); }
inline void put_i32(uint8_t* p, int32_t v) { put_u32(p, static_cast<uint32_t>(v)); }

// ---- Extent ----
// The length that the header whose fixed part is at `header` and the blocks it counts
// take: header size + block count x block size. A shorter file is damaged; a longer one
// holds bytes another writer added, which the table keeps but never reads.
inline int64_t header_extent(const uint8_t* header) {
  return get_u16(header + kHdrHeaderSize) +
         int64_t{get_u16(header + kHdrBlockCount)} * header[kHdrBlockUnits] * kBlockUnitBytes;
}

#endif  // KRONDAL_TABLE_FILE_FORMAT_H_
