// Whole tables: testing, opening, creating, closing, deleting and emptying.
#include <sys/time.h>

#include <ctime>
#include <initializer_list>

#include "table/blocks.h"
#include "table/errors.h"
#include "table/field_types.h"
#include "table/file_io.h"
#include "table/handle.h"
#include "table/header.h"
#include "table/positioning.h"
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
int16_t make_handle(uint8_t* header, int file, const char* base, TableHandle** result) {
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
  *result = t;
  return kErrNone;
}

void release_handle(TableHandle* t) {
  const FileIo& io = file_io();
  t->magic = 0;
  io.release(t->block);
  io.release(t->header);
  io.release(t);
}

int16_t open_table(const char* name, TableHandle** result) {
  char base[kBaseNameBytes];
  char file_name[kMaxFileNameBytes];
  if (check_table_name(name, base) != kErrNone || !table_file_name(name, file_name)) {
    return kErrTableName;
  }
  const FileIo& io = file_io();
  const int file = io.open_existing(file_name);
  if (file < 0) return kErrFileOpen;
  uint8_t* header = nullptr;
  if (const int16_t error = read_header(file, &header); error != kErrNone) {
    io.close(file);
    return error;
  }
  TableHandle* t = nullptr;
  if (const int16_t error = make_handle(header, file, base, &t); error != kErrNone) {
    io.release(header);
    io.close(file);
    return error;
  }
  if (record_count(t) != 0 && tSeek(t, 0, 0) < 0) {
    release_handle(t);
    io.close(file);
    return kErrUnlink;
  }
  *result = t;
  return kErrNone;
}

int16_t create_table(const char* name, int16_t count, const char* const* names,
                     const char* const* types, int16_t index_count, TableHandle** result) {
  char base[kBaseNameBytes];
  char file_name[kMaxFileNameBytes];
  if (check_table_name(name, base) != kErrNone || !table_file_name(name, file_name)) {
    return kErrTableName;
  }
  if (index_count != 0) return kErrIndexFields;
  if (count < kMinFieldCount || count > kMaxFieldCount) return kErrFieldCount;
  // A missing list fails where its first entry would be checked.
  uint16_t descriptors[kMaxFieldCount];
  for (int i = 0; i < count; ++i) {
    if (types == nullptr || tParseType(types[i], &descriptors[i]) == 0) return kErrFieldType;
    if (names == nullptr || !valid_field_name(names[i])) return kErrFieldName;
  }
  if (sum_of_field_sizes(count, descriptors) > kMaxRecordSize) return kErrRecordTooLarge;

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
  if (error == kErrNone) error = make_handle(header, file, base, &t);
  if (error != kErrNone) {
    io.release(header);
    io.close(file);
    return error;
  }
  *result = t;
  return kErrNone;
}

int16_t close_table(TableHandle* t) {
  if (!is_open(t)) return kErrBadHandle;
  if (const int16_t error = flush_block(t); error != kErrNone) return error;
  if ((t->change_flags & kHeaderChanged) != 0) {
    if (const int16_t error = write_header(t->file_number, t->header); error != kErrNone) {
      return error;
    }
    t->change_flags &= static_cast<uint8_t>(~kHeaderChanged);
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

int16_t empty_table(const char* name) {
  char file_name[kMaxFileNameBytes];
  if (name == nullptr || !table_file_name(name, file_name)) return kErrNoTable;
  const FileIo& io = file_io();
  int file = io.open_existing(file_name);
  if (file < 0) return kErrNoTable;
  uint8_t* header = nullptr;
  const int16_t read_error = read_header(file, &header);
  const bool closed = io.close(file) == 0;
  if (read_error != kErrNone) return read_error;
  if (!closed) {
    io.release(header);
    return kErrClose;
  }
  for (int offset :
       {kHdrBlocksInUse, kHdrBlockCount, kHdrFirstBlock, kHdrLastBlock, kHdrLastAddedBlock}) {
    put_u16(header + offset, 0);
  }
  put_i32(header + kHdrRecordCount, 0);
  put_u16(header + kHdrFileNumber, kNoFileNumber);

  file = io.create(file_name);
  int16_t error = file < 0 ? kErrFileOpen : write_header(file, header);
  if (file >= 0 && io.close(file) != 0 && error == kErrNone) error = kErrClose;
  io.release(header);
  return error;
}

}  // namespace

TableHandle* tOpen(const char* name) {
  TableHandle* t = nullptr;
  return set_error(open_table(name, &t)) == kErrNone ? t : nullptr;
}

TableHandle* tCreate(const char* name, int16_t fieldCount, const char* const* fieldNames,
                     const char* const* typeStrings, int16_t indexFieldCount) {
  TableHandle* t = nullptr;
  const int16_t error =
      create_table(name, fieldCount, fieldNames, typeStrings, indexFieldCount, &t);
  return set_error(error) == kErrNone ? t : nullptr;
}

int16_t tClose(TableHandle* table) { return set_error(close_table(table)); }

int16_t tExists(const char* name) {
  TableHandle* t = tOpen(name);
  if (t == nullptr) return 0;
  return tClose(t) == kErrNone ? 1 : 0;
}

int16_t tDelete(const char* name) {
  if (tExists(name) == 0) return 0;
  char file_name[kMaxFileNameBytes];
  table_file_name(name, file_name);
  if (file_io().remove(file_name) != 0) {
    set_error(kErrUnlink);
    return 0;
  }
  set_error(kErrNone);
  return 1;
}

int16_t tEmpty(const char* name) { return set_error(empty_table(name)) == kErrNone ? 1 : 0; }
