// krondal --set [--dry-run] NAME=VALUE... [--name TEXT [directory]].
//
// The table is opened first, as it will be saved (tOpen refuses a table that cannot be),
// so that such a table is reported before any word. Then every value is checked before
// anything is written, in two steps: what the value alone decides, then what depends on
// the stored values (an empty entry stands for the stored value, as Enter alone does on a
// screen). Only when nothing was refused are the values that differ from the stored ones
// written, and the one tClose commits them all; when none differs the close writes
// nothing.
#include <strings.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/commands/output_text.h"
#include "app/commands/settings_commands.h"
#include "app/commands/standard_output.h"
#include "app/settings/app_state.h"
#include "app/settings/field_text.h"
#include "app/settings/first_run.h"
#include "app/settings/program_path.h"
#include "app/settings/setting_names.h"
#include "app/settings/setting_rules.h"
#include "app/settings/settings_layout.h"
#include "app/settings/settings_table_file.h"
#include "platform/control_glyphs.h"
#include "platform/cp437.h"
#include "platform/video_state.h"

namespace {

constexpr int16_t kNoIndexFields = 0;
constexpr const char* kYes = "yes";
constexpr const char* kNo = "no";

struct Change {
  const SettingName* setting;
  std::string value;  // as given; empty: the stored value, as Enter alone keeps it
};

// What a change writes: a number for an S field, a text for an A field.
struct FieldWrite {
  int16_t field;
  SettingKind kind;
  int16_t number;
  std::string text;
};

std::string refused(const SettingName& setting, std::string_view value, const char* rule) {
  return std::string(setting.name) + ": '" + std::string(value) + "' is refused: " + rule;
}

// Printable ASCII and white space: what the command line can give in the PC character set.
bool is_command_line_text(std::string_view value) {
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (!((byte >= 9 && byte <= 13) || (byte >= 32 && byte <= 126))) return false;
  }
  return true;
}

constexpr const char* kFlagRule = "the screen takes yes or no";
constexpr const char* kSensitivityRule = "the Mouse screen takes a number from 1 to 99";
constexpr const char* kPathRule =
    "with its white space removed and its final \\ the path is longer than its field's 200 "
    "characters";
constexpr const char* kTextRule = "only printable ASCII characters and white space are taken";

// The checks a value needs without the table; an empty text when it passes.
std::string check_value(const Change& change) {
  const SettingName& setting = *change.setting;
  const std::string& value = change.value;
  if (!is_command_line_text(value)) return refused(setting, value, kTextRule);
  switch (setting.kind) {
    case SettingKind::kFlag:
      if (strcasecmp(value.c_str(), kYes) != 0 && strcasecmp(value.c_str(), kNo) != 0) {
        return refused(setting, value, kFlagRule);
      }
      break;
    case SettingKind::kSensitivity:
      if (value.size() > kSensitivityEntryLength ||
          (!value.empty() && sensitivity_from_entry(value.c_str(), 0) == 0)) {
        return refused(setting, value, kSensitivityRule);
      }
      break;
    case SettingKind::kPath:
      if (normalised_path(value).size() > kLongestPath) return refused(setting, value, kPathRule);
      break;
    case SettingKind::kFixedText:
      break;
  }
  return "";
}

// Reads NAME=VALUE words into changes; false after writing the first refusal to `err`.
bool read_changes(const std::vector<std::string>& assignments, std::vector<Change>* changes,
                  std::FILE* err) {
  for (const std::string& assignment : assignments) {
    const std::size_t equals = assignment.find('=');
    const std::string name = assignment.substr(0, equals);
    const SettingName* setting = find_setting(name);
    std::string problem;
    if (setting == nullptr) {
      problem = "no setting is called '" + name + "' (the settings: " + setting_name_list() + ")";
    } else if (setting->field == kFieldUserName) {
      problem = "name cannot be changed: it is given once, with --name, when the table is made";
    } else if (setting->kind == SettingKind::kFixedText) {
      problem = std::string(setting->name) + " cannot be changed";
    } else {
      for (const Change& earlier : *changes) {
        if (earlier.setting == setting) problem = name + " is given twice";
      }
    }
    if (problem.empty()) {
      changes->push_back(Change{setting, assignment.substr(equals + 1)});
      problem = check_value(changes->back());
    }
    if (!problem.empty()) {
      print_error(problem, err);
      return false;
    }
  }
  return true;
}

