// krondal --check.
#include <cstring>
#include <string>
#include <vector>

#include "app/commands/output_text.h"
#include "app/commands/settings_commands.h"
#include "app/commands/standard_output.h"
#include "app/settings/app_state.h"
#include "app/settings/field_text.h"
#include "app/settings/program_path.h"
#include "app/settings/setting_names.h"
#include "app/settings/setting_rules.h"
#include "app/settings/settings_layout.h"
#include "app/settings/settings_table_file.h"
#include "platform/control_glyphs.h"

namespace {

constexpr int16_t kFieldRead = 1;
constexpr int32_t kRecordsOfSettings = 1;
constexpr const char* kProgramType = "Single User";
constexpr int kTypeBytes = 5;   // tFieldType's buffer
constexpr int kNameBytes = 26;  // tFieldName's buffer

using Findings = std::vector<std::string>;

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// The fields as the settings table has them: count, names, types.
void check_layout(GlyphOf glyph, Findings* findings) {
  // The count is settled first because the loop below asks for every field number up to
  // kSettingsFieldCount, which a table with fewer fields does not have.
  const int16_t count = tFieldCount(settings_table);
  if (count != kSettingsFieldCount) {
    findings->push_back("the table has " + std::to_string(count) + " fields, not the " +
                        std::to_string(kSettingsFieldCount) + " of the settings table");
    return;
  }
  for (int16_t field = 1; field <= kSettingsFieldCount; ++field) {
    // Both buffers start zeroed, so the findings below quote an empty text rather than stray bytes
    // if a call puts nothing in them.
    char name[kNameBytes] = {};
    char type[kTypeBytes] = {};
    const char* stored_name = tFieldName(settings_table, field, name);
    const char* stored_type = tFieldType(settings_table, field, type);
    const std::string number = "field " + std::to_string(field);
    // The engine counts fields from 1 and the array from 0, hence field - 1. The null test comes
    // first because strcmp may not be given a null pointer.
    if (stored_name == nullptr || std::strcmp(stored_name, kSettingsFieldNames[field - 1]) != 0) {
      findings->push_back(number + " is named " + quoted(pc_text_as_utf8(name, glyph)) + ", not " +
                          quoted(kSettingsFieldNames[field - 1]));
    }
    if (stored_type == nullptr || std::strcmp(stored_type, kSettingsFieldTypes[field - 1]) != 0) {
      findings->push_back(number + " has the type " + quoted(pc_text_as_utf8(type, glyph)) +
                          ", not " + quoted(kSettingsFieldTypes[field - 1]));
    }
  }
}

// Returns a copy, since value_buffer is shared and the next read_text_field into it would replace
// the text.
std::string stored_text(int16_t field) {
  read_text_field(field, value_buffer, kLongestFieldValue);
  return value_buffer;
}

// What is wrong with one setting's value, or "".
std::string check_value(const SettingName& setting, GlyphOf glyph) {
  const std::string name = setting.name;
  int16_t number = 0;
  switch (setting.kind) {
    case SettingKind::kFlag:
    case SettingKind::kSensitivity: {
      // A field without a value can leave number at its initial 0, which would pass as a "no". So
      // has_value is tested together with the range, and it also picks the wording of the finding.
      const bool has_value = tGetShort(settings_table, setting.field, &number) == kFieldRead;
      const bool taken = setting.kind == SettingKind::kFlag
                             ? number == kFlagNo || number == kFlagYes
                             : number >= kLowestSensitivity && number <= kHighestSensitivity;
      if (has_value && taken) return "";
      const std::string held = has_value ? "holds " + std::to_string(number) : "holds no value";
      return name + " " + held +
             (setting.kind == SettingKind::kFlag ? "; the screens store yes (1) or no (0)"
                                                 : "; the Mouse screen takes 1 to 99");
    }
    case SettingKind::kPath: {
      const std::string path = stored_text(setting.field);
      // A stored path is right when normalising it changes nothing. "D:" normalises to "D:\" and
      // is therefore reported, with both forms quoted.
      const std::string normal = normalised_path(path);
      if (path == normal) return "";
      return name + " " + quoted(pc_text_as_utf8(path, glyph)) +
             " is not as the screens store it: " + quoted(pc_text_as_utf8(normal, glyph));
    }
    case SettingKind::kFixedText:
      break;
  }
  const std::string text = stored_text(setting.field);
  // Two kinds of text reach this point: the program type, which must match one constant, and
  // otherwise the user's name.
  if (setting.field == kFieldProgramType) {
    if (text == kProgramType) return "";
    return name + " is " + quoted(pc_text_as_utf8(text, glyph)) + ", not " + quoted(kProgramType);
  }
  // take_user_name gets a writable, zero-ended copy, so that the text as stored can be compared
  // with what is left in the buffer. A name that is accepted but altered on the way is still a
  // finding.
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  if (text.size() <= kUserNameLongest && take_user_name(buffer.data()) && text == buffer.data()) {
    return "";
  }
  return name + " " + quoted(pc_text_as_utf8(text, glyph)) +
         " is not a name the first run takes (" + kUserNameRuleText + ")";
}

Findings check_table(GlyphOf glyph) {
  Findings findings;
  // Values are looked up by field number, so they mean nothing when the layout is wrong; any
  // layout finding ends the check here.
  check_layout(glyph, &findings);
  if (!findings.empty()) return findings;
  const int32_t records = tRecCount(settings_table);
  if (records != kRecordsOfSettings) {
    findings.push_back("the table holds " + std::to_string(records) + " records, not 1");
    // Without a record there is no value to read. With two or more, the values are still checked
    // after the count has been reported.
    if (records < 1) return findings;
  }
  for (const SettingName& setting : setting_names()) {
    std::string finding = check_value(setting, glyph);
    if (!finding.empty()) findings.push_back(finding);
  }
  return findings;
}

}  // namespace

// The helpers above read the global settings_table, so it is set here for the length of the check,
// then closed and cleared. Missing, unopenable and faulty tables all end as findings on `out`, so
// one piece of code below prints them.
int check_settings(const char* program_path, GlyphOf glyph, std::FILE* out, std::FILE* err) {
  const SettingsTableFile table = locate_settings_table(program_path);
  Findings findings;
  if (settings_table_missing(table)) {
    findings.push_back("no settings table (the first run of krondal creates it)");
  } else if ((settings_table = open_settings_for_reading(table)) == nullptr) {
    findings.push_back("cannot be opened: " + engine_failure_text());
  } else {
    findings = check_table(glyph);
    tClose(settings_table);
    settings_table = nullptr;
  }
  // The file's name is the directory's as the system gives it; the findings show stored
  // texts already as the PC does.
  const std::string file = without_control_bytes(table.file, glyph);
  std::string text;
  for (const std::string& finding : findings) text += file + ": " + finding + "\n";
  if (findings.empty()) text = file + ": settings OK\n";
  // A finding gives kStatusFailed whatever the printing did. With no finding the status is
  // print_output's own, so a healthy table whose "settings OK" cannot be written still fails.
  const int status = print_output(text, out, err);
  return findings.empty() ? status : kStatusFailed;
}
