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
#include "table/journal.h"
#include "table/journal_format.h"
#include "table/table_file.h"
#include "table/table_name.h"

constexpr uint16_t kHandleMagic = 0x4254;
// The file number of a handle whose file is closed.
constexpr int16_t kNoFile = -1;

// Change flags.
constexpr uint8_t kBlockChanged = 1;   // the block buffer holds bytes the file does not
constexpr uint8_t kHeaderChanged = 4;  // the header holds counts the file does not

// Save flags: what the save in progress has done so far.
constexpr uint8_t kHeaderSaved = 1;  // the journal holds the header's original bytes
// tCreate made the file, which no name reaches yet: tClose syncs it and commits it by
// giving it the table's name. Until then it needs no journal.
constexpr uint8_t kFileCreated = 2;
constexpr uint8_t kJournalUnsynced = 4;  // the journal holds bytes not yet synced
constexpr uint8_t kJournalNew = 8;       // the journal's directory entry is not yet synced
constexpr uint8_t kJournalLeft = 16;     // a finished save's journal could not be removed
constexpr uint8_t kReadersLocked = 32;   // the save holds the reader byte's exclusive lock

// A field as the field calls need it (kept in the handle: 4 bytes per possible field).
struct FieldSlot {
  uint16_t descriptor;  // the descriptor word, as in the header
  uint16_t offset;      // the field's first byte in a record
};

struct TableHandle {
  uint16_t magic;            // kHandleMagic while open
  int16_t file_number;       // the open file, kNoFile once it is closed
  uint8_t* header;           // the whole header, laid out as in the file
  uint16_t current_block;    // the block in the buffer, 0 for none
  uint16_t block_data_size;  // block size - 6
  uint8_t* block;            // one block, block size bytes
  int16_t record_offset;     // the current record within the data area
  int32_t record_number;     // 1-based; 0 for no current record
  uint8_t change_flags;      // kBlockChanged | kHeaderChanged
  // The header's field count and, for each field (field 1 at index 0), its descriptor
  // word and its offset in a record, taken once from the header when the handle is made,
  // so that a field call reads one slot instead of the header and adds no field sizes.
  uint16_t fields;
  // The fields a field write may change: all of them, or none on a read-only handle.
  uint16_t writable_fields;
  FieldSlot field_slots[kMaxFieldCount];
  char table_name[kBaseNameBytes];  // the base name in capitals

  // The save in progress: the journal, and which original bytes it holds already. The
  // blocks saved_low to saved_high (0 and 0 for none) are one run of blocks whose
  // originals are in it; a block outside the run may be copied a second time, which
  // rolling back allows for.
  uint8_t save_flags;
  uint16_t saved_low;
  uint16_t saved_high;
  int64_t original_length;  // the file's length when the table was opened or created
  JournalWriter journal;
  // tExists and tOpenRead: the journal that rolling back will put back; reads see the
  // table as it will be then. Null otherwise.
  const JournalView* view;
  // A handle of tOpenRead: it writes nothing. Its journal view, if any, is own_view.
  bool read_only;
  JournalView own_view;
  // The real paths of the table's file and its journal.
  TableFiles files;
  // tCreate over an existing file: that file, open and locked until the commit replaces
  // it; kNoFile otherwise.
  int16_t old_file;
  // tCreate where the system makes no nameless files: the temporary file's name, which
  // the commit renames; "" otherwise.
  char temporary[kFilePathBytes];
};

// ---- What the header says ----
inline int record_size(const TableHandle* t) { return get_u16(t->header + kHdrRecordSize); }
inline int header_size(const TableHandle* t) { return get_u16(t->header + kHdrHeaderSize); }
inline int field_count(const TableHandle* t) { return get_u16(t->header + kHdrFieldCount); }
inline int32_t record_count(const TableHandle* t) { return get_i32(t->header + kHdrRecordCount); }
inline int block_bytes(const TableHandle* t) { return t->block_data_size + kBlockHeaderBytes; }
inline uint16_t block_count(const TableHandle* t) { return get_u16(t->header + kHdrBlockCount); }
// The file offset of block k (from 1).
inline int32_t block_position(const TableHandle* t, uint16_t block) {
  return header_size(t) + (static_cast<int32_t>(block) - 1) * block_bytes(t);
}
// The length the header and its blocks take: a shorter file is damaged.
inline int64_t table_extent(const TableHandle* t) { return header_extent(t->header); }

// ---- What the block in the buffer says ----
inline uint16_t block_next(const TableHandle* t) { return get_u16(t->block + kBlkNext); }
inline uint16_t block_prev(const TableHandle* t) { return get_u16(t->block + kBlkPrev); }
inline int block_last_offset(const TableHandle* t) {
  return get_u16(t->block + kBlkLastRecordOffset);
}

#endif  // KRONDAL_TABLE_HANDLE_H_
