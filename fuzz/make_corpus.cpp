// Writes the seed corpus of the fuzz targets into OUT_DIR:
//   OUT_DIR/table_file/  valid tables: one of each field type with values and blanks, the
//                        settings table with its record, a table of several blocks;
//   OUT_DIR/value_text/  type strings with texts, accepted and refused ones;
//   OUT_DIR/table_ops/   operation sequences: moves and reads, many blocks, stops with
//                        the power lost, a failed write, an empty.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "table/table.h"
#include "table/testing/settings_layout.h"

namespace {

struct TableSeed {
  const char* name;
  std::vector<const char*> field_names;
  std::vector<const char*> types;
  std::vector<std::vector<const char*>> records;  // texts for tPutField, field by field
};

const std::vector<TableSeed>& table_seeds() {
  static const std::vector<TableSeed> kSeeds = {
      {"text", {"Name"}, {"A10"}, {{"abc"}, {""}, {"0123456789"}}},
      {"date", {"When"}, {"D"}, {{"3/5/88"}, {""}, {"12/31/2100"}, {"1/1/0"}}},
      {"short", {"Count"}, {"S"}, {{"1"}, {"-32767"}, {"32767"}, {""}}},
      {"money", {"Price"}, {"$"}, {{"$12.50"}, {"-0.01"}, {"99999999999999"}, {""}}},
      {"number", {"Ratio"}, {"N"}, {{".5"}, {"-123.456"}, {"1000000000000000000"}, {""}}},
      {"mixed",
       {"Text", "When", "Count", "Price", "Ratio"},
       {"A5", "D", "S", "$", "N"},
       {{"ab", "2/29/2000", "-5", "1.25", "0.001"}, {"", "", "", "", ""}}},
      // Records of 1000 bytes: one per 1024-byte block.
      {"blocks",
       {"One", "Two", "Three", "Four", "Five"},
       {"A200", "A200", "A200", "A200", "A200"},
       {{"first", "", "", "", "1"}, {"second"}, {"third", "", "", "", "3"}}},
      {"tirveksu",
       {std::begin(kSettingsNames), std::end(kSettingsNames)},
       {std::begin(kSettingsTypes), std::end(kSettingsTypes)},
       {{"Single User", "Ann Example", "1", "0", "0", "D:\\", "C:\\TV\\", "C:\\TV\\", "C:\\TV\\",
         "C:\\TV\\", "C:\\TV\\", "10", "5", "4", "24", "1", "1", "0"}}},
  };
  return kSeeds;
}

// Type string, line feed, text: the input form of the value fuzzer.
const char* const kValueSeeds[][2] = {
    {"A10", "abc  "},     {"A1", "x"},
    {"D", "3/5/88"},      {"D", "03-05-1988"},
    {"D", "2/31/1988"},   {"D", "1/1/"},
    {"D", "13/1/88"},     {"S", "-32768"},
    {"S", " +5"},         {"S", "32768"},
    {"N", "12.5"},        {"N", " -.025"},
    {"N", "1e5"},         {"N", "99999999999999999999"},
    {"$", "$-12.50"},     {"$", "9999999999999.5"},
    {"A200", "C:\\TV\\"}, {"Date", "12/31/2100"},
};

// The operations fuzzer's input: the shape, then opcodes with their argument bytes (see
// table_ops_fuzzer.cpp): 0 append, 2 to 4 field writes, 5 tSeek, 6 tNext, 7 tPrev,
// 8 compare, 9 close and reopen, 10 empty, 11 fail a call, 12 stop the machine,
// 13 many appends.
const std::vector<std::vector<uint8_t>> kOperationSeeds = {
    // Three records written and read back, moves of every origin, a reopen.
    {0, 0, 0, 0, 2, 5, 0, 0, 3, 7, 1,    4, 5, 'a', 'b', 'c', 'd', 'e', 5, 0,
     1, 0, 8, 9, 6, 8, 7, 8, 5, 0, 0xFE, 2, 8, 5,   0,   9,   3,   9,   8},
    // Fifty records over thirteen blocks, a change in the first, the power lost at the
    // tenth file call of the save (torn).
    {1, 13, 50, 2, 1, 2,   0,   5,   0,   0,  0, 2, 9, 0, 0, 5,
     0, 0,  0,  4, 4, 'x', 'y', 'z', 'w', 12, 9, 1, 1, 9, 8},
    // A torn write of the save's second block write.
    {2, 13, 12, 9, 5, 0, 3, 0, 2, 7, 7, 0, 11, 4, 2, 1, 9, 8, 6, 8},
    // One record per block, emptied, filled again, the process stopped in the save.
    {3, 13, 20, 9, 10, 13, 5, 4, 3, 'q', 'r', 's', 12, 6, 0, 0, 9, 8},
    // Records changed across the table, the power lost in the save with the waiting
    // writes landing in any order.
    {0, 13, 60, 9, 5, 0, 7, 0, 2, 1, 1, 0, 5, 0, 40, 0, 3, 3, 3, 12, 12, 0, 2, 0x34, 0x12, 9, 8},
};

bool write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates the table in `work`, fills it and copies its file into `out`.
bool make_table(const TableSeed& seed, const std::string& work, const std::string& out) {
  const std::string name = work + "/" + seed.name;
  TableHandle* t = tCreate(name.c_str(), static_cast<int16_t>(seed.types.size()),
                           seed.field_names.data(), seed.types.data(), 0);
  if (t == nullptr) return false;
  for (const auto& record : seed.records) {
    if (tAppend(t) == -1) return false;
    for (size_t f = 0; f < record.size(); ++f) {
      if (tPutField(t, static_cast<int16_t>(f + 1), record[f]) != 1) return false;
    }
  }
  if (tClose(t) != 0) return false;
  const std::string bytes = read_file(name + ".db");
  std::remove((name + ".db").c_str());
  return !bytes.empty() && write_file(out + "/" + seed.name + ".db", bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: make_corpus OUT_DIR\n");
    return 2;
  }
  const std::string out = argv[1];
  const std::string tables = out + "/table_file", values = out + "/value_text",
                    operations = out + "/table_ops";
  for (const std::string& dir : {out, tables, values, operations}) mkdir(dir.c_str(), 0755);
  // The tables are made in a short temporary directory: a table name's directory part holds
  // at most 65 characters, and OUT_DIR may be deeper.
  char work_pattern[] = "/tmp/corpusXXXXXX";
  if (mkdtemp(work_pattern) == nullptr) {
    std::fprintf(stderr, "make_corpus: cannot make a temporary directory\n");
    return 1;
  }
  const std::string work = work_pattern;
  for (const TableSeed& seed : table_seeds()) {
    if (!make_table(seed, work, tables)) {
      char message[51];
      std::fprintf(stderr, "make_corpus: cannot make table %s: %s\n", seed.name, tErrMsg(message));
      rmdir(work.c_str());
      return 1;
    }
  }
  rmdir(work.c_str());
  int n = 0;
  for (const auto& seed : kValueSeeds) {
    if (!write_file(values + "/seed" + std::to_string(n++),
                    std::string(seed[0]) + "\n" + seed[1])) {
      std::fprintf(stderr, "make_corpus: cannot write into %s\n", values.c_str());
      return 1;
    }
  }
  n = 0;
  for (const auto& seed : kOperationSeeds) {
    if (!write_file(operations + "/seed" + std::to_string(n++),
                    std::string(seed.begin(), seed.end()))) {
      std::fprintf(stderr, "make_corpus: cannot write into %s\n", operations.c_str());
      return 1;
    }
  }
  return 0;
}
