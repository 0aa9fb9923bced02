// The fields of the current record, by number, and questions about the fields.
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "table/blocks.h"
#include "table/field_types.h"
#include "table/handle.h"
#include "table/header.h"
#include "table/table.h"
#include "table/value_codec.h"
#include "table/value_format.h"

namespace {

// The field's slot, or none for a field number below 1 or above the field count.
inline const FieldSlot* slot_of(const TableHandle* t, int16_t field) {
  const unsigned index = static_cast<unsigned>(field) - 1u;
  return index < t->fields ? &t->field_slots[index] : nullptr;
}

// The field's slot for a write: none also on a handle that can never write (a read-only
// handle has no writable fields).
inline const FieldSlot* writable_slot(const TableHandle* t, int16_t field) {
  const unsigned index = static_cast<unsigned>(field) - 1u;
  return index < t->writable_fields ? &t->field_slots[index] : nullptr;
}

// Without a current record there are no field bytes. A current record means a block is
// held (the handle's invariant: tClose loses the position when it releases the buffer),
// so the record number alone tells.
inline bool has_record(const TableHandle* t) { return t->record_number != 0; }

// The field's bytes in the current record.
inline uint8_t* field_bytes(TableHandle* t, const FieldSlot* slot) {
  return record_address(t) + slot->offset;
}

inline uint64_t load_word(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// Copies the text of an A field of `size` bytes (the bytes up to the first zero byte, at
// most `size`) into `buffer` with its zero byte, and writes no byte of the buffer after
// that zero byte. The C library's search finds the zero byte without a branch per byte.
inline void copy_text(char* buffer, const uint8_t* bytes, size_t size) {
  const void* end = std::memchr(bytes, 0, size);
  const size_t length =
      end != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(end) - bytes) : size;
  std::memcpy(buffer, bytes, length);
  buffer[length] = '\0';
}

#if defined(__SSE2__)
// Short texts (fields of up to 32 bytes, such as names and labels) are looked at 16 bytes at
// a time without a call, when the 32 bytes from the field's start lie inside the block
// buffer: the bytes after the field are read, never used.
constexpr size_t kShortTextBytes = 32;
constexpr size_t kVectorBytes = 16;

// The length of a text of at most `size` (1 to 32) bytes with 32 bytes readable at `bytes`.
inline size_t short_text_length(const uint8_t* bytes, size_t size) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + kVectorBytes));
  const uint64_t zeros = static_cast<uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, zero))) |
                         static_cast<uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, zero)))
                             << kVectorBytes;
  return static_cast<size_t>(std::countr_zero(zeros | (uint64_t{1} << size)));
}

// Copies `count` bytes (0 to 32) in at most two overlapping moves of one width.
inline void copy_short_text(char* to, const uint8_t* from, size_t count) {
  if (count >= 16) {
    std::memcpy(to, from, 16);
    std::memcpy(to + count - 16, from + count - 16, 16);
  } else if (count >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + count - 8, from + count - 8, 8);
  } else if (count >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + count - 4, from + count - 4, 4);
  } else if (count >= 2) {
    std::memcpy(to, from, 2);
    std::memcpy(to + count - 2, from + count - 2, 2);
  } else if (count == 1) {
    to[0] = static_cast<char>(from[0]);
  }
}
#endif

// copy_text for a field of the current record of `t`.
inline void copy_field_text(const TableHandle* t, char* buffer, const uint8_t* bytes, size_t size) {
#if defined(__SSE2__)
  if (size <= kShortTextBytes && bytes + kShortTextBytes <= t->block + block_bytes(t)) {
    const size_t length = short_text_length(bytes, size);
    copy_short_text(buffer, bytes, length);
    buffer[length] = '\0';
    return;
  }
#else
  (void)t;
#endif
  copy_text(buffer, bytes, size);
}

bool is_number(uint16_t descriptor) {
  return descriptor == kDescriptorNumber || descriptor == kDescriptorMoney;
}

}  // namespace

