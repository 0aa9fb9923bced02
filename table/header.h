// Building, reading and writing the table header (the layout is in file_format.h).
#ifndef KRONDAL_TABLE_HEADER_H_
#define KRONDAL_TABLE_HEADER_H_

#include <cstdint>

#include "table/journal.h"

// The change counter of a table created at the given time of day.
uint8_t change_counter(int minutes, int seconds, int hundredths);

// The sum of the sizes in `descriptors` (field_count words).
int32_t sum_of_field_sizes(int field_count, const uint16_t* descriptors);

// Builds the header of a new table from checked input: the table name as passed, the
// field names and their descriptor words, and the change counter. On success stores the
// new zero-filled buffer in *header and returns kErrNone; kErrNoMemory when there is none.
int16_t build_header(const char* table_name, int field_count, const char* const* field_names,
                     const uint16_t* descriptors, uint8_t counter, uint8_t** header);

// Reads the header of the open `file` (through `view` when it is not null: as rolling
// back its journal will leave it), checks it and rebuilds its references, and stores
// `file` as its file number. On success stores the new buffer in *header; on failure
// releases what it took and returns kErrHeaderRead, kErrPassword, kErrNoMemory or
// kErrDamagedHeader.
int16_t read_header(int file, const JournalView* view, uint8_t** header);

// Writes the whole header at offset 0: kErrNone or kErrHeaderWrite.
int16_t write_header(int file, const uint8_t* header);

// Sets the reference slots and the name pointer table of a header whose field names have
// been checked to lie inside it.
void rebuild_references(uint8_t* header);

// The reference of entry `entry` of the name pointer table: 0 for the table name area,
// 1 to n for the field names; an offset into the header.
uint32_t name_reference(const uint8_t* header, int entry);

#endif  // KRONDAL_TABLE_HEADER_H_
