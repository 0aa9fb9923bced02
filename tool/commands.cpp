#include "tool/commands.h"

#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/control_glyphs.h"
#include "table/table.h"
#include "tool/dump_forms.h"
#include "tool/failure_text.h"
#include "tool/field_escape.h"
#include "tool/file_kind.h"
#include "platform/locale_text.h"
#include "tool/table_location.h"
#include "tool/tool_output.h"
#include "tool/value_rules.h"

// An open table that is closed when the command ends, unless it was closed on purpose.
class OpenTable {
 public:
  OpenTable(const TableLocation& location, Access access)
      : location_(location),
        table_(access == Access::kRead ? tOpenRead(location.engine_name.c_str())
                                       : tOpen(location.engine_name.c_str())) {}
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

namespace {

// tGetField needs at most 256 bytes (an A255 field), tFieldType 5, tFieldName 26.
constexpr int kFieldTextBytes = 256;
constexpr int kTypeBytes = 5;
constexpr int kNameBytes = 26;
// A dump of up to this many bytes is written whole once every record is read (a failure
// then writes nothing); a longer one goes out in parts of about this size, so that the
// tool's memory does not grow with the table.
constexpr size_t kDumpPartBytes = 1 << 20;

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

std::string range_text(const char* what, int32_t count) {
  if (count == 0) return std::string("(it has no ") + what + "s)";
  return std::string("(") + what + "s 1 to " + std::to_string(count) + ")";
}

// The text of field `field` of the current record, as stored.
std::string field_bytes(TableHandle* t, int16_t field) {
  char text[kFieldTextBytes] = "";
  tGetField(t, field, text);
  return text;
}

std::string field_name(TableHandle* t, int16_t field) {
  char name[kNameBytes] = "";
  tFieldName(t, field, name);
  return name;
}

std::string field_type(TableHandle* t, int16_t field) {
  char type[kTypeBytes] = "?";
  tFieldType(t, field, type);
  return type;
}

// A table text in the user's terms, for a form that can escape: the table's bytes with
// --raw, else the locale's characters, "\xHH" for a byte whose character the locale lacks.
std::string shown(const std::string& bytes, const Options& options) {
  if (options.raw) return bytes;
  std::string out;
  LackingCharacter lacking;
  table_to_locale(bytes, Lacking::kByteEscape, &out, &lacking);
  return out;
}

// A table text in the user's terms, for a form without escapes: false (after the error
// line) when the locale lacks one of its characters.
bool shown_exactly(const std::string& bytes, const Options& options, const std::string& what,
                   std::string* out, int* status) {
  if (options.raw) {
    *out = bytes;
    return true;
  }
  LackingCharacter lacking;
  if (table_to_locale(bytes, Lacking::kRefuse, out, &lacking)) return true;
  *status = fail(what + " holds " + code_point_text(lacking.character) + " (the table's byte " +
                 byte_text(lacking.byte) + "), which the locale's character set " +
                 locale_charset() + " lacks; a UTF-8 locale shows it, --raw gives the bytes");
  return false;
}

// A text of the user's as table bytes: false (after the error line) when it cannot be one.
bool stored_form(const char* text, const Options& options, const std::string& what,
                 std::string* bytes, int* status) {
  if (options.raw) {
    *bytes = text;
    return true;
  }
  std::string why;
  if (locale_to_table(text, bytes, &why)) return true;
  *status = fail(what + " \"" + text + "\" cannot be stored: " + why);
  return false;
}

// Makes `record` current; false (after the error line) when there is no such record.
bool seek_record(OpenTable& table, const char* record_text, int* status) {
  const int32_t record = positive_number(record_text);
  const int32_t count = tRecCount(table.get());
  if (record < 1 || record > count) {
    *status = fail("no record " + std::string(record_text) + " in " + table.location().table + " " +
                   range_text("record", count));
    return false;
  }
  if (tSeek(table.get(), record - 1, 0) != record) {
    *status = fail(record_failure_text(table.location(), record, tErrno, tOsErrno));
    return false;
  }
  return true;
}

// The field named by `field_text`; 0 (after the error line) when there is none.
int16_t find_field(OpenTable& table, const char* field_text, const Options& options, int* status) {
  const int16_t fields = tFieldCount(table.get());
  const int32_t number = positive_number(field_text);
  if (number >= 1 && number <= fields) return static_cast<int16_t>(number);
  std::string name;
  std::string ignored;
  if (options.raw) {
    name = field_text;
  } else if (!locale_to_table(field_text, &name, &ignored)) {
    name.clear();  // no stored name holds a character that code page 437 lacks
  }
  const int16_t named = name.empty() ? -1 : tFieldNumber(table.get(), name.c_str());
  if (named >= 1) return named;
  *status = fail("no field " + std::string(field_text) + " in " + table.location().table + " " +
                 range_text("field", fields));
  return 0;
}

// Puts `table` on the record arguments[0] and finds the field arguments[1], as get and
// set name them; 0 with *status set when either is not there.
int16_t seek_record_field(OpenTable& table, const Options& options, char** arguments, int* status) {
  if (!seek_record(table, arguments[0], status)) return 0;
  return find_field(table, arguments[1], options, status);
}

int command_info(OpenTable& table, const Options& options, char** /*arguments*/, std::string* out) {
  TableHandle* t = table.get();
  const int16_t fields = tFieldCount(t);
  *out += "fields\t" + std::to_string(fields) + "\n";
  *out += "records\t" + std::to_string(tRecCount(t)) + "\n";
  *out += "block size\t" + std::to_string(tBlockSize(t)) + "\n";
  for (int16_t f = 1; f <= fields; ++f) {
    *out += std::to_string(f) + "\t" + shown(escape_field(field_name(t, f)), options) + "\t" +
            field_type(t, f) + "\n";
  }
  return kExitOk;
}

// One line of dump's tab-separated form or of its CSV form; false (after the error line)
// when a CSV text cannot be shown.
bool dump_line(const std::vector<std::string>& texts, const Options& options,
               const std::string& what, std::string* out, int* status) {
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) *out += options.form == DumpForm::kCsv ? ',' : '\t';
    if (options.form == DumpForm::kLines) {
      *out += shown(escape_field(texts[i]), options);
      continue;
    }
    std::string text;
    if (!shown_exactly(texts[i], options, what + ", field " + std::to_string(i + 1), &text,
                       status)) {
      return false;
    }
    *out += csv_field(text);
  }
  *out += '\n';
  return true;
}

