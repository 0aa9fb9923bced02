// krondal --set NAME=VALUE... [--name TEXT [directory]].
//
// Every value is checked before anything is written, in two steps: what the value alone
// decides (before the table is opened), then what depends on the stored values (an empty
// entry stands for the stored value, as Enter alone does on a screen). Only when nothing
// was refused are the values written, and the one tClose commits them all.
#include <strings.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "app/field_text.h"
#include "app/first_run.h"
#include "app/program_path.h"
#include "app/setting_names.h"
#include "app/setting_rules.h"
#include "app/settings_commands.h"
#include "app/settings_layout.h"
#include "app/settings_table_file.h"
#include "app/standard_output.h"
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
      problem = "no setting is called '" + name + "'; see 'krondal --help'";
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

// Opens the table, or creates it with the first run's defaults when it is missing (or
// holds no record) and a name is given. Leaves settings_table open, or returns false
// after the refusal.
bool open_or_create(const SettingsTableFile& table, const std::optional<std::string>& name,
                    std::FILE* err) {
  if (!settings_table_missing(table)) {
    settings_table = tOpen(table.open_name.c_str());
    if (settings_table == nullptr) {
      print_error("cannot open " + table.file + ": " + engine_failure_text(), err);
      return false;
    }
    if (tRecCount(settings_table) > 0) {
      read_text_field(kFieldUserName, value_buffer, kLongestFieldValue);
      if (name && *name != value_buffer) {
        print_error(
            std::string("--name: the table's name is '") + value_buffer + "'; it cannot be changed",
            err);
        tClose(settings_table);  // only read: writes nothing
        settings_table = nullptr;
        return false;
      }
      return true;
    }
    tClose(settings_table);
    settings_table = nullptr;
    // A table without its record is replaced as the screens replace it: its bytes are
    // kept first, beside it.
    if (name && tKeepCopy(table.open_name.c_str()) != 1) {
      print_error("cannot keep a copy of " + table.file + ": " + engine_failure_text(), err);
      return false;
    }
  }
  if (!name) {
    print_error("no settings in " + table.file +
                    ": the first run needs the user's name; give it with --name TEXT",
                err);
    return false;
  }
  settings_table = tCreate(table.open_name.c_str(), kSettingsFieldCount, kSettingsFieldNames,
                           kSettingsFieldTypes, kNoIndexFields);
  if (settings_table == nullptr) {
    print_error("cannot create " + table.file + ": " + engine_failure_text(), err);
    return false;
  }
  write_first_run_defaults_named(name->c_str());
  return true;
}

}  // namespace

int set_settings(const char* program_path, const SetRequest& request, std::FILE* err) {
  std::vector<Change> changes;
  if (!read_changes(request.assignments, &changes, err)) return kStatusFailed;
  std::string name;
  if (request.user_name && !take_given_name(*request.user_name, &name, err)) {
    return kStatusFailed;
  }

  // The first run's defaults see the command line and the machine as a run of the
  // screens does: the program's path, the directory, the (unprobed) display and mouse.
  std::string program = program_path == nullptr ? "" : program_path;
  std::vector<char*> arguments = {program.data()};
  if (request.directory != nullptr) arguments.push_back(const_cast<char*>(request.directory));
  arguments.push_back(nullptr);
  app_state_reset(static_cast<int>(arguments.size() - 1), arguments.data());
  save_video_state();

  const SettingsTableFile table = locate_settings_table(program_path);
  const std::optional<std::string> given_name =
      request.user_name ? std::optional<std::string>(name) : std::nullopt;
  if (!open_or_create(table, given_name, err)) return kStatusFailed;

  add_follow_up_entries(&changes);
  std::vector<FieldWrite> writes;
  for (const Change& change : changes) {
    std::string problem;
    writes.push_back(resolve(change, &problem));
    if (!problem.empty()) {
      print_error(problem, err);
      // Nothing is written yet, so the close writes nothing. (A table just made cannot
      // get here: its defaults pass every check.)
      tClose(settings_table);
      settings_table = nullptr;
      return kStatusFailed;
    }
  }
  for (const FieldWrite& write : writes) apply(write);

  const int16_t closed = tClose(settings_table);
  settings_table = nullptr;
  if (closed != 0) {
    print_error("cannot save the settings in " + table.file + ": " + engine_failure_text(), err);
    return kStatusFailed;
  }
  return kStatusDone;
}