bool is_given(const std::vector<Change>& changes, int16_t field) {
  for (const Change& change : changes) {
    if (change.setting->field == field) return true;
  }
  return false;
}

bool answers_yes(const std::vector<Change>& changes, int16_t field) {
  for (const Change& change : changes) {
    if (change.setting->field == field) return strcasecmp(change.value.c_str(), kYes) == 0;
  }
  return false;
}

// After YES the Mouse screen asks for the four sensitivities and the RAMdisk screen for
// its path; a value not given is the empty entry there, which keeps the stored one.
void add_follow_up_entries(std::vector<Change>* changes) {
  const struct {
    int16_t flag;
    std::vector<int16_t> entries;
  } kFollowUps[] = {
      {kFieldMouse, {kFieldMouseVerpix, kFieldMouseHorpix, kFieldMouseWverpix, kFieldMouseWhorpix}},
      {kFieldRamdisk, {kFieldRamdiskPath}},
  };
  for (const auto& follow_up : kFollowUps) {
    if (!answers_yes(*changes, follow_up.flag)) continue;
    for (int16_t field : follow_up.entries) {
      if (!is_given(*changes, field)) changes->push_back(Change{setting_of_field(field), ""});
    }
  }
}

// The write of a change against the stored values; an empty text in *problem when the
// change is taken.
FieldWrite resolve(const Change& change, std::string* problem) {
  const SettingName& setting = *change.setting;
  FieldWrite write{setting.field, setting.kind, 0, ""};
  switch (setting.kind) {
    case SettingKind::kFlag:
      write.number = flag_value(strcasecmp(change.value.c_str(), kYes) == 0);
      break;
    case SettingKind::kSensitivity: {
      int16_t stored = 0;  // a field without a value reads as 0
      tGetShort(settings_table, setting.field, &stored);
      write.number = sensitivity_from_entry(change.value.c_str(), stored);
      if (write.number == 0) {
        *problem = std::string(setting.name) + ": the stored " + std::to_string(stored) +
                   " is refused (" + kSensitivityRule + "): give " + setting.name + "=1 to 99";
      }
      break;
    }
    case SettingKind::kFixedText:  // refused by read_changes
      break;
    case SettingKind::kPath: {
      std::string entry = change.value;
      if (entry.empty()) {
        read_text_field(setting.field, value_buffer, kLongestFieldValue);
        entry = value_buffer;
      }
      write.text = normalised_path(entry);
      if (write.text.size() > kLongestPath) *problem = refused(setting, entry, kPathRule);
      break;
    }
  }
  return write;
}

void apply(const FieldWrite& write) {
  if (write.kind == SettingKind::kFlag || write.kind == SettingKind::kSensitivity) {
    tPutShort(settings_table, write.field, write.number);
  } else {
    tPutField(settings_table, write.field, write.text.c_str());
  }
}

// The given name, checked as the name entry checks it; false after the refusal.
bool take_given_name(const std::string& given, std::string* name, std::FILE* err) {
  std::vector<char> buffer(given.begin(), given.end());
  buffer.push_back('\0');
  if (given.size() > kUserNameLongest || !take_user_name(buffer.data())) {
    print_error("--name: '" + given + "' is refused: a name has " + kUserNameRuleText, err);
    return false;
  }
  *name = buffer.data();
  return true;
}

// What opening found.
enum class Opened {
  kTable,     // settings_table is open and holds its record
  kToCreate,  // no table, or one without its record: made anew only with a name
  kFailed,    // refused (the line is written)
};

struct Opening {
  Opened state = Opened::kFailed;
  bool replaces_file = false;  // a file without a record stands at the table's name
};

void release_table() {
  tClose(settings_table);  // nothing written yet: writes nothing
  settings_table = nullptr;
}

bool report_open_failure(const SettingsTableFile& table, std::FILE* err) {
  print_error("cannot open " + table.file + ": " + engine_failure_text(), err);
  return false;
}

