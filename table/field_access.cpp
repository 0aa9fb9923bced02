// The fields of the current record, by number, and questions about the fields.
#include <bit>
#include <cstring>

#include "table/blocks.h"
#include "table/field_types.h"
#include "table/handle.h"
#include "table/header.h"
#include "table/table.h"
#include "table/value_codec.h"
#include "table/value_format.h"

namespace {

constexpr int kWordBytes = 8;
constexpr uint64_t kLowBits = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

// The field's slot, or none for a field number below 1 or above the field count.
inline const FieldSlot* slot_of(const TableHandle* t, int16_t field) {
  const unsigned index = static_cast<unsigned>(field) - 1u;
  return index < t->fields ? &t->field_slots[index] : nullptr;
}

// Without a current record there are no field bytes: no block is held.
inline bool has_record(const TableHandle* t) {
  return t->record_number != 0 && t->block != nullptr;
}

// The field's bytes in the current record.
inline uint8_t* field_bytes(TableHandle* t, const FieldSlot* slot) {
  return record_address(t) + slot->offset;
}

inline uint64_t load_word(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// Copies `count` bytes (0 to 7) from `from` to `to`, in at most two overlapping stores.
inline void copy_short(char* to, const uint8_t* from, size_t count) {
  if (count >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + count - 4, from + count - 4, 4);
  } else if (count >= 2) {
    std::memcpy(to, from, 2);
    std::memcpy(to + count - 2, from + count - 2, 2);
  } else if (count == 1) {
    to[0] = static_cast<char>(from[0]);
  }
}

// Copies the text of an A field of `size` bytes (the bytes up to the first zero byte, at
// most `size`) into `buffer` with its zero byte, eight bytes at a time, and writes no
// byte of the buffer after that zero byte.
inline void copy_text(char* buffer, const uint8_t* bytes, size_t size) {
  if constexpr (std::endian::native == std::endian::little) {
    size_t at = 0;
    for (; at + kWordBytes <= size; at += kWordBytes) {
      const uint64_t word = load_word(bytes + at);
      const uint64_t zeros = (word - kLowBits) & ~word & kHighBits;
      if (zeros != 0) {
        const size_t length = static_cast<size_t>(std::countr_zero(zeros)) / 8;
        copy_short(buffer + at, bytes + at, length);
        buffer[at + length] = '\0';
        return;
      }
      std::memcpy(buffer + at, &word, kWordBytes);
    }
    const size_t rest = size - at;  // the last bytes, fewer than eight
    size_t length = rest;
    if (rest > 0 && size >= kWordBytes) {
      // The word that ends with the field's last byte, its first bytes (already looked
      // at) shifted out.
      const uint64_t word = load_word(bytes + size - kWordBytes) >> (8 * (kWordBytes - rest));
      const uint64_t zeros = (word - kLowBits) & ~word & kHighBits & ((1ull << (8 * rest)) - 1);
      if (zeros != 0) length = static_cast<size_t>(std::countr_zero(zeros)) / 8;
    } else {
      for (size_t i = 0; i < rest; ++i) {
        if (bytes[i] == 0) length = i;
        if (bytes[i] == 0) break;
      }
    }
    copy_short(buffer + at, bytes + at, length);
    buffer[at + length] = '\0';
  } else {
    const void* end = std::memchr(bytes, 0, size);
    const size_t length =
        end != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(end) - bytes) : size;
    std::memcpy(buffer, bytes, length);
    buffer[length] = '\0';
  }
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
    copy_text(buffer, bytes, descriptor_size(descriptor));
    return 1;
  }
  // The formatter reads no more than the descriptor's size, whatever the type code.
  tFormatValue(buffer, bytes, descriptor);
  return 1;
}

int16_t tPutField(TableHandle* table, int16_t field, const char* text) {
  const FieldSlot* slot = slot_of(table, field);
  if (slot == nullptr || text == nullptr || !has_record(table)) return 0;
  // Checked by the descriptor word itself: a field of none of the five types is refused.
  if (!put_text(field_bytes(table, slot), text, slot->descriptor)) return 0;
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
  const FieldSlot* slot = slot_of(table, field);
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
  const FieldSlot* slot = slot_of(table, field);
  if (slot == nullptr || !is_number(slot->descriptor) || !has_record(table)) return 0;
  encode_number(field_bytes(table, slot), value);
  table->change_flags |= kBlockChanged;
  return 1;
}

int16_t tFieldCount(TableHandle* table) { return static_cast<int16_t>(field_count(table)); }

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
