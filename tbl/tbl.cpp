// tbl: looks into and changes table files from the command line.
//
//   tbl info TABLE                    field count, record count, block size, the fields
//   tbl dump TABLE                    every record, one line each, fields tab-separated
//   tbl get TABLE RECORD FIELD        one field's text
//   tbl set TABLE RECORD FIELD TEXT   stores TEXT into one field and closes the table
//
// TABLE is a table name with or without ".db". RECORD counts from 1. FIELD is a field
// number, or else a field name exactly as stored. A refusal or an engine error prints one
// line on standard error and gives exit status 1 (2 for a wrong command line); nothing is
// written then.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "table/table.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr char kExtension[] = ".db";
// tGetField needs at most 256 bytes (an A255 field), tErrMsg 51, tFieldType 5, tFieldName 26.
constexpr int kFieldTextBytes = 256;
constexpr int kErrorTextBytes = 51;
constexpr int kTypeBytes = 5;
constexpr int kNameBytes = 26;

// Block sizes come in units of 1024 bytes: the fewest units that hold the 6-byte block
// header and one record.
constexpr int kBlockUnit = 1024;
constexpr int kBlockHeaderBytes = 6;

constexpr char kUsage[] =
    "Usage: tbl info TABLE\n"
    "       tbl dump TABLE\n"
    "       tbl get TABLE RECORD FIELD\n"
    "       tbl set TABLE RECORD FIELD TEXT\n"
    "       tbl --help\n"
    "\n"
    "Looks into and changes table files.\n"
    "  info  the field count, record count and block size, then each field's number,\n"
    "        name and type, tab-separated\n"
    "  dump  every record, one line each, its fields' texts tab-separated\n"
    "  get   the text of one field of one record\n"
    "  set   stores TEXT into one field of one record and writes the table back\n"
    "TABLE is a table name, with or without \".db\". RECORD counts from 1. FIELD is a\n"
    "field number or, when it is not one, a field name exactly as stored.\n";

// Prints "tbl: <what>" and, when the engine has a number, its text.
int fail(const std::string& what, bool with_engine_error) {
  if (with_engine_error) {
    char message[kErrorTextBytes];
    std::fprintf(stderr, "tbl: %s: %s (error %d)\n", what.c_str(), tErrMsg(message),
                 static_cast<int>(tErrno));
  } else {
    std::fprintf(stderr, "tbl: %s\n", what.c_str());
  }
  return kExitFailure;
}

std::string table_name(const char* argument) {
  std::string name = argument;
  const size_t extension = std::strlen(kExtension);
  if (name.size() > extension &&
      name.compare(name.size() - extension, extension, kExtension) == 0) {
    name.resize(name.size() - extension);
  }
  return name;
}

// A decimal number of 1 or more, digits only; 0 when the text is not one.
int32_t positive_number(const char* text) {
  if (*text == '\0') return 0;
  int64_t value = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return 0;
    value = value * 10 + (*p - '0');
    if (value > INT32_MAX) return 0;
  }
  return static_cast<int32_t>(value);
}

// The field's size from its type string, 0 for a type this tool cannot size.
int field_size(TableHandle* table, int16_t field) {
  char type[kTypeBytes];
  if (tFieldType(table, field, type) == nullptr) return 0;
  switch (type[0]) {
    case 'A':
      return std::atoi(type + 1);
    case 'D':
      return 4;
    case 'S':
      return 2;
    default:  // N and $
      return 8;
  }
}

// An open table that is closed when the command ends, unless it was closed on purpose.
class OpenTable {
 public:
  explicit OpenTable(const std::string& name) : name_(name), table_(tOpen(name.c_str())) {}
  ~OpenTable() {
    if (table_ != nullptr) tClose(table_);
  }
  OpenTable(const OpenTable&) = delete;
  OpenTable& operator=(const OpenTable&) = delete;

  TableHandle* get() const { return table_; }
  const std::string& name() const { return name_; }
  // Closes the table; the engine's error number, 0 on success.
  int16_t close() {
    const int16_t result = tClose(table_);
    if (result == 0) table_ = nullptr;
    return result;
  }

 private:
  std::string name_;
  TableHandle* table_;
};

