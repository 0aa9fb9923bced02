/*
 * Builds, reads, checks and writes the header at the start of a table's file, held in memory as
 * one buffer laid out as in the file. Reading takes two steps: the fixed part is read and checked,
 * then its header size decides how much to allocate and read, and the whole is checked before the
 * caller gets it. Building fills a zeroed buffer from field names and descriptors. Both end in
 * rebuild_references, which computes the offsets kept inside the header, and both hand over a
 * buffer from file_io().allocate that the caller must release.
 */
#include "table/header.h"

#include <cstring>

#include "table/errors.h"
#include "table/field_types.h"
#include "table/file_format.h"
#include "table/file_io.h"
#include "table/table_name.h"

namespace {

constexpr int kCounterModulus = 10000;
constexpr int kCounterRange = 255;

// The checks that the fixed part alone allows, before the rest is read.
int16_t check_fixed_part(const uint8_t* fixed) {
  // The field count comes first because the offset of the field names is worked out from it.
  const int fields = get_u16(fixed + kHdrFieldCount);
  if (fields < kMinFieldCount || fields > kMaxFieldCount) return kErrDamagedHeader;
  // Room for the layout and at least the zero byte of every field name.
  if (get_u16(fixed + kHdrHeaderSize) < field_names_offset(fields) + fields) {
    return kErrDamagedHeader;
  }
  const int units = fixed[kHdrBlockUnits];
  if (units < 1 || units > kMaxBlockUnits) return kErrDamagedHeader;
  const int data_size = units * kBlockUnitBytes - kBlockHeaderBytes;
  const int rec_size = get_u16(fixed + kHdrRecordSize);
  // A record must fit in one block, and a size of at least 1 keeps the division for `capacity`
  // valid.
  if (rec_size < 1 || rec_size > data_size) return kErrDamagedHeader;

  const int32_t records = get_i32(fixed + kHdrRecordCount);
  const int blocks = get_u16(fixed + kHdrBlockCount);
  const int first = get_u16(fixed + kHdrFirstBlock);
  const int last = get_u16(fixed + kHdrLastBlock);
  if (records < 0 || first > blocks || last > blocks) return kErrDamagedHeader;
  // First and last block are both 0 exactly when there are no records. Blocks may still be counted
  // in an empty table.
  if (records == 0 && (first != 0 || last != 0)) return kErrDamagedHeader;
  if (records > 0 && (first == 0 || last == 0)) return kErrDamagedHeader;
  // Records do not span blocks, so the division drops the remainder: with room for 10 records in a
  // block, 3 blocks hold 30 and a count of 31 is damage.
  const int64_t capacity = static_cast<int64_t>(blocks) * (data_size / rec_size);
  if (records > capacity) return kErrDamagedHeader;
  return kErrNone;
}

// The checks on the whole header: the record size against the field sizes, and every field
// name inside the header and no longer than the names this engine creates.
int16_t check_variable_part(const uint8_t* header) {
  // Needs a header that passed check_fixed_part: that is what keeps the descriptors and the start
  // of the names inside the buffer.
  const int fields = get_u16(header + kHdrFieldCount);
  const int size = get_u16(header + kHdrHeaderSize);
  int32_t sum = 0;
  for (int i = 0; i < fields; ++i) {
    sum += descriptor_size(get_u16(header + descriptor_offset(i)));
  }
  if (sum != get_u16(header + kHdrRecordSize)) return kErrDamagedHeader;
  int position = field_names_offset(fields);
  for (int i = 0; i < fields; ++i) {
    // The search stops at the header's end. If the names before used up every byte, the length is
    // 0, nothing is found and the header is damaged.
    const void* end = std::memchr(header + position, 0, static_cast<size_t>(size - position));
    if (end == nullptr) return kErrDamagedHeader;
    const int length = static_cast<int>(static_cast<const uint8_t*>(end) - header) - position;
    // tFieldName promises that a name and its zero byte fit kMaxFieldNameLength + 1 bytes.
    if (length > kMaxFieldNameLength) return kErrDamagedHeader;
    // A two-letter name at position 200 ends at 202, and the next one starts at 203.
    position += length + 1;
  }
  return kErrNone;
}

}  // namespace

// 12, 34 and 56 multiply to 22848, which leaves 2848 and then 43. The result lies between 0 and
// 254 for times of day, and is 0 whenever one part is 0.
uint8_t change_counter(int minutes, int seconds, int hundredths) {
  return static_cast<uint8_t>((minutes * seconds * hundredths) % kCounterModulus % kCounterRange);
}

int32_t sum_of_field_sizes(int field_count, const uint16_t* descriptors) {
  int32_t sum = 0;
  for (int i = 0; i < field_count; ++i) sum += descriptor_size(descriptors[i]);
  return sum;
}

// Call it only once the field count and all names are in place and each name has its zero byte,
// since it finds every name by walking over the one before. Entry 0 is the table name and entry k
// is field k; with names of 2 and 4 letters, entry 2 lies 3 bytes after entry 1.
void rebuild_references(uint8_t* header) {
  const int fields = get_u16(header + kHdrFieldCount);
  put_u32(header + kHdrDescriptorSlot, static_cast<uint32_t>(descriptor_offset(0)));
  put_u32(header + kHdrNameTableSlot, static_cast<uint32_t>(name_table_offset(fields)));
  put_u32(header + name_entry_offset(fields, 0),
          static_cast<uint32_t>(table_name_area_offset(fields)));
  size_t position = static_cast<size_t>(field_names_offset(fields));
  for (int k = 1; k <= fields; ++k) {
    put_u32(header + name_entry_offset(fields, k), static_cast<uint32_t>(position));
    position += std::strlen(reinterpret_cast<const char*>(header + position)) + 1;
  }
}

