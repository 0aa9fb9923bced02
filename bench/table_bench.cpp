// Measures the table engine: appending records, moving through them, reading and writing
// fields of each type, and formatting numbers.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "table/field_types.h"
#include "table/table.h"
#include "table/value_codec.h"
#include "table/value_format.h"

namespace {

// One field of each type; records of 64 bytes, 15 to a 1024-byte block.
const char* const kNames[] = {"Text", "When", "Count", "Price", "Ratio"};
const char* const kTypes[] = {"A34", "D", "S", "$", "N"};
constexpr int16_t kFields = 5;
constexpr int16_t kTextField = 1, kDateField = 2, kShortField = 3, kMoneyField = 4,
                  kNumberField = 5;

std::string table_name() {
  const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  char name[64];
  std::snprintf(name, sizeof name, "%s/tb%06d", dir, static_cast<int>(getpid() % 1000000));
  return name;
}

// A new table with `records` records, each with a value in every field; null on failure.
TableHandle* make_table(int32_t records) {
  TableHandle* t = tCreate(table_name().c_str(), kFields, kNames, kTypes, 0);
  for (int32_t r = 0; t != nullptr && r < records; ++r) {
    tAppend(t);
    tPutField(t, kTextField, "a text of some length");
    tPutField(t, kDateField, "3/5/88");
    tPutShort(t, kShortField, static_cast<int16_t>(r));
    tPutNum(t, kMoneyField, r * 1.25);
    tPutNum(t, kNumberField, r / 3.0);
  }
  return t;
}

void finish(benchmark::State& state, TableHandle* t) {
  if (t == nullptr || tClose(t) != 0) state.SkipWithError("the engine failed");
  std::remove((table_name() + ".db").c_str());
}

void BM_Append(benchmark::State& state) {
  const int32_t records = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    TableHandle* t = tCreate(table_name().c_str(), kFields, kNames, kTypes, 0);
    for (int32_t r = 0; t != nullptr && r < records; ++r) benchmark::DoNotOptimize(tAppend(t));
    finish(state, t);
  }
  state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_Append)->Arg(1000)->Arg(100000);

void BM_SeekThrough(benchmark::State& state) {
  const int32_t records = static_cast<int32_t>(state.range(0));
  TableHandle* t = make_table(records);
  for (auto _ : state) {
    tSeek(t, 0, 0);
    for (int32_t r = 1; r < records; ++r) benchmark::DoNotOptimize(tNext(t));
    for (int32_t r = 1; r < records; ++r) benchmark::DoNotOptimize(tPrev(t));
  }
  state.SetItemsProcessed(state.iterations() * 2 * (records - 1));
  finish(state, t);
}
BENCHMARK(BM_SeekThrough)->Arg(10000);

void BM_SeekAbsolute(benchmark::State& state) {
  const int32_t records = static_cast<int32_t>(state.range(0));
  TableHandle* t = make_table(records);
  int32_t r = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tSeek(t, r, 0));
    r = (r + 7919) % records;  // jumps across the chain
  }
  state.SetItemsProcessed(state.iterations());
  finish(state, t);
}
BENCHMARK(BM_SeekAbsolute)->Arg(10000);

void BM_GetField(benchmark::State& state) {
  const int16_t field = static_cast<int16_t>(state.range(0));
  TableHandle* t = make_table(10);
  char text[kMaxValueText + 1];
  for (auto _ : state) benchmark::DoNotOptimize(tGetField(t, field, text));
  state.SetLabel(kTypes[field - 1]);
  finish(state, t);
}
BENCHMARK(BM_GetField)->DenseRange(kTextField, kNumberField);

void BM_PutField(benchmark::State& state) {
  const int16_t field = static_cast<int16_t>(state.range(0));
  const char* const kTexts[] = {"a text of some length", "12/31/2000", "-12345", "$1234.56",
                                "-123.456789"};
  TableHandle* t = make_table(10);
  for (auto _ : state) benchmark::DoNotOptimize(tPutField(t, field, kTexts[field - 1]));
  state.SetLabel(kTypes[field - 1]);
  finish(state, t);
}
BENCHMARK(BM_PutField)->DenseRange(kTextField, kNumberField);

void BM_TypedAccess(benchmark::State& state) {
  TableHandle* t = make_table(10);
  int16_t value = 0;
  double number = 0;
  for (auto _ : state) {
    tPutShort(t, kShortField, value);
    tGetShort(t, kShortField, &value);
    tPutNum(t, kNumberField, number + 1);
    tGetNum(t, kNumberField, &number);
  }
  benchmark::DoNotOptimize(value);
  benchmark::DoNotOptimize(number);
  finish(state, t);
}
BENCHMARK(BM_TypedAccess);

void BM_FormatNumber(benchmark::State& state) {
  // General form (N) or money form ($) of values across the fixed and exponent ranges.
  const uint16_t descriptor = state.range(0) == 0 ? kDescriptorNumber : kDescriptorMoney;
  const double kValues[] = {0.5, -123.456, 1.0 / 3, 1e14, 2.5e-5, 1e300, -1.5e-20, 9999999999999.5};
  uint8_t bytes[8];
  char text[kMaxValueText + 1];
  size_t i = 0;
  for (auto _ : state) {
    encode_number(bytes, kValues[i]);
    tFormatValue(text, bytes, descriptor);
    benchmark::DoNotOptimize(text);
    i = (i + 1) % (sizeof kValues / sizeof kValues[0]);
  }
  state.SetLabel(state.range(0) == 0 ? "N" : "$");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatNumber)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
