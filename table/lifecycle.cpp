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
  t->writable_fields = t->fields;
  t->journal = idle_journal();
  t->own_view.file = kNoJournal;
  std::strcpy(t->file_name, file_name);  // a checked name: it fits
  *result = t;
  return kErrNone;
}

void release_handle(TableHandle* t) {
  const FileIo& io = file_io();
  t->magic = 0;
  journal_close(&t->journal);
  close_journal(&t->own_view);
  io.release(t->block);
  io.release(t->header);
  io.release(t);
}

// The name checks of tOpen and tCreate: the base name in capitals and the file name.
int16_t check_name(const char* name, char* base, char* file_name) {
  return table_file_of(name, base, file_name);
}

// What tOpen asks of a file before it reads it: a regular file with a write permission
// bit (one without counts as marked read-only, whoever runs the program). Its length
// (through `view`: once rolled back) goes into *length.
int16_t check_file(int file, const char* file_name, bool writing, const JournalView* view,
                   int64_t* length) {
  FileFacts facts{};
  if (file_io().facts(file, &facts) != 0) return os_failure(kErrFileOpen, file_name);
  if (!facts.regular || (writing && !facts.writable)) {
    return content_failure(kErrFileOpen, file_name);
  }
  *length = view != nullptr ? rolled_back_length(view) : facts.size;
  return kErrNone;
}

// The table file of `name`, open for reading and writing, or for reading only.
int open_file(const char* file_name, bool writing) {
  const FileIo& io = file_io();
  if (writing) return io.open_existing(file_name);
  const int file = io.open_reading(file_name);
  return file == kFileMissing ? -1 : file;  // errno stays ENOENT
}

// tOpen (`writing`) or tOpenRead after any journal has been dealt with; `view` as in
// read_header.
int16_t open_table(const char* name, bool writing, const JournalView* view, TableHandle** result) {
  char base[kBaseNameBytes];
  char file_name[kTableFileNameBytes];
  if (const int16_t error = check_name(name, base, file_name); error != kErrNone) return error;
  const FileIo& io = file_io();
  const int file = open_file(file_name, writing);
  if (file < 0) return os_failure(kErrFileOpen, file_name);
  int64_t length = 0;
  uint8_t* header = nullptr;
  int16_t error = check_file(file, file_name, writing, view, &length);
  if (error == kErrNone) error = failure_about(read_header(file, view, &header), file_name);
  TableHandle* t = nullptr;
  if (error == kErrNone) {
    error = make_handle(header, file, base, file_name, &t);
    if (error != kErrNone) io.release(header);
  }
  if (error == kErrNone && length < table_extent(t)) {
    release_handle(t);
    // The header claims blocks the file does not hold.
    error = content_failure(kErrDamagedHeader, file_name);
  }
  if (error != kErrNone) {
    io.close(file);
    return error;
  }
  t->original_length = length;
  t->view = view;
  if (!writing) {
    t->read_only = true;
    t->writable_fields = 0;
  }
  if (record_count(t) != 0) {
    if (const int16_t move_error = move_to(t, 0, 0); move_error != kErrNone) {
      release_handle(t);
      io.close(file);
      // What made record 1 unreachable stays noted: a failed read is no damage.
      return failure_renumbered(move_error, kErrUnlink, file_name);
    }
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
    return os_failure(kErrFileOpen, file_name);
  }
  put_u16(header + kHdrFileNumber, static_cast<uint16_t>(file));
  int16_t error = failure_about(write_header(file, header), file_name);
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
    if (closed != 0) return os_failure(kErrClose, t->file_name);
  }
  release_handle(t);
  return kErrNone;
}

// tOpen followed by tClose, releasing everything also when closing fails; `view` as in
// read_header.
int16_t open_and_close(const char* name, const JournalView* view) {
  TableHandle* t = nullptr;
  if (const int16_t error = open_table(name, true, view, &t); error != kErrNone) return error;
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

// tOpenRead: the journal, if one is complete, is read through and never put back.
int16_t open_reading_only(const char* name, TableHandle** result) {
  char base[kBaseNameBytes];
  char file_name[kTableFileNameBytes];
  if (const int16_t error = check_name(name, base, file_name); error != kErrNone) return error;
  char journal[kJournalNameBytes];
  journal_name(file_name, journal, sizeof journal);
  JournalView view{};
  bool incomplete = false;
  if (const int16_t error = open_journal(journal, &view, &incomplete); error != kErrNone) {
    return failure_about(error, journal);
  }
  TableHandle* t = nullptr;
  if (const int16_t error = open_table(name, false, view.file != kNoJournal ? &view : nullptr, &t);
      error != kErrNone) {
    close_journal(&view);
    return error;
  }
  // The handle keeps the view open until tClose.
  t->own_view = view;
  t->view = view.file != kNoJournal ? &t->own_view : nullptr;
  *result = t;
  return kErrNone;
}

int16_t delete_table(const char* name) {
  if (const int16_t error = recover_named(name); error != kErrNone) return error;
  if (const int16_t error = open_and_close(name, nullptr); error != kErrNone) return error;
  char file_name[kTableFileNameBytes];
  table_file_name(name, file_name);
  return file_io().remove(file_name) == 0 ? kErrNone : os_failure(kErrUnlink, file_name);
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
  if (file < 0) return os_failure(kErrNoTable, file_name);
  FileFacts facts{};
  int16_t error = kErrNone;
  if (io.facts(file, &facts) != 0) {
    error = os_failure(kErrNoTable, file_name);
  } else if (!facts.regular || !facts.writable) {
    error = content_failure(kErrNoTable, file_name);
  } else {
    error = failure_about(read_header(file, nullptr, header), file_name);
  }
  if (error == kErrNone) {
    error = journal_start(writer, journal, facts.size);
    if (error == kErrNone) {
      error = journal_copy(writer, file, 0, facts.size);
      failure_about(error, error == kErrBlockRead ? file_name : journal);
    }
    if (error == kErrNone) error = journal_sync(writer, journal, true);
    if (error != kErrNone) {
      journal_close(writer);
      io.release(*header);
    }
  }
  const bool closed = io.close(file) == 0;
  if (error == kErrNone && !closed) {
    error = os_failure(kErrClose, file_name);
    journal_close(writer);
    io.release(*header);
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
  int16_t error = file < 0 ? os_failure(kErrFileOpen, file_name)
                           : failure_about(write_header(file, header), file_name);
  if (error == kErrNone && io.sync(file) != 0) error = os_failure(kErrHeaderWrite, file_name);
  if (file >= 0 && io.close(file) != 0 && error == kErrNone) {
    error = os_failure(kErrClose, file_name);
  }
  io.release(header);
  if (error == kErrNone) {
    error = failure_about(journal_commit(&writer, journal), journal);
  } else {
    journal_close(&writer);
  }
  return error;
}

}  // namespace

TableHandle* tOpen(const char* name) {
  TableHandle* t = nullptr;
  int16_t error = recover_named(name);
  if (error == kErrNone) error = open_table(name, true, nullptr, &t);
  return set_error(error) == kErrNone ? t : nullptr;
}

TableHandle* tOpenRead(const char* name) {
  TableHandle* t = nullptr;
  set_error(open_reading_only(name, &t));
  return t;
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