int16_t tGetField(TableHandle* table, int16_t field, char* buffer) {
  const FieldSlot* slot = slot_of(table, field);
  if (slot == nullptr || !has_record(table)) return 0;
  const uint16_t descriptor = slot->descriptor;
  const uint8_t* bytes = field_bytes(table, slot);
  if (descriptor_type(descriptor) == kTypeText && descriptor_size(descriptor) > 0) {
    // As tFormatValue gives it: the bytes up to the first zero byte.
    copy_field_text(table, buffer, bytes, descriptor_size(descriptor));
    return 1;
  }
  // The formatter reads no more than the descriptor's size, whatever the type code.
  tFormatValue(buffer, bytes, descriptor);
  return 1;
}

int16_t tPutField(TableHandle* table, int16_t field, const char* text) {
  const FieldSlot* slot = writable_slot(table, field);
  if (slot == nullptr || text == nullptr || !has_record(table)) return 0;
  // Checked by the descriptor word itself: a field of none of the five types is refused.
  const uint16_t descriptor = slot->descriptor;
  uint8_t* bytes = field_bytes(table, slot);
  const bool stored = descriptor_type(descriptor) == kTypeText && descriptor_size(descriptor) > 0
                          ? put_text_field(bytes, text, descriptor_size(descriptor))
                          : put_text(bytes, text, descriptor);
  if (!stored) return 0;
  table->change_flags |= kBlockChanged;
  return 1;
}

int16_t tGetShort(TableHandle* table, int16_t field, int16_t* value) {
  const FieldSlot* slot = slot_of(table, field);
  if (slot == nullptr || slot->descriptor != kDescriptorShort || !has_record(table)) return 0;
  const uint8_t* bytes = field_bytes(table, slot);
  if (bytes[0] == 0 && bytes[1] == 0) return -1;  // blank
  *value = decode_short(bytes);
  return 1;
}

int16_t tPutShort(TableHandle* table, int16_t field, int16_t value) {
  const FieldSlot* slot = writable_slot(table, field);
  if (slot == nullptr || slot->descriptor != kDescriptorShort || !has_record(table)) return 0;
  encode_short(field_bytes(table, slot), value);
  table->change_flags |= kBlockChanged;
  return 1;
}

int16_t tGetNum(TableHandle* table, int16_t field, double* value) {
  const FieldSlot* slot = slot_of(table, field);
  if (slot == nullptr || !is_number(slot->descriptor) || !has_record(table)) return 0;
  const uint8_t* bytes = field_bytes(table, slot);
  if (load_word(bytes) == 0) return -1;  // blank: all eight bytes zero
  *value = decode_number(bytes);
  return 1;
}

int16_t tPutNum(TableHandle* table, int16_t field, double value) {
  const FieldSlot* slot = writable_slot(table, field);
  if (slot == nullptr || !is_number(slot->descriptor) || !has_record(table)) return 0;
  encode_number(field_bytes(table, slot), value);
  table->change_flags |= kBlockChanged;
  return 1;
}

int16_t tFieldCount(TableHandle* table) { return static_cast<int16_t>(field_count(table)); }

int16_t tBlockSize(TableHandle* table) {
  return static_cast<int16_t>(table->header[kHdrBlockUnits] * kBlockUnitBytes);
}

char* tFieldType(TableHandle* table, int16_t field, char* buffer) {
  const FieldSlot* slot = slot_of(table, field);
  if (slot == nullptr) return nullptr;
  return tTypeString(slot->descriptor, buffer) != 0 ? buffer : nullptr;
}

char* tFieldName(TableHandle* table, int16_t field, char* buffer) {
  if (slot_of(table, field) == nullptr) return nullptr;
  std::strcpy(buffer,
              reinterpret_cast<const char*>(table->header + name_reference(table->header, field)));
  return buffer;
}

int16_t tFieldNumber(TableHandle* table, const char* name) {
  if (name == nullptr) return -1;
  const int count = field_count(table);
  for (int16_t field = 1; field <= count; ++field) {
    const auto* stored =
        reinterpret_cast<const char*>(table->header + name_reference(table->header, field));
    if (std::strcmp(stored, name) == 0) return field;
  }
  return -1;
}
