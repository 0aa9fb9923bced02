// Whole tables: testing, opening, creating, closing, deleting and emptying.
#include <errno.h>
#include <sys/time.h>

#include <algorithm>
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
#include "table/table_file.h"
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
int16_t make_handle(uint8_t* header, int file, const char* base, const TableFiles& files,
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
  t->files = files;
  t->old_file = kNoFile;
  *result = t;
  return kErrNone;
}

// Releases the handle's memory and its journal; its files are the caller's.
void release_handle(TableHandle* t) {
  const FileIo& io = file_io();
  t->magic = 0;
  journal_close(&t->journal);
  close_journal(&t->own_view);
  io.release(t->block);
  io.release(t->header);
  io.release(t);
}

// What opening asks of a file before it reads it: a regular file with, for `writing`, a
// write permission bit (one without counts as marked read-only, whoever runs the
// program). Its length (through `view`: once rolled back) goes into *length.
int16_t check_file(int file, const char* path, bool writing, const JournalView* view,
                   int64_t* length) {
  FileFacts facts{};
  if (file_io().facts(file, &facts) != 0) return os_failure(kErrFileOpen, path);
  if (!facts.regular || (writing && !facts.writable)) return content_failure(kErrFileOpen, path);
  *length = view != nullptr ? rolled_back_length(view) : facts.size;
  return kErrNone;
}

// Opening on the open and locked `file` of the table `base` (any journal dealt with, or
// read through `view`): the file, its header, the handle, record 1. The file stays the
// caller's on failure.
int16_t open_table(int file, const char* base, const TableFiles& files, bool writing,
                   const JournalView* view, TableHandle** result) {
  const FileIo& io = file_io();
  int64_t length = 0;
  uint8_t* header = nullptr;
  int16_t error = check_file(file, files.file, writing, view, &length);
  if (error == kErrNone) error = failure_about(read_header(file, view, &header), files.file);
  TableHandle* t = nullptr;
  if (error == kErrNone) {
    error = make_handle(header, file, base, files, &t);
    if (error != kErrNone) io.release(header);
  }
  if (error != kErrNone) return error;
  if (length < table_extent(t)) {
    release_handle(t);
    // The header claims blocks the file does not hold.
    return content_failure(kErrDamagedHeader, files.file);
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
      // What made record 1 unreachable stays noted: a failed read is no damage.
      return failure_renumbered(move_error, kErrUnlink, files.file);
    }
  }
  *result = t;
  return kErrNone;
}

// Closes a file the operation opened and locked; kErrNone or kErrClose.
int16_t close_file(int file, const char* path) {
  return file_io().close(file) == 0 ? kErrNone : os_failure(kErrClose, path);
}

// Opening for reading and writing: tOpen (`saving`: its saves need a journal, so a
// directory that refuses one refuses the table at once, before anything is put back), and
// tDelete. Temporary files left beside the table by a tCreate that never committed go.
int16_t open_writer(const char* name, bool saving, TableHandle** result) {
  char base[kBaseNameBytes];
  char file_name[kFilePathBytes];
  if (const int16_t error = table_file_of(name, base, file_name); error != kErrNone) return error;
  TableFiles files{};
  int file = -1;
  if (const int16_t error = open_locked(file_name, Access::kWriter, &files, &file);
      error != kErrNone) {
    return error;
  }
  int16_t error = saving ? check_room_for(files.journal) : kErrNone;
  if (error == kErrNone) {
    sweep_temporaries(files.file);
    error = recover_table(files, file);
  }
  if (error == kErrNone) error = open_table(file, base, files, true, nullptr, result);
  if (error != kErrNone) file_io().close(file);
  return error;
}

// Opening for reading through the journal, if any, without putting it back: tOpenRead
// (`access` kReader), and tExists (kTester), which closes again. The view goes into the
// handle.
int16_t open_looking(const char* name, Access access, TableHandle** result) {
  char base[kBaseNameBytes];
  char file_name[kFilePathBytes];
  if (const int16_t error = table_file_of(name, base, file_name); error != kErrNone) return error;
  TableFiles files{};
  int file = -1;
  if (const int16_t error = open_locked(file_name, access, &files, &file); error != kErrNone) {
    return error;
  }
  JournalView view{};
  bool incomplete = false;
  int16_t error = open_journal(files.journal, file, &view, &incomplete);
  TableHandle* t = nullptr;
  if (error == kErrNone) {
    error = open_table(file, base, files, access == Access::kTester,
                       view.file != kNoJournal ? &view : nullptr, &t);
  }
  if (error != kErrNone) {
    close_journal(&view);
    file_io().close(file);
    return error;
  }
  // The handle keeps the view open until it is closed.
  t->own_view = view;
  t->view = view.file != kNoJournal ? &t->own_view : nullptr;
  *result = t;
  return kErrNone;
}