uint32_t name_reference(const uint8_t* header, int entry) {
  return get_u32(header + name_entry_offset(get_u16(header + kHdrFieldCount), entry));
}

// The header size and the record size are stored in 16 bits, so the caller must pass fields whose
// totals fit. `*header` is set only on success.
int16_t build_header(const char* table_name, int field_count, const char* const* field_names,
                     const uint16_t* descriptors, uint8_t counter, uint8_t** header) {
  size_t names_bytes = 0;
  for (int i = 0; i < field_count; ++i) names_bytes += std::strlen(field_names[i]) + 1;
  const size_t size =
      static_cast<size_t>(kHeaderSizeBase + kHeaderBytesPerField * field_count) + names_bytes;
  // Zeroed memory leaves the record count, block count and first and last block at 0, which is how
  // an empty table looks to check_fixed_part.
  auto* h = static_cast<uint8_t*>(file_io().allocate(size));
  if (h == nullptr) return kErrNoMemory;

  h[kHdrFileType] = kFileTypeNonKeyed;
  h[kHdrVersion] = kFormatVersion;
  h[kHdrFlagA] = kFlagByteValue;
  h[kHdrFlagB] = kFlagByteValue;
  put_u16(h + kHdrHeaderSize, static_cast<uint16_t>(size));
  put_u16(h + kHdrFieldCount, static_cast<uint16_t>(field_count));

  char* area = reinterpret_cast<char*>(h + table_name_area_offset(field_count));
  // Stops one byte short of the area, so a long name is cut and a zero byte always follows.
  for (size_t i = 0; table_name[i] != '\0' && i + 1 < kTableNameAreaBytes; ++i) {
    area[i] = to_capital(table_name[i]);
  }

  char* name = reinterpret_cast<char*>(h + field_names_offset(field_count));
  for (int i = 0; i < field_count; ++i) {
    put_u16(h + descriptor_offset(i), descriptors[i]);
    const size_t length = std::strlen(field_names[i]);
    std::memcpy(name, field_names[i], length + 1);
    name[0] = to_capital(name[0]);
    name += length + 1;
  }
  const int32_t rec_size = sum_of_field_sizes(field_count, descriptors);
  put_u16(h + kHdrRecordSize, static_cast<uint16_t>(rec_size));
  h[kHdrBlockUnits] = static_cast<uint8_t>(block_units_for(rec_size));
  h[kHdrChangeCounterA] = counter;
  h[kHdrChangeCounterB] = counter;
  rebuild_references(h);
  *header = h;
  return kErrNone;
}

int16_t read_header(int file, const JournalView* view, uint8_t** header) {
  const FileIo& io = file_io();
  uint8_t fixed[kHdrFixedSize];
  // Reading through `view` shows the header as it will be once a journal is rolled back.
  if (const int32_t got = read_table(view, file, fixed, kHdrFixedSize, 0); got != kHdrFixedSize) {
    // A negative count is a failed read with errno to report; a short one means the file ends
    // inside its header.
    return got < 0 ? os_failure(kErrHeaderRead, nullptr) : content_failure(kErrHeaderRead, nullptr);
  }
  // Asked before the other checks, so such a file is reported as needing a password and not as
  // damaged.
  if (get_u16(fixed + kHdrEncryption) != 0) return kErrPassword;
  if (const int16_t error = check_fixed_part(fixed); error != kErrNone) return error;

  const int size = get_u16(fixed + kHdrHeaderSize);
  auto* h = static_cast<uint8_t*>(io.allocate(static_cast<size_t>(size)));
  if (h == nullptr) return kErrNoMemory;
  int16_t error = kErrNone;
  if (const int32_t got = read_table(view, file, h, size, 0); got != size) {
    error =
        got < 0 ? os_failure(kErrHeaderRead, nullptr) : content_failure(kErrHeaderRead, nullptr);
  } else if (get_u16(h + kHdrEncryption) != 0) {
    error = kErrPassword;  // the file changed between the two reads: check it again
  } else if (get_u16(h + kHdrHeaderSize) != size || check_fixed_part(h) != kErrNone) {
    // The buffer was sized from the first read, so another size now cannot be accepted, and the
    // fixed part is checked anew because check_variable_part builds on it.
    error = kErrDamagedHeader;
  } else {
    error = check_variable_part(h);
  }
  if (error != kErrNone) {
    io.release(h);
    return error;
  }
  // From here the buffer differs from the file: it holds this opening's file number and freshly
  // computed offsets, whatever the file had there.
  put_u16(h + kHdrFileNumber, static_cast<uint16_t>(file));
  rebuild_references(h);
  *header = h;
  return kErrNone;
}

int16_t write_header(int file, const uint8_t* header) {
  const FileIo& io = file_io();
  const int size = get_u16(header + kHdrHeaderSize);
  // A short write counts as failure too. Nothing is synced here, so success does not yet mean the
  // header is on the disk.
  if (io.write_at(file, header, size, 0) != size) return os_failure(kErrHeaderWrite, nullptr);
  return kErrNone;
}
