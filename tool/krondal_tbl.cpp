// krondal-tbl: looks into and changes table files from the command line.
//
//   krondal-tbl info TABLE                    field count, record count, block size, fields
//   krondal-tbl dump TABLE                    every record, one line each, fields tab-separated
//   krondal-tbl get TABLE RECORD FIELD        one field's text, as stored
//   krondal-tbl set TABLE RECORD FIELD TEXT   stores TEXT into one field and closes the table
//
// TABLE is a table name or its file's name. RECORD counts from 1. FIELD is a field number,
// or else a field name exactly as stored. A refusal or an engine error prints one line on
// standard error and gives exit status 1 (2 for a wrong command line); nothing is written
// then.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "table/table.h"
#include "tool/failure_text.h"
#include "tool/field_escape.h"
#include "tool/table_location.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr char kProgram[] = "krondal-tbl";
constexpr char kExtension[] = ".db";
// tGetField needs at most 256 bytes (an A255 field), tFieldType 5, tFieldName 26.
constexpr int kFieldTextBytes = 256;
constexpr int kTypeBytes = 5;
constexpr int kNameBytes = 26;

constexpr char kUsage[] =
    "Usage: krondal-tbl info TABLE\n"
    "       krondal-tbl dump TABLE\n"
    "       krondal-tbl get TABLE RECORD FIELD\n"
    "       krondal-tbl set TABLE RECORD FIELD TEXT\n"
    "       krondal-tbl --help | --version\n"
    "\n"
    "Looks into and changes KRONDAL's table files.\n"
    "  info  the field count, record count and block size, then each field's number,\n"
    "        name and type, tab-separated\n"
    "  dump  every record, one line each, its fields' texts tab-separated; a tab, line\n"
    "        feed, carriage return or backslash in a text is written \\t, \\n, \\r or \\\\,\n"
    "        any other control byte \\xHH\n"
    "  get   the text of one field of one record, exactly as stored\n"
    "  set   stores TEXT into one field of one record and writes the table back\n"
    "TABLE is a table name (a base name of 1 to 8 characters, no \".\") or its file's name\n"
    "ending in \".db\", in any directory. RECORD counts from 1. FIELD is a field number\n"
    "or, when it is not one, a field name exactly as stored.\n"
    "Exit status: 0 done, 1 refused or failed (one line on standard error), 2 usage.\n";

int fail(const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", kProgram, what.c_str());
  return kExitFailure;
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

// The system's error number of opening `path` for reading and writing, 0 when it opens.
int open_error(const std::string& path) {
  const int file = ::open(path.c_str(), O_RDWR);
  if (file < 0) return errno;
  ::close(file);
  return 0;
}

// An open table that is closed when the command ends, unless it was closed on purpose.
class OpenTable {
 public:
  explicit OpenTable(const TableLocation& location)
      : location_(location), table_(tOpen(location.engine_name.c_str())) {}
  ~OpenTable() {
    if (table_ != nullptr) tClose(table_);
  }
  OpenTable(const OpenTable&) = delete;
  OpenTable& operator=(const OpenTable&) = delete;

  TableHandle* get() const { return table_; }
  const TableLocation& location() const { return location_; }
  // Closes the table; the engine's error number, 0 on success.
  int16_t close() {
    const int16_t result = tClose(table_);
    if (result == 0) table_ = nullptr;
    return result;
  }

 private:
  TableLocation location_;
  TableHandle* table_;
};

// Makes `record` current; false (after the error line) when there is no such record.
bool seek_record(OpenTable& table, const char* record_text, int* status) {
  const int32_t record = positive_number(record_text);
  const int32_t count = tRecCount(table.get());
  if (record < 1 || record > count) {
    *status = fail("no record " + std::string(record_text) + " in " + table.location().table +
                   " (" + std::to_string(count) + " records)");
    return false;
  }
  if (tSeek(table.get(), record - 1, 0) != record) {
    *status = fail(record_failure_text(table.location(), record, tErrno, tOsErrno));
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
  *status = fail("no field " + std::string(field_text) + " in " + table.location().table);
  return 0;
}

int command_info(OpenTable& table, char** /*arguments*/) {
  TableHandle* t = table.get();
  const int16_t fields = tFieldCount(t);
  std::printf("fields\t%d\n", static_cast<int>(fields));
  std::printf("records\t%ld\n", static_cast<long>(tRecCount(t)));
  std::printf("block size\t%d\n", static_cast<int>(tBlockSize(t)));
  for (int16_t f = 1; f <= fields; ++f) {
    char name[kNameBytes] = "";
    char type[kTypeBytes] = "?";
    tFieldName(t, f, name);
    tFieldType(t, f, type);
    std::printf("%d\t%s\t%s\n", static_cast<int>(f), escape_field(name).c_str(), type);
  }
  return kExitOk;
}

int command_dump(OpenTable& table, char** /*arguments*/) {
  TableHandle* t = table.get();
  const int32_t records = tRecCount(t);
  const int16_t fields = tFieldCount(t);
  for (int32_t r = 1; r <= records; ++r) {
    if (r > 1 && tNext(t) != r)
      return fail(record_failure_text(table.location(), r, tErrno, tOsErrno));
    std::string line;
    for (int16_t f = 1; f <= fields; ++f) {
      char text[kFieldTextBytes] = "";
      tGetField(t, f, text);
      if (f > 1) line += '\t';
      line += escape_field(text);
    }
    std::printf("%s\n", line.c_str());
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
    return fail("field " + std::to_string(field) + " (type " + type + ") refuses the text \"" +
                text + "\"");
  }
  const int16_t error = table.close();
  if (error != 0) {
    return fail(save_failure_text(table.location(), error, tOsErrno, tErrFile()));
  }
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

bool is_option(int argc, char** argv, const char* long_name, const char* short_name) {
  return argc == 2 && (std::strcmp(argv[1], long_name) == 0 ||
                       (short_name != nullptr && std::strcmp(argv[1], short_name) == 0));
}

}  // namespace

int main(int argc, char** argv) {
  if (is_option(argc, argv, "--help", "-h")) {
    std::fputs(kUsage, stdout);
    return kExitOk;
  }
  if (is_option(argc, argv, "--version", nullptr)) {
    std::printf("%s %s\n", kProgram, KRONDAL_VERSION);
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
  const TableLocation location = locate_table(argv[2]);
  if (const int error = enter_table_directory(location); error != 0) {
    return fail(open_failure_text(location, kErrFileOpen, error));
  }
  OpenTable table(location);
  if (table.get() == nullptr) {
    const int16_t error = tErrno;
    const int system_error =
        error == kErrFileOpen ? open_error(location.engine_name + kExtension) : tOsErrno;
    return fail(open_failure_text(location, error, system_error));
  }
  return command->run(table, argv + 3);
}
