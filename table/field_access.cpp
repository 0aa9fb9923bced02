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

constexpr int kShortBytes = 2;
constexpr int kNumberBytes = 8;

bool valid_field(const TableHandle* t, int16_t field) {
  return field >= 1 && field <= field_count(t);
}

uint16_t descriptor_of(const TableHandle* t, int16_t field) {
  return get_u16(t->header + descriptor_offset(field - 1));
}

// Without a current record there are no field bytes: no block is held.
bool has_record(const TableHandle* t) { return t->record_number != 0 && t->block != nullptr; }

// The offset of field `index` (from 0) in a record, the sizes of the fields before it
// added up from field `from`, whose offset is `offset`.
int offset_by_sum(const TableHandle* t, int from, int offset, int index) {
  for (int i = from; i < index; ++i) {
    offset += descriptor_size(get_u16(t->header + descriptor_offset(i)));
  }
  return offset;
}

// The field's bytes in the current record. The handle remembers the offset of the field
// used last, so the same field, the next one or the first costs no sum.
inline uint8_t* field_bytes(TableHandle* t, int16_t field) {
  const int index = field - 1;
  const int known = t->known_field;
  int offset = t->known_field_offset;
  if (index == known + 1) {
    offset += descriptor_size(get_u16(t->header + descriptor_offset(known)));
  } else if (index == 0) {
    offset = 0;  // the first field again: the start of the next record, read in order
  } else if (index != known) {
    offset = index > known ? offset_by_sum(t, known, offset, index) : offset_by_sum(t, 0, 0, index);
  }
  t->known_field = static_cast<uint8_t>(index);
  t->known_field_offset = static_cast<uint16_t>(offset);
  return record_address(t) + offset;
}

bool is_number(uint16_t descriptor) {
  return descriptor == kDescriptorNumber || descriptor == kDescriptorMoney;
}

}  // namespace

int16_t tGetField(TableHandle* table, int16_t field, char* buffer) {
  if (!valid_field(table, field) || !has_record(table)) return 0;
  const uint16_t descriptor = descriptor_of(table, field);
  const uint8_t* bytes = field_bytes(table, field);
  if (descriptor_type(descriptor) == kTypeText && descriptor_size(descriptor) > 0) {
    // As tFormatValue gives it: the bytes up to the first zero byte.
    const size_t size = descriptor_size(descriptor);
    const void* end = std::memchr(bytes, 0, size);
    const size_t length =
        end != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(end) - bytes) : size;
    std::memcpy(buffer, bytes, length);
    buffer[length] = '\0';
    return 1;
  }
  // The formatter reads no more than the descriptor's size, whatever the type code.
  tFormatValue(buffer, bytes, descriptor);
  return 1;
}

int16_t tPutField(TableHandle* table, int16_t field, const char* text) {
  if (!valid_field(table, field) || text == nullptr || !has_record(table)) return 0;
  // Checked by the descriptor word itself: a field of none of the five types is refused.
  if (!put_text(field_bytes(table, field), text, descriptor_of(table, field))) return 0;
  table->change_flags |= kBlockChanged;
  return 1;
}

int16_t tGetShort(TableHandle* table, int16_t field, int16_t* value) {
  if (!valid_field(table, field) || descriptor_of(table, field) != kDescriptorShort) return 0;
  if (!has_record(table)) return 0;
  const uint8_t* bytes = field_bytes(table, field);
  if (is_blank(bytes, kShortBytes)) return -1;
  *value = decode_short(bytes);
  return 1;
}

int16_t tPutShort(TableHandle* table, int16_t field, int16_t value) {
  if (!valid_field(table, field) || descriptor_of(table, field) != kDescriptorShort) return 0;
  if (!has_record(table)) return 0;
  encode_short(field_bytes(table, field), value);
  table->change_flags |= kBlockChanged;
  return 1;
}

int16_t tGetNum(TableHandle* table, int16_t field, double* value) {
  if (!valid_field(table, field) || !is_number(descriptor_of(table, field))) return 0;
  if (!has_record(table)) return 0;
  const uint8_t* bytes = field_bytes(table, field);
  if (is_blank(bytes, kNumberBytes)) return -1;
  *value = decode_number(bytes);
  return 1;
}

int16_t tPutNum(TableHandle* table, int16_t field, double value) {
  if (!valid_field(table, field) || !is_number(descriptor_of(table, field))) return 0;
  if (!has_record(table)) return 0;
  encode_number(field_bytes(table, field), value);
  table->change_flags |= kBlockChanged;
  return 1;
}

int16_t tFieldCount(TableHandle* table) { return static_cast<int16_t>(field_count(table)); }

char* tFieldType(TableHandle* table, int16_t field, char* buffer) {
  if (!valid_field(table, field)) return nullptr;
  return tTypeString(descriptor_of(table, field), buffer) != 0 ? buffer : nullptr;
}

char* tFieldName(TableHandle* table, int16_t field, char* buffer) {
  if (!valid_field(table, field)) return nullptr;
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