// Makes `record` current; false (after the error line) when there is no such record.
bool seek_record(OpenTable& table, const char* record_text, int* status) {
  const int32_t record = positive_number(record_text);
  const int32_t count = tRecCount(table.get());
  if (record < 1 || record > count) {
    *status = fail("no record " + std::string(record_text) + " in " + table.name() + " (" +
                       std::to_string(count) + " records)",
                   false);
    return false;
  }
  if (tSeek(table.get(), record - 1, 0) != record) {
    *status = fail("cannot reach record " + std::to_string(record), true);
    return false;
  }
  return true;
}

// The field named by `field_text`; 0 (after the error line) when there is none.
int16_t find_field(OpenTable& table, const char* field_text, int* status) {
  const int32_t number = positive_number(field_text);
  if (number >= 1 && number <= tFieldCount(table.get())) return static_cast<int16_t>(number);
  const int16_t named = tFieldNumber(table.get(), field_text);
  if (named >= 1) return named;
  *status = fail("no field " + std::string(field_text) + " in " + table.name(), false);
  return 0;
}

int command_info(OpenTable& table, char** /*arguments*/) {
  TableHandle* t = table.get();
  const int16_t fields = tFieldCount(t);
  int record_size = 0;
  bool sized = true;
  for (int16_t f = 1; f <= fields; ++f) {
    const int size = field_size(t, f);
    sized = sized && size > 0;
    record_size += size;
  }
  std::printf("fields\t%d\n", static_cast<int>(fields));
  std::printf("records\t%ld\n", static_cast<long>(tRecCount(t)));
  if (sized) {
    std::printf("block size\t%d\n",
                ((record_size + kBlockHeaderBytes - 1) / kBlockUnit + 1) * kBlockUnit);
  } else {
    std::printf("block size\t?\n");
  }
  for (int16_t f = 1; f <= fields; ++f) {
    char name[kNameBytes] = "";
    char type[kTypeBytes] = "?";
    tFieldName(t, f, name);
    tFieldType(t, f, type);
    std::printf("%d\t%s\t%s\n", static_cast<int>(f), name, type);
  }
  return kExitOk;
}

int command_dump(OpenTable& table, char** /*arguments*/) {
  TableHandle* t = table.get();
  const int32_t records = tRecCount(t);
  const int16_t fields = tFieldCount(t);
  for (int32_t r = 1; r <= records; ++r) {
    if (r > 1 && tNext(t) != r) return fail("cannot reach record " + std::to_string(r), true);
    for (int16_t f = 1; f <= fields; ++f) {
      char text[kFieldTextBytes] = "";
      tGetField(t, f, text);
      std::printf(f == 1 ? "%s" : "\t%s", text);
    }
    std::printf("\n");
  }
  return kExitOk;
}

int command_get(OpenTable& table, char** arguments) {
  const char* record = arguments[0];
  const char* field_text = arguments[1];
  int status = kExitOk;
  if (!seek_record(table, record, &status)) return status;
  const int16_t field = find_field(table, field_text, &status);
  if (field == 0) return status;
  char text[kFieldTextBytes] = "";
  tGetField(table.get(), field, text);
  std::printf("%s\n", text);
  return kExitOk;
}

int command_set(OpenTable& table, char** arguments) {
  const char* record = arguments[0];
  const char* field_text = arguments[1];
  const char* text = arguments[2];
  int status = kExitOk;
  if (!seek_record(table, record, &status)) return status;
  const int16_t field = find_field(table, field_text, &status);
  if (field == 0) return status;
  if (tPutField(table.get(), field, text) != 1) {
    char type[kTypeBytes] = "?";
    tFieldType(table.get(), field, type);
    return fail(
        "field " + std::to_string(field) + " (type " + type + ") refuses the text \"" + text + "\"",
        false);
  }
  if (table.close() != 0) return fail("cannot write " + table.name(), true);
  return kExitOk;
}

struct Command {
  const char* name;
  int arguments;  // after TABLE
  int (*run)(OpenTable& table, char** arguments);
};

constexpr Command kCommands[] = {
    {"info", 0, command_info},
    {"dump", 0, command_dump},
    {"get", 2, command_get},
    {"set", 3, command_set},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return kExitOk;
  }
  const Command* command = nullptr;
  for (const Command& c : kCommands) {
    if (argc >= 2 && std::strcmp(argv[1], c.name) == 0) command = &c;
  }
  if (command == nullptr || argc != 3 + command->arguments) {
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  OpenTable table(table_name(argv[2]));
  if (table.get() == nullptr) return fail("cannot open " + table.name(), true);
  return command->run(table, argv + 3);
}