// Opens an existing table to be changed: tOpen, which refuses a table that cannot be
// saved; for a dry run, tExists asks the same without writing, and tOpenRead reads.
bool open_to_change(const SettingsTableFile& table, bool dry_run, std::FILE* err) {
  if (dry_run && tExists(table.open_name.c_str()) != 1) return report_open_failure(table, err);
  settings_table = dry_run ? open_settings_for_reading(table) : tOpen(table.open_name.c_str());
  return settings_table != nullptr || report_open_failure(table, err);
}

Opening open_table(const SettingsTableFile& table, bool dry_run, std::FILE* err) {
  Opening opening;
  if (settings_table_missing(table)) {
    opening.state = Opened::kToCreate;
    return opening;
  }
  if (!open_to_change(table, dry_run, err)) return opening;
  if (tRecCount(settings_table) > 0) {
    opening.state = Opened::kTable;
    return opening;
  }
  release_table();
  opening = {Opened::kToCreate, true};
  return opening;
}

// A given name must be the stored one: it cannot be changed.
bool name_is_stored(const std::string& name, std::FILE* err) {
  read_text_field(kFieldUserName, value_buffer, kLongestFieldValue);
  if (name == value_buffer) return true;
  print_error("--name: the table's name is '" + pc_text_as_utf8(value_buffer, cp437_glyph) +
                  "'; it cannot be changed",
              err);
  return false;
}

// Creates the table with the first run's defaults; a file without a record is first kept
// beside it, as the screens keep it.
bool create_table(const SettingsTableFile& table, const Opening& opening, const std::string& name,
                  std::FILE* err) {
  if (opening.replaces_file && tKeepCopy(table.open_name.c_str()) != 1) {
    print_error("cannot keep a copy of " + table.file + ": " + engine_failure_text(), err);
    return false;
  }
  settings_table = tCreate(table.open_name.c_str(), kSettingsFieldCount, kSettingsFieldNames,
                           kSettingsFieldTypes, kNoIndexFields);
  if (settings_table == nullptr) {
    print_error("cannot create " + table.file + ": " + engine_failure_text(), err);
    return false;
  }
  write_first_run_defaults_named(name.c_str());
  return true;
}

// A value as the change lines show it.
std::string number_text(SettingKind kind, int16_t number) {
  if (kind == SettingKind::kFlag && (number == kFlagYes || number == kFlagNo)) {
    return number == kFlagYes ? kYes : kNo;
  }
  return std::to_string(number);
}

// In quotes (appended: GCC 12 warns wrongly about "'" + std::string).
std::string path_text(const std::string& path) {
  std::string text(1, '\'');
  text += pc_text_as_utf8(path, cp437_glyph);
  text += '\'';
  return text;
}

std::string new_text(const FieldWrite& write) {
  return write.kind == SettingKind::kPath ? path_text(write.text)
                                          : number_text(write.kind, write.number);
}

// "NAME: OLD -> NEW" when the write changes the stored value, else "".
std::string change_line(const FieldWrite& write) {
  const std::string name = setting_of_field(write.field)->name;
  if (write.kind == SettingKind::kPath) {
    read_text_field(write.field, value_buffer, kLongestFieldValue);
    if (write.text == value_buffer) return "";
    return name + ": " + path_text(value_buffer) + " -> " + new_text(write) + "\n";
  }
  int16_t stored = 0;
  const bool has_value = tGetShort(settings_table, write.field, &stored) == 1;
  if (has_value && stored == write.number) return "";
  return name + ": " + (has_value ? number_text(write.kind, stored) : "(none)") + " -> " +
         new_text(write) + "\n";
}

// The writes of the changes against the stored values; false after the first refusal.
bool resolve_all(const std::vector<Change>& changes, std::vector<FieldWrite>* writes,
                 std::FILE* err) {
  for (const Change& change : changes) {
    std::string problem;
    writes->push_back(resolve(change, &problem));
    if (!problem.empty()) {
      print_error(problem, err);
      return false;
    }
  }
  return true;
}

