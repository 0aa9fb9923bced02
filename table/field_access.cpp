// The fields of the current record, by number, and questions about the fields.
#include <cstring>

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