int16_t exists_table(const char* name) {
  TableHandle* t = nullptr;
  if (const int16_t error = open_looking(name, Access::kTester, &t); error != kErrNone) {
    return error;
  }
  const int file = t->file_number;
  const TableFiles& files = t->files;
  char path[kFilePathBytes];
  std::strcpy(path, files.file);
  release_handle(t);  // it wrote nothing
  return close_file(file, path);
}

// tCreate's arguments: the table name (its base into `base`, its file name into
// `file_name`), no index fields, the field count, then each field's type (its descriptor
// into `descriptors`) and name, and a record that fits. A missing list fails where its
// first entry would be checked.
int16_t check_create_arguments(const char* name, int16_t count, const char* const* names,
                               const char* const* types, int16_t index_count, char* base,
                               char* file_name, uint16_t* descriptors) {
  if (const int16_t error = table_file_of(name, base, file_name); error != kErrNone) return error;
  if (index_count != 0) return kErrIndexFields;
  if (count < kMinFieldCount || count > kMaxFieldCount) return kErrFieldCount;
  for (int i = 0; i < count; ++i) {
    if (types == nullptr || tParseType(types[i], &descriptors[i]) == 0) return kErrFieldType;
    if (names == nullptr || !valid_field_name(names[i])) return kErrFieldName;
  }
  if (sum_of_field_sizes(count, descriptors) > kMaxRecordSize) return kErrRecordTooLarge;
  return kErrNone;
}

// The table a new one replaces: its file (kNoFile when there is none) and its facts.
struct ReplacedTable {
  int file = kNoFile;
  FileFacts facts{};
};

// Finds the table's files and locks an existing table until the new one replaces it. A
// table removed meanwhile leaves nothing to replace. On failure nothing is open.
int16_t lock_replaced(const char* file_name, TableFiles* files, ReplacedTable* old) {
  bool missing = false;
  if (const int16_t error = locate_table(file_name, files, &missing); error != kErrNone) {
    return error;
  }
  if (missing) return kErrNone;
  const int16_t error = open_locked(file_name, Access::kWriter, files, &old->file);
  if (error == kErrFileOpen && locate_table(file_name, files, &missing) == kErrNone && missing) {
    return kErrNone;
  }
  return error;
}

// The replaced table's facts are read for the new file: one marked read-only (no write
// permission bit) is refused, as opening refuses it, for every user, root included. Then
// a save of it that stopped half way is put back (its journal must not outlive the file
// it belongs to).
int16_t recover_replaced(const TableFiles& files, ReplacedTable* old) {
  if (old->file == kNoFile) return kErrNone;
  if (file_io().facts(old->file, &old->facts) != 0) return os_failure(kErrFileOpen, files.file);
  if (!old->facts.writable) return content_failure(kErrFileOpen, files.file);
  return recover_table(files, old->file);
}

// The new table's file before its first commit: its header, the file (-1 for none yet)
// and the temporary name it was made under ("" for none).
struct NewFile {
  uint8_t* header = nullptr;
  int file = -1;
  char temporary[kFilePathBytes] = "";
};

// Builds the header, makes the file (like the replaced one, if any), locks it before any
// name reaches it, and writes the header into it.
int16_t write_new_file(const char* name, int16_t count, const char* const* names,
                       const uint16_t* descriptors, const TableFiles& files,
                       const ReplacedTable& old, NewFile* made) {
  if (const int16_t error =
          build_header(name, count, names, descriptors, counter_from_clock(), &made->header);
      error != kErrNone) {
    return error;
  }
  const FileFacts* like = old.file != kNoFile ? &old.facts : nullptr;
  if (const int16_t error = create_table_file(files, like, &made->file, made->temporary);
      error != kErrNone) {
    return error;
  }
  if (const int16_t error =
          take_lock(made->file, kWriterLockByte, LockKind::kExclusive, files.file);
      error != kErrNone) {
    return error;
  }
  put_u16(made->header + kHdrFileNumber, static_cast<uint16_t>(made->file));
  return failure_about(write_header(made->file, made->header), files.file);
}

// Undoes a tCreate that failed: the header released, the new file closed and its
// temporary name removed, the replaced table's file closed.
void abandon_create(NewFile* made, const ReplacedTable& old) {
  const FileIo& io = file_io();
  io.release(made->header);
  if (made->file >= 0) io.close(made->file);
  if (made->temporary[0] != '\0') io.remove(made->temporary);
  if (old.file != kNoFile) io.close(old.file);
}

