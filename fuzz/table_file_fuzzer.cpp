// Any bytes as a table file: open it, walk its records forwards and backwards reading every
// field as text and as numbers, write a field, close it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "table/table.h"

namespace {

// Steps in each direction: enough to cross several blocks, few enough to stay fast when a
// header claims millions of records.
constexpr int kMaxSteps = 40;
constexpr int kNonTextBytes = 33;  // tGetField of any field other than A
constexpr int kNameBytes = 26;
constexpr int kTypeBytes = 5;
constexpr int kErrorBytes = 51;

// The table's name in a directory of its own process: the base name has at most 8 letters.
std::string table_name() {
  const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  char name[64];
  std::snprintf(name, sizeof name, "%s/fz%06d", dir, static_cast<int>(getpid() % 1000000));
  return name;
}

// Reads the field into a buffer of exactly the size the engine promises to stay within,
// on the heap so that a write past it is caught.
void read_field(TableHandle* t, int16_t field) {
  char type[kTypeBytes] = "";
  const bool known = tFieldType(t, field, type) != nullptr;
  const int bytes = (known && type[0] == 'A') ? std::atoi(type + 1) + 1 : kNonTextBytes;
  std::unique_ptr<char[]> text(new char[static_cast<size_t>(bytes)]);
  if (tGetField(t, field, text.get()) == 1 &&
      std::strlen(text.get()) >= static_cast<size_t>(bytes)) {
    __builtin_trap();
  }
  int16_t value = 0;
  tGetShort(t, field, &value);
  double number = 0;
  tGetNum(t, field, &number);
}

void read_record(TableHandle* t) {
  const int16_t fields = tFieldCount(t);
  for (int16_t f = 0; f <= fields + 1; ++f) read_field(t, f);  // 0 and count + 1 are refused
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name = table_name();
  const std::string path = name + ".db";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  TableHandle* t = tOpen(name.c_str());
  if (t != nullptr) {
    const int16_t fields = tFieldCount(t);
    for (int16_t f = 1; f <= fields; ++f) {
      std::unique_ptr<char[]> field_name(new char[kNameBytes]);
      tFieldName(t, f, field_name.get());
      tFieldNumber(t, field_name.get());
    }
    read_record(t);
    for (int step = 0; step < kMaxSteps && tNext(t) != -1; ++step) read_record(t);
    for (int step = 0; step < kMaxSteps && tPrev(t) != -1; ++step) read_record(t);
    if (tSeek(t, 0, 2) != -1) read_record(t);
    tPutField(t, 1, "1");
    tPutShort(t, fields, 7);
    tPutNum(t, fields, 2.5);
    // A close that cannot write leaves the handle open; a second try releases it or
    // reports the same failure.
    if (tClose(t) != 0 && tClose(t) != 0) {
      char message[kErrorBytes];
      std::fprintf(stderr, "close failed twice: %s\n", tErrMsg(message));
    }
  }
  std::remove(path.c_str());
  return 0;
}