std::string json_fields(TableHandle* t) {
  std::string out = "{\"fields\": [";
  const int16_t fields = tFieldCount(t);
  for (int16_t f = 1; f <= fields; ++f) {
    if (f > 1) out += ",";
    out += "\n  {\"number\": " + std::to_string(f) +
           ", \"name\": " + json_string(table_characters(field_name(t, f))) +
           ", \"type\": " + json_string(table_characters(field_type(t, f))) + "}";
  }
  return out + "],\n \"records\": [";
}

std::string json_record(const std::vector<std::string>& texts) {
  std::string out = "\n  [";
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ", ";
    out += json_string(table_characters(texts[i]));
  }
  return out + "]";
}

int command_dump(OpenTable& table, const Options& options, char** /*arguments*/, std::string* out) {
  TableHandle* t = table.get();
  const int32_t records = tRecCount(t);
  const int16_t fields = tFieldCount(t);
  std::vector<std::string> texts(static_cast<size_t>(fields));
  int status = kExitOk;
  if (options.form == DumpForm::kJson) {
    *out += json_fields(t);
  } else {
    for (int16_t f = 1; f <= fields; ++f) texts[f - 1] = field_name(t, f);
    if (!dump_line(texts, options, "the field names", out, &status)) return status;
  }
  for (int32_t r = 1; r <= records; ++r) {
    if (r > 1 && tNext(t) != r)
      return fail(record_failure_text(table.location(), r, tErrno, tOsErrno));
    for (int16_t f = 1; f <= fields; ++f) texts[f - 1] = field_bytes(t, f);
    if (options.form == DumpForm::kJson) {
      if (r > 1) *out += ',';
      *out += json_record(texts);
    } else if (!dump_line(texts, options, "record " + std::to_string(r), out, &status)) {
      return status;
    }
    if (out->size() >= kDumpPartBytes) {
      if (write_out_checked(*out) != kExitOk) return kExitFailure;
      out->clear();
    }
  }
  if (options.form == DumpForm::kJson) *out += records > 0 ? "\n ]}\n" : "]}\n";
  return kExitOk;
}

int command_get(OpenTable& table, const Options& options, char** arguments, std::string* out) {
  const char* record = arguments[0];
  int status = kExitOk;
  const int16_t field = seek_record_field(table, options, arguments, &status);
  if (field == 0) return status;
  std::string text;
  if (!shown_exactly(field_bytes(table.get(), field), options,
                     "record " + std::string(record) + ", field " + std::to_string(field), &text,
                     &status)) {
    return status;
  }
  // A person reading the text on a terminal must not have its control bytes act there;
  // a pipe or a file gets the text exactly.
  *out += (isatty(STDOUT_FILENO) == 1 ? without_control_bytes(text) : text) + "\n";
  return kExitOk;
}

