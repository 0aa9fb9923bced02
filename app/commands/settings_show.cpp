// krondal --show and --show --json.
#include <string>

#include "app/commands/output_text.h"
#include "app/commands/settings_commands.h"
#include "app/commands/standard_output.h"
#include "app/settings/app_state.h"
#include "app/settings/field_text.h"
#include "app/settings/setting_names.h"
#include "app/settings/setting_rules.h"
#include "app/settings/settings_table_file.h"
#include "app/settings/summary_lines.h"
#include "platform/control_glyphs.h"

namespace {

// The result of tGetShort that counts as a value read; json_value writes null for a sensitivity on
// any other result.
constexpr int16_t kFieldRead = 1;

std::string summary_text(GlyphOf glyph) {
  std::string text;
  for (const SummaryLine& line : compose_summary_lines()) {
    // The line end is added after the conversion, so it is never itself turned into a glyph.
    text += pc_text_as_utf8(line.text, glyph) + "\n";
  }
  return text;
}

// A flag becomes true or false and a sensitivity a number or null; both text kinds leave the
// switch to be read as a quoted string.
std::string json_value(const SettingName& setting, GlyphOf glyph) {
  int16_t number = 0;
  switch (setting.kind) {
    case SettingKind::kFlag:
      tGetShort(settings_table, setting.field, &number);  // no value reads as 0: false
      return flag_selected(number) ? "true" : "false";
    case SettingKind::kSensitivity:
      if (tGetShort(settings_table, setting.field, &number) != kFieldRead) return "null";
      return std::to_string(number);
    case SettingKind::kFixedText:
    case SettingKind::kPath:
      break;
  }
  // Both text kinds pass through the one value_buffer, so the JSON form is made before the next
  // field is read.
  read_text_field(setting.field, value_buffer, kLongestFieldValue);
  return json_string(value_buffer, glyph);
}

std::string json_text(GlyphOf glyph) {
  std::string text = "{";
  // Empty before the first pair and a comma afterwards, which gives {"a":true,"b":5} with no
  // trailing comma.
  const char* separator = "";
  for (const SettingName& setting : setting_names()) {
    text += separator;
    text += json_string(setting.name, glyph);
    text += ':';
    text += json_value(setting, glyph);
    separator = ",";
  }
  return text + "}\n";
}

}  // namespace

int show_settings(const char* program_path, bool json, GlyphOf glyph, std::FILE* out,
                  std::FILE* err, bool name_file) {
  const SettingsTableFile table = locate_settings_table(program_path);
  if (settings_table_missing(table)) {
    print_error("no settings table " + table.file + " (the first run of krondal creates it)", err);
    return kStatusFailed;
  }
  // json_value reads this global instead of taking a handle, so it has to be set before the text
  // is composed.
  settings_table = open_settings_for_reading(table);
  if (settings_table == nullptr) {
    print_error("cannot open " + table.file + ": " + engine_failure_text(), err);
    return kStatusFailed;
  }
  std::string text;
  // The text is composed in full while the table is open; printing and the report of an empty
  // table wait until it is closed.
  const bool has_record = tRecCount(settings_table) > 0;
  if (has_record) text = json ? json_text(glyph) : summary_text(glyph);
  // Only the summary gets the file's name as a heading, since a line before the object would break
  // the JSON.
  if (has_record && name_file && !json) {
    text = without_control_bytes(table.file, glyph) + ":\n" + text;
  }
  tClose(settings_table);
  settings_table = nullptr;
  if (!has_record) {
    print_error(table.file + " holds no settings (the next run of krondal asks for them)", err);
    return kStatusFailed;
  }
  return print_output(text, out, err);
}
