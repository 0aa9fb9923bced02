/*
 * Does the measured work through the engine's calls: append, scan, lookups, seeks and one save.
 * Appends, moves and writes are checked against the number they should return, and the first
 * mismatch goes to failed(), which prints the engine's message and returns false for the caller to
 * pass on. Loops and value generators count records and fields from 0, the engine from 1. Scan,
 * lookups and seeks use a table the caller has opened and leave it open.
 */
#include "bench/engine_work.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kMessageBytes = 51;
constexpr int kNonTextBytes = 33;  // tGetField's buffer for any field other than A
constexpr int kMaxTextBytes = 256;

bool failed(const char* what) {
  char message[kMessageBytes];
  std::fprintf(stderr, "engine: %s failed: %d %s\n", what, tErrno, tErrMsg(message));
  return false;
}

// Writes into the current record and stops at the first field that fails, leaving the earlier ones
// written.
bool put_record(TableHandle* t, const Shape& shape, int32_t record) {
  for (int16_t f = 0; f < shape.field_count(); ++f) {
    const int16_t number = static_cast<int16_t>(f + 1);
    int16_t done = 0;
    switch (shape.kinds[static_cast<size_t>(f)]) {
      case FieldKind::kShort:
        done = tPutShort(t, number, short_value(record, f));
        break;
      case FieldKind::kNumber:
        done = tPutNum(t, number, number_value(record, f));
        break;
      case FieldKind::kText:
      case FieldKind::kDate:
        done = tPutField(t, number, text_value(shape, record, f));
        break;
    }
    if (done != 1) return false;
  }
  return true;
}

double read_record(TableHandle* t, const Shape& shape) {
  double sum = 0;
  // One buffer serves each text and date field, so it takes the larger of the two sizes, 256.
  char text[kMaxTextBytes > kNonTextBytes ? kMaxTextBytes : kNonTextBytes];
  for (int16_t f = 0; f < shape.field_count(); ++f) {
    const int16_t number = static_cast<int16_t>(f + 1);
    switch (shape.kinds[static_cast<size_t>(f)]) {
      case FieldKind::kShort: {
        int16_t value = 0;
        tGetShort(t, number, &value);
        sum += value;
        break;
      }
      case FieldKind::kNumber: {
        double value = 0;
        tGetNum(t, number, &value);
        sum += value;
        break;
      }
      case FieldKind::kText:
      case FieldKind::kDate:
        tGetField(t, number, text);
        sum += text_sum(text, std::strlen(text));
        break;
    }
  }
  return sum;
}

}  // namespace

bool engine_append(const Shape& shape, const std::string& name, int32_t records) {
  TableHandle* t = tCreate(name.c_str(), shape.field_count(), shape.field_names.data(),
                           shape.type_strings.data(), 0);
  if (t == nullptr) return failed("tCreate");
  for (int32_t r = 0; r < records; ++r) {
    // The table is new, so the record numbers must run from 1: the first pass has r = 0 and
    // expects 1.
    if (tAppend(t) != r + 1) return failed("tAppend");
    if (!put_record(t, shape, r)) return failed("a field write");
  }
  return tClose(t) == 0 || failed("tClose");
}

bool engine_scan(TableHandle* t, const Shape& shape, double* sum) {
  // The loop reads before it moves, so record 1 must be current when it starts.
  if (tSeek(t, 0, 0) != 1) return failed("tSeek to the first record");
  const int32_t count = tRecCount(t);
  for (int32_t r = 1;; ++r) {
    *sum += read_record(t, shape);
    // Tested between the read and the move, so the last record is read and tNext is not called
    // past it: three records take three reads and two moves.
    if (r == count) break;
    if (tNext(t) != r + 1) return failed("tNext");
  }
  return true;
}

bool engine_lookups(TableHandle* t, const std::vector<int32_t>& numbers, int16_t field,
                    double* sum) {
  for (int32_t number : numbers) {
    // The offset counts from 0 but the result from 1: for record 5 it seeks 4 and expects 5.
    if (tSeek(t, number - 1, 0) != number) return failed("tSeek");
    int16_t value = 0;
    tGetShort(t, field, &value);
    *sum += value;
  }
  return true;
}

bool engine_seeks(TableHandle* t, const std::vector<int32_t>& numbers) {
  for (int32_t number : numbers) {
    if (tSeek(t, number - 1, 0) != number) return failed("tSeek");
  }
  return true;
}

bool engine_save(const std::string& name, int16_t field, const char* text) {
  TableHandle* t = tOpen(name.c_str());
  if (t == nullptr) return failed("tOpen");
  // No seek comes first, so this relies on tOpen making record 1 current.
  if (tPutField(t, field, text) != 1) return failed("a field write");
  return tClose(t) == 0 || failed("tClose");
}