int command_set(OpenTable& table, const Options& options, char** arguments, std::string* /*out*/) {
  const char* text = arguments[2];
  int status = kExitOk;
  const int16_t field = seek_record_field(table, options, arguments, &status);
  if (field == 0) return status;
  const std::string type = field_type(table.get(), field);
  const std::string what = "field " + std::to_string(field) + " (type " + type + ")";
  std::string bytes;
  if (!stored_form(text, options, "the text", &bytes, &status)) return status;
  if (!field_takes(type.c_str(), bytes.c_str()) ||
      tPutField(table.get(), field, bytes.c_str()) != 1) {
    return fail(what + " refuses the text \"" + text + "\": " + texts_taken(type.c_str()));
  }
  if (table.close() != 0) {
    return fail(save_failure_text(table.location(), tErrno, tOsErrno, tErrFile()));
  }
  return kExitOk;
}

// The commands, one row each (tool/commands.h): the command line, the usage and --help
// (tool/help_text.cpp) are made from these rows.
constexpr Command kCommands[] = {
    {"info", "TABLE", false, Access::kRead,
     "the field count, record count and block size, then each field's number,\n"
     "name and type, tab-separated",
     command_info},
    {"dump", "TABLE", true, Access::kRead,
     "a line of field names, then every record, one line each, its fields' texts\n"
     "tab-separated; a tab, line feed, carriage return or backslash in a text is\n"
     "written \\t, \\n, \\r or \\\\, any other control byte \\xHH",
     command_dump},
    {"get", "TABLE RECORD FIELD", false, Access::kRead, "the text of one field of one record",
     command_get},
    {"set", "TABLE RECORD FIELD TEXT", false, Access::kReadWrite,
     "checks TEXT against the field's type, stores it and writes the table back", command_set},
};

}  // namespace

std::span<const Command> commands() { return kCommands; }

const Command* find_command(std::string_view name) {
  for (const Command& c : kCommands) {
    if (name == c.name) return &c;
  }
  return nullptr;
}

namespace {

bool in_filter(const Command& command, CommandFilter filter) {
  switch (filter) {
    case CommandFilter::kAll:
      return true;
    case CommandFilter::kReading:
      return command.access == Access::kRead;
    case CommandFilter::kWriting:
      return command.access == Access::kReadWrite;
    case CommandFilter::kTakingForm:
      return command.takes_form;
  }
  return false;
}

}  // namespace

std::string command_names(CommandFilter filter, const char* last_joiner, bool quoted) {
  std::vector<std::string> names;
  for (const Command& c : kCommands) {
    if (!in_filter(c, filter)) continue;
    names.push_back(quoted ? std::string(1, '\'') + c.name + '\'' : std::string(c.name));
  }
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? std::string(" ") + last_joiner + " " : ", ";
    text += names[i];
  }
  return text;
}

int operand_count(const Command& command) {
  int count = 1;
  for (const char* p = command.operands; *p != '\0'; ++p) count += *p == ' ' ? 1 : 0;
  return count;
}

int run_command(const Command& command, const Options& options,
                const std::vector<char*>& operands) {
  const TableLocation location = locate_table(operands[0]);
  if (const int error = enter_table_directory(location); error != 0) {
    return fail(open_failure_text(location, kErrFileOpen, error, command.access));
  }
  // The engine refuses such a file too; saying what it is tells the user more, and a
  // FIFO is never opened (that could wait for a writer).
  if (const char* kind = irregular_file_kind(location.engine_name + kTableFileSuffix)) {
    return fail(location.file + " is " + kind + ", not a table file");
  }
  OpenTable table(location, command.access);
  if (table.get() == nullptr) {
    const std::string file = tErrFile();
    if (tErrno == kErrJournalRefused) {
      if (const char* kind = irregular_entry_kind(file)) {
        return fail(refused_journal_text(location, file, kind));
      }
    }
    return fail(open_failure_text(location, tErrno, tOsErrno, command.access, file));
  }
  std::string out;
  const int status = command.run(table, options, const_cast<char**>(operands.data()) + 1, &out);
  if (status != kExitOk) return status;
  return write_out_checked(out);
}