int16_t create_table(const char* name, int16_t count, const char* const* names,
                     const char* const* types, int16_t index_count, TableHandle** result) {
  char base[kBaseNameBytes];
  char file_name[kFilePathBytes];
  uint16_t descriptors[kMaxFieldCount];
  if (const int16_t error = check_create_arguments(name, count, names, types, index_count, base,
                                                   file_name, descriptors);
      error != kErrNone) {
    return error;
  }
  TableFiles files{};
  ReplacedTable old;
  if (const int16_t error = lock_replaced(file_name, &files, &old); error != kErrNone) {
    return error;
  }
  NewFile made;
  // Nothing is put back where no new file can be made; leftovers of earlier tCreates go.
  int16_t error = check_room_for(files.file);
  if (error == kErrNone) {
    sweep_temporaries(files.file);
    error = recover_replaced(files, &old);
  }
  if (error == kErrNone) error = write_new_file(name, count, names, descriptors, files, old, &made);
  TableHandle* t = nullptr;
  if (error == kErrNone) error = make_handle(made.header, made.file, base, files, &t);
  if (error != kErrNone) {
    abandon_create(&made, old);
    return error;
  }
  t->original_length = 0;  // nothing of it is committed yet
  t->save_flags = kFileCreated;
  t->old_file = static_cast<int16_t>(old.file);
  std::strcpy(t->temporary, made.temporary);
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
    if (const int16_t error = failure_about(write_header(t->file_number, t->header), t->files.file);
        error != kErrNone) {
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
    if (closed != 0) return os_failure(kErrClose, t->files.file);
  }
  release_handle(t);
  return kErrNone;
}

// tDelete: the table is removed while it is still locked, so that no one opens it between
// the check and the removal.
int16_t delete_table(const char* name) {
  TableHandle* t = nullptr;
  if (const int16_t error = open_writer(name, false, &t); error != kErrNone) return error;
  const int file = t->file_number;
  TableFiles files = t->files;
  release_handle(t);  // it wrote nothing
  int16_t error = kErrNone;
  if (file_io().remove(files.file) != 0) error = os_failure(kErrUnlink, files.file);
  if (error == kErrNone) file_io().sync_directory(files.file);
  const int16_t closed = close_file(file, files.file);
  return error != kErrNone ? error : closed;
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

// tEmpty on the open and locked `file`, its journal dealt with: the header read, the whole
// file copied into a new journal (synced, readers locked out), the file cut to its new
// header and synced, the journal removed.
int16_t empty_file(int file, const TableFiles& files) {
  const FileIo& io = file_io();
  FileFacts facts{};
  if (io.facts(file, &facts) != 0) return os_failure(kErrNoTable, files.file);
  if (!facts.regular || !facts.writable) return content_failure(kErrNoTable, files.file);
  uint8_t* header = nullptr;
  if (const int16_t error = failure_about(read_header(file, nullptr, &header), files.file);
      error != kErrNone) {
    return error;
  }
  int16_t error = take_lock(file, kReaderLockByte, LockKind::kExclusive, files.file);
  JournalWriter writer = idle_journal();
  if (error == kErrNone) {
    error = failure_about(
        journal_start(&writer, files.journal, file, facts.size, get_u16(header + kHdrHeaderSize)),
        files.journal);
  }
  // Bytes beyond the header's extent are in the journal's first record already.
  if (error == kErrNone) {
    error = journal_copy(&writer, file, 0, std::min(facts.size, header_extent(header)));
    failure_about(error, error == kErrBlockRead ? files.file : files.journal);
  }
  if (error == kErrNone) error = journal_sync(&writer, files.journal, true);
  // From here on a failure leaves the journal: the next open puts the table back.
  clear_counts(header);
  if (error == kErrNone && io.truncate(file, 0) != 0) error = os_failure(kErrFileOpen, files.file);
  if (error == kErrNone) error = failure_about(write_header(file, header), files.file);
  if (error == kErrNone && io.sync(file) != 0) error = os_failure(kErrHeaderWrite, files.file);
  io.release(header);
  if (error == kErrNone) {
    error = journal_commit(&writer, files.journal);
  } else {
    journal_close(&writer);
  }
  return error;
}

int16_t empty_table(const char* name) {
  char file_name[kFilePathBytes];
  if (name == nullptr || !table_file_name(name, file_name)) return kErrNoTable;
  TableFiles files{};
  int file = -1;
  if (const int16_t error = open_locked(file_name, Access::kWriter, &files, &file);
      error != kErrNone) {
    return error == kErrFileOpen ? failure_renumbered(error, kErrNoTable, files.file) : error;
  }
  int16_t error = recover_table(files, file);
  if (error == kErrNone) error = empty_file(file, files);
  const int16_t closed = close_file(file, files.file);
  return error != kErrNone ? error : closed;
}

}  // namespace

TableHandle* tOpen(const char* name) {
  TableHandle* t = nullptr;
  set_error(open_writer(name, true, &t));
  return t;
}

TableHandle* tOpenRead(const char* name) {
  TableHandle* t = nullptr;
  set_error(open_looking(name, Access::kReader, &t));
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
