// The engine's side of the comparison. Each call does the whole work once and returns
// false (with the engine's message on standard error) when the engine fails.
#ifndef KRONDAL_BENCH_ENGINE_WORK_H_
#define KRONDAL_BENCH_ENGINE_WORK_H_

#include <cstdint>
#include <string>
#include <vector>

#include "bench/shapes.h"
#include "table/table.h"

// Creates the table `name` and appends `records` records, writing every field, then
// closes it.
bool engine_append(const Shape& shape, const std::string& name, int32_t records);

// From record 1 to the last, reads every field; adds what it read to *sum.
bool engine_scan(TableHandle* table, const Shape& shape, double* sum);

// For each record number, tSeek(number - 1, 0) and a read of field `field` (an S field);
// adds the values to *sum.
bool engine_lookups(TableHandle* table, const std::vector<int32_t>& numbers, int16_t field,
                    double* sum);

// tSeek(number - 1, 0) to each record number in turn.
bool engine_seeks(TableHandle* table, const std::vector<int32_t>& numbers);

// Opens the table `name`, writes `text` into field `field` of record 1 and closes it: one
// save of a changed setting.
bool engine_save(const std::string& name, int16_t field, const char* text);

#endif  // KRONDAL_BENCH_ENGINE_WORK_H_
