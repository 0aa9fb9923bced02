// Builds against table/table.h alone: creates the settings table in a scratch directory,
// appends its record, closes it and checks the file's size and counts.
//
// Because it may include nothing but table/table.h, it keeps its own copy of the settings
// table's field names and types below; the tests' copy is table/testing/settings_layout.h
// and the program's app/settings/settings_layout.cpp (a test checks that those two agree).
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "table/table.h"

namespace {

const char* const kNames[] = {"Program type",
                              "Name",
                              "Mouse",
                              "Adapter",
                              "Ramdisk",
                              "Ramdisk Drive Letter",
                              "Path TIRVEKMN.DB",
                              "Path TIRVEKLN.DB",
                              "Path TIRVEKHK.DB",
                              "Path TIRVEKHP.DB",
                              "Path TIRVEKCK.DB",
                              "Mouse verpix",
                              "Mouse horpix",
                              "Mouse wverpix",
                              "Mouse whorpix",
                              "Help System",
                              "Error Checking",
                              "Memory Loading"};
const char* const kTypes[] = {"A20",  "A30",  "S", "S", "S", "A200", "A200", "A200", "A200",
                              "A200", "A200", "S", "S", "S", "S",    "S",    "S",    "S"};

constexpr int16_t kFieldCount = sizeof kNames / sizeof kNames[0];
static_assert(sizeof kTypes / sizeof kTypes[0] == kFieldCount, "a type for every field");

constexpr long kFileSize = 2569;
constexpr int kHeaderSize = 521;

int fail(const char* what) {
  std::fprintf(stderr, "header_only_check: %s (tErrno %d)\n", what, tErrno);
  return 1;
}

unsigned word(const unsigned char* bytes, int offset) {
  return static_cast<unsigned>(bytes[offset] | (bytes[offset + 1] << 8));
}

}  // namespace

int main() {
  char dir[] = "/tmp/tablecheckXXXXXX";
  if (mkdtemp(dir) == nullptr) return fail("no scratch directory");
  char name[64];
  std::snprintf(name, sizeof name, "%s/tirveksu", dir);
  char file[72];
  std::snprintf(file, sizeof file, "%s.db", name);

  TableHandle* table = tCreate(name, kFieldCount, kNames, kTypes, 0);
  if (table == nullptr) return fail("tCreate");
  if (tAppend(table) != 1) return fail("tAppend");
  if (tClose(table) != 0) return fail("tClose");

  unsigned char bytes[kFileSize + 1];
  FILE* in = std::fopen(file, "rb");
  if (in == nullptr) return fail("no file");
  const size_t size = std::fread(bytes, 1, sizeof bytes, in);
  std::fclose(in);
  std::remove(file);
  rmdir(dir);

  if (size != kFileSize) return fail("file size is not 2569");
  if (word(bytes, 0x00) != 1270 || word(bytes, 0x02) != kHeaderSize) return fail("sizes");
  for (int offset : {0x06, 0x0A, 0x0C, 0x0E, 0x10, 0x3A}) {
    if (word(bytes, offset) != 1) return fail("counts are not 1");
  }
  for (int offset : {0, 2, 4}) {
    if (word(bytes, kHeaderSize + offset) != 0) return fail("block 1 header is not zero");
  }
  std::puts("header_only_check: ok");
  return 0;
}
