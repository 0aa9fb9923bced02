// Whole tables: testing, opening, creating, closing, deleting and emptying.
#include <sys/time.h>

#include <cstring>
#include <ctime>
#include <initializer_list>

#include "table/blocks.h"
#include "table/errors.h"
#include "table/field_types.h"
#include "table/file_io.h"
#include "table/handle.h"
#include "table/header.h"
#include "table/journal.h"
#include "table/journal_format.h"
#include "table/positioning.h"
#include "table/save.h"
#include "table/table.h"
#include "table/table_name.h"

namespace {

constexpr long kMicrosecondsPerHundredth = 10000;

uint8_t counter_from_clock() {
  timeval now{};
  gettimeofday(&now, nullptr);
  const time_t seconds = now.tv_sec;
  tm local{};
  localtime_r(&seconds, &local);
  return change_counter(local.tm_min, local.tm_sec,
                        static_cast<int>(now.tv_usec / kMicrosecondsPerHundredth));
}

// Makes the handle of an open file and its header; no record is current yet. On failure
// nothing of the handle is left (the header and the file are the caller's).
int16_t make_handle(uint8_t* header, int file, const char* base, const char* file_name,
                    TableHandle** result) {
  const FileIo& io = file_io();
  auto* t = static_cast<TableHandle*>(io.allocate(sizeof(TableHandle)));
  if (t == nullptr) return kErrNoMemory;
  const int bytes = header[kHdrBlockUnits] * kBlockUnitBytes;
  t->block = static_cast<uint8_t*>(io.allocate(static_cast<size_t>(bytes)));
  if (t->block == nullptr) {
    io.release(t);
    return kErrNoMemory;
  }
  t->magic = kHandleMagic;
  t->file_number = static_cast<int16_t>(file);
  t->header = header;
  for (int i = 0; i < kBaseNameBytes; ++i) t->table_name[i] = base[i];
  t->block_data_size = static_cast<uint16_t>(bytes - kBlockHeaderBytes);
  // A checked header: its field sizes add up to the record size, which fits a block.
  t->fields = get_u16(header + kHdrFieldCount);
  for (int i = 0, offset = 0; i < t->fields; ++i) {
    const uint16_t descriptor = get_u16(header + descriptor_offset(i));
    t->field_slots[i] = FieldSlot{descriptor, static_cast<uint16_t>(offset)};
    offset += descriptor_size(descriptor);
  }
  t->journal = idle_journal();
  std::strcpy(t->file_name, file_name);  // a checked name: it fits
  *result = t;
  return kErrNone;
}

void release_handle(TableHandle* t) {
  const FileIo& io = file_io();
  t->magic = 0;
  journal_close(&t->journal);
  io.release(t->block);
  io.release(t->header);
  io.release(t);
}

// The name checks of tOpen and tCreate: the base name in capitals and the file name.
int16_t check_name(const char* name, char* base, char* file_name) {
  if (check_table_name(name, base) != kErrNone) return kErrTableName;
  static_assert(kTableFileNameBytes <= kMaxFileNameBytes);
  if (std::strlen(name) + sizeof(kTableFileSuffix) > kTableFileNameBytes) return kErrTableName;
  table_file_name(name, file_name);
  return kErrNone;
}

// What tOpen asks of a file before it reads it: a regular file with a write permission
// bit (one without counts as marked read-only, whoever runs the program). Its length
// (through `view`: once rolled back) goes into *length.
int16_t check_file(int file, const JournalView* view, int64_t* length) {
  FileFacts facts{};
  if (file_io().facts(file, &facts) != 0 || !facts.regular || !facts.writable) {
    return kErrFileOpen;
  }
  *length = view != nullptr ? rolled_back_length(view) : facts.size;
  return kErrNone;
}

// tOpen after any journal has been dealt with; `view` as in read_header.
int16_t open_table(const char* name, const JournalView* view, TableHandle** result) {
  char base[kBaseNameBytes];
  char file_name[kTableFileNameBytes];
  if (const int16_t error = check_name(name, base, file_name); error != kErrNone) return error;
  const FileIo& io = file_io();
  const int file = io.open_existing(file_name);
  if (file < 0) return kErrFileOpen;
  int64_t length = 0;
  uint8_t* header = nullptr;
  int16_t error = check_file(file, view, &length);
  if (error == kErrNone) error = read_header(file, view, &header);
  TableHandle* t = nullptr;
  if (error == kErrNone) {
    error = make_handle(header, file, base, file_name, &t);
    if (error != kErrNone) io.release(header);
  }
  if (error == kErrNone && length < table_extent(t)) {
    release_handle(t);
    error = kErrDamagedHeader;  // the header claims blocks the file does not hold
  }
  if (error != kErrNone) {
    io.close(file);
    return error;
  }
  t->original_length = length;
  t->view = view;
  if (record_count(t) != 0 && move_to(t, 0, 0) != kErrNone) {
    release_handle(t);
    io.close(file);
    return kErrUnlink;
  }
  *result = t;
  return kErrNone;
}

// Rolls back the journal of the table `name` (a name that passes the name rules).
int16_t recover_named(const char* name) {
  char base[kBaseNameBytes];
  char file_name[kTableFileNameBytes];
  if (const int16_t error = check_name(name, base, file_name); error != kErrNone) return error;
  return recover_table(file_name);
}

int16_t create_table(const char* name, int16_t count, const char* const* names,
                     const char* const* types, int16_t index_count, TableHandle** result) {
  char base[kBaseNameBytes];
  char file_name[kTableFileNameBytes];
  if (const int16_t error = check_name(name, base, file_name); error != kErrNone) return error;
  if (index_count != 0) return kErrIndexFields;
  if (count < kMinFieldCount || count > kMaxFieldCount) return kErrFieldCount;
  // A missing list fails where its first entry would be checked.
  uint16_t descriptors[kMaxFieldCount];
  for (int i = 0; i < count; ++i) {
    if (types == nullptr || tParseType(types[i], &descriptors[i]) == 0) return kErrFieldType;
    if (names == nullptr || !valid_field_name(names[i])) return kErrFieldName;
  }
  if (sum_of_field_sizes(count, descriptors) > kMaxRecordSize) return kErrRecordTooLarge;
  // A save of the table that stopped half way is put back first: its journal must not
  // outlive the file it belongs to and be put back over the new table.
  if (const int16_t error = recover_table(file_name); error != kErrNone) return error;

  uint8_t* header = nullptr;
  if (const int16_t error =
          build_header(name, count, names, descriptors, counter_from_clock(), &header);
      error != kErrNone) {
    return error;
  }
  const FileIo& io = file_io();
  const int file = io.create(file_name);
  if (file < 0) {
    io.release(header);
    return kErrFileOpen;
  }
  put_u16(header + kHdrFileNumber, static_cast<uint16_t>(file));
  int16_t error = write_header(file, header);
  TableHandle* t = nullptr;
  if (error == kErrNone) error = make_handle(header, file, base, file_name, &t);
  if (error != kErrNone) {
    io.release(header);
    io.close(file);
    return error;
  }
  t->original_length = header_size(t);
  t->save_flags = kFileCreated;
  *result = t;
  return kErrNone;
}

int16_t close_table(TableHandle* t) {
  if (!is_open(t)) return kErrBadHandle;
  // The originals of the block and the header go into the journal together, with one sync.
  const bool header = (t->change_flags & kHeaderChanged) != 0;
  const uint16_t block = (t->change_flags & kBlockChanged) != 0 ? t->current_block : 0;
  if (header || block != 0) {
    if (const int16_t error = protect_writes(t, header, block); error != kErrNone) return error;
  }
  if (const int16_t error = flush_block(t); error != kErrNone) return error;
  if (header) {
    if (const int16_t error = write_header(t->file_number, t->header); error != kErrNone) {
      return error;
    }
    t->change_flags &= static_cast<uint8_t>(~kHeaderChanged);
  }
  if (t->file_number != kNoFile) {
    if (const int16_t error = finish_save(t); error != kErrNone) return error;
  }
  const FileIo& io = file_io();
  io.release(t->block);
  t->block = nullptr;
  lose_position(t);
  if (t->file_number != kNoFile) {
    const int closed = io.close(t->file_number);
    // The system frees the file number even when closing reports an error, and it may soon
    // belong to another file: a tClose called again must not close it a second time.
    t->file_number = kNoFile;
    if (closed != 0) return kErrClose;
  }
  release_handle(t);
  return kErrNone;
}

// tOpen followed by tClose, releasing everything also when closing fails; `view` as in
// read_header.
int16_t open_and_close(const char* name, const JournalView* view) {
  TableHandle* t = nullptr;
  if (const int16_t error = open_table(name, view, &t); error != kErrNone) return error;
  const int16_t error = close_table(t);
  if (error == kErrClose) close_table(t);  // the second call only releases the handle
  return error;
}

int16_t exists_table(const char* name) {
  char base[kBaseNameBytes];
  char file_name[kTableFileNameBytes];
  if (const int16_t error = check_name(name, base, file_name); error != kErrNone) return error;
  char journal[kJournalNameBytes];
  journal_name(file_name, journal, sizeof journal);
  JournalView view{};
  bool incomplete = false;
  if (const int16_t error = open_journal(journal, &view, &incomplete); error != kErrNone) {
    return error;
  }
  const int16_t error = open_and_close(name, view.file != kNoJournal ? &view : nullptr);
  close_journal(&view);
  return error;
}

int16_t delete_table(const char* name) {
  if (const int16_t error = recover_named(name); error != kErrNone) return error;
  if (const int16_t error = open_and_close(name, nullptr); error != kErrNone) return error;
  char file_name[kTableFileNameBytes];
  table_file_name(name, file_name);
  return file_io().remove(file_name) == 0 ? kErrNone : kErrUnlink;
}

// tEmpty's header: no records and no blocks, the file number of an emptied table.
void clear_counts(uint8_t* header) {
  for (int offset :
       {kHdrBlocksInUse, kHdrBlockCount, kHdrFirstBlock, kHdrLastBlock, kHdrLastAddedBlock}) {
    put_u16(header + offset, 0);
  }
  put_i32(header + kHdrRecordCount, 0);
  put_u16(header + kHdrFileNumber, kNoFileNumber);
}

// Reads the header of the table file `file_name` and copies the whole file into a new
// journal, synced, since cutting the file overwrites all of it. The file is closed again.
int16_t read_and_save(const char* file_name, const char* journal, JournalWriter* writer,
                      uint8_t** header) {
  const FileIo& io = file_io();
  const int file = io.open_existing(file_name);
  if (file < 0) return kErrNoTable;
  FileFacts facts{};
  int16_t error = io.facts(file, &facts) != 0 || !facts.regular || !facts.writable
                      ? kErrNoTable
                      : read_header(file, nullptr, header);
  if (error == kErrNone) {
    error = journal_start(writer, journal, facts.size);
    if (error == kErrNone) error = journal_copy(writer, file, 0, facts.size);
    if (error == kErrNone) error = journal_sync(writer, journal, true);
    if (error != kErrNone) {
      journal_close(writer);
      io.release(*header);
    }
  }
  const bool closed = io.close(file) == 0;
  if (error == kErrNone && !closed) {
    journal_close(writer);
    io.release(*header);
    error = kErrClose;
  }
  return error;
}

int16_t empty_table(const char* name) {
  char file_name[kMaxFileNameBytes];
  char journal[kMaxFileNameBytes + sizeof(kJournalSuffix)];
  if (name == nullptr || !table_file_name(name, file_name) ||
      !journal_name(file_name, journal, sizeof journal)) {
    return kErrNoTable;
  }
  if (const int16_t error = recover_table(file_name); error != kErrNone) return error;
  JournalWriter writer = idle_journal();
  uint8_t* header = nullptr;
  if (const int16_t error = read_and_save(file_name, journal, &writer, &header);
      error != kErrNone) {
    return error;
  }
  clear_counts(header);
  // From here on a failure leaves the journal: the next open puts the table back.
  const FileIo& io = file_io();
  const int file = io.create(file_name);
  int16_t error = file < 0 ? kErrFileOpen : write_header(file, header);
  if (error == kErrNone && io.sync(file) != 0) error = kErrHeaderWrite;
  if (file >= 0 && io.close(file) != 0 && error == kErrNone) error = kErrClose;
  io.release(header);
  if (error == kErrNone) {
    error = journal_commit(&writer, journal);
  } else {
    journal_close(&writer);
  }
  return error;
}

}  // namespace

TableHandle* tOpen(const char* name) {
  TableHandle* t = nullptr;
  int16_t error = recover_named(name);
  if (error == kErrNone) error = open_table(name, nullptr, &t);
  return set_error(error) == kErrNone ? t : nullptr;
}

TableHandle* tCreate(const char* name, int16_t fieldCount, const char* const* fieldNames,
                     const char* const* typeStrings, int16_t indexFieldCount) {
  TableHandle* t = nullptr;
  const int16_t error =
      create_table(name, fieldCount, fieldNames, typeStrings, indexFieldCount, &t);
  return set_error(error) == kErrNone ? t : nullptr;
}

int16_t tClose(TableHandle* table) { return set_error(close_table(table)); }

int16_t tExists(const char* name) { return set_error(exists_table(name)) == kErrNone ? 1 : 0; }

int16_t tDelete(const char* name) { return set_error(delete_table(name)) == kErrNone ? 1 : 0; }

int16_t tEmpty(const char* name) { return set_error(empty_table(name)) == kErrNone ? 1 : 0; }