// A dry run of a table still to be made: what is given, over the defaults.
std::string lines_over_defaults(const SettingsTableFile& table,
                                const std::vector<Change>& changes) {
  std::string lines =
      without_control_bytes(table.file) + ": would be created with the first run's defaults\n";
  for (const Change& change : changes) {
    if (change.value.empty()) continue;  // the default is kept
    FieldWrite write{change.setting->field, change.setting->kind, 0, ""};
    if (write.kind == SettingKind::kFlag) {
      write.number = flag_value(strcasecmp(change.value.c_str(), kYes) == 0);
    } else if (write.kind == SettingKind::kSensitivity) {
      write.number = sensitivity_from_entry(change.value.c_str(), 0);
    } else {
      write.text = normalised_path(change.value);
    }
    lines += std::string(change.setting->name) + ": (default) -> " + new_text(write) + "\n";
  }
  return lines;
}

// Reads the words (the settings and the name) against what opening found, as the table
// needs them: the name of a table that has one must be its own, and a table still to be
// made needs one. False after the first refusal.
bool words_taken(const SetRequest& request, const SettingsTableFile& table, const Opening& opening,
                 std::vector<Change>* changes, std::string* name, std::FILE* err) {
  if (!read_changes(request.assignments, changes, err)) return false;
  if (request.name_repeated) {
    print_error("--name is given twice", err);
    return false;
  }
  if (request.user_name && !take_given_name(*request.user_name, name, err)) return false;
  if (opening.state == Opened::kTable && request.user_name && !name_is_stored(*name, err)) {
    return false;
  }
  if (opening.state == Opened::kToCreate && !request.user_name) {
    print_error("no settings in " + table.file +
                    ": the first run needs the user's name; give it with --name TEXT",
                err);
    return false;
  }
  add_follow_up_entries(changes);
  return true;
}

// Writes what differs from the stored values (nothing in a dry run), closes the table
// (the save, or a close that writes nothing) and prints `lines` and a line per change.
int change_and_close(const SettingsTableFile& table, const std::vector<Change>& changes,
                     bool dry_run, std::string lines, std::FILE* out, std::FILE* err) {
  std::vector<FieldWrite> writes;
  if (!resolve_all(changes, &writes, err)) {
    // Nothing is written yet, so the close writes nothing. (A table just made cannot get
    // here: its defaults pass every check.)
    release_table();
    return kStatusFailed;
  }
  // Only what differs is written: a table whose values all stay is closed unsaved.
  for (const FieldWrite& write : writes) {
    const std::string line = change_line(write);
    if (line.empty()) continue;
    lines += line;
    if (!dry_run) apply(write);
  }
  if (lines.empty()) lines = "nothing changed\n";

  const int16_t closed = tClose(settings_table);
  settings_table = nullptr;
  if (closed != 0) {
    print_error("cannot save the settings in " + table.file + ": " + engine_failure_text(), err);
    return kStatusFailed;
  }
  return print_output(lines, out, err);
}

}  // namespace

int set_settings(const char* program_path, const SetRequest& request, std::FILE* out,
                 std::FILE* err) {
  // The first run's defaults see the command line and the machine as a run of the
  // screens does: the program's path, the directory, the (unprobed) display and mouse.
  std::string program = program_path == nullptr ? "" : program_path;
  std::vector<char*> arguments = {program.data()};
  if (request.directory != nullptr) arguments.push_back(const_cast<char*>(request.directory));
  arguments.push_back(nullptr);
  app_state_reset(static_cast<int>(arguments.size() - 1), arguments.data());
  save_video_state();

  // The table first: one that cannot be saved is reported before any word is looked at.
  const SettingsTableFile table = locate_settings_table(program_path);
  const Opening opening = open_table(table, request.dry_run, err);
  if (opening.state == Opened::kFailed) return kStatusFailed;

  std::vector<Change> changes;
  std::string name;
  if (!words_taken(request, table, opening, &changes, &name, err)) {
    if (settings_table != nullptr) release_table();
    return kStatusFailed;
  }

  std::string lines;
  if (opening.state == Opened::kToCreate) {
    if (request.dry_run) return print_output(lines_over_defaults(table, changes), out, err);
    if (!create_table(table, opening, name, err)) return kStatusFailed;
    lines = without_control_bytes(table.file) + ": created with the first run's defaults\n";
  }
  return change_and_close(table, changes, request.dry_run, lines, out, err);
}
