/*
 * Ties each settings field to its command-line name and its kind in one constant table, which
 * every lookup scans from the start. The pointers and the span handed out refer to that table, so
 * they stay valid for the whole run and must not be freed.
 */
#include "app/settings/setting_names.h"

#include "app/settings/settings_layout.h"

namespace {

// The rows stand in the field order that setting_names and setting_name_list promise, so a new
// field needs its row at the matching place.
constexpr SettingName kSettingNames[] = {
    {"program_type", kFieldProgramType, SettingKind::kFixedText},
    {"name", kFieldUserName, SettingKind::kFixedText},
    {"mouse", kFieldMouse, SettingKind::kFlag},
    {"monochrome_display", kFieldAdapter, SettingKind::kFlag},
    {"ramdisk", kFieldRamdisk, SettingKind::kFlag},
    {"ramdisk_path", kFieldRamdiskPath, SettingKind::kPath},
    {"path_tirvekmn", kFieldPathTirvekmn, SettingKind::kPath},
    {"path_tirvekln", kFieldPathTirvekln, SettingKind::kPath},
    {"path_tirvekhk", kFieldPathTirvekhk, SettingKind::kPath},
    {"path_tirvekck", kFieldPathTirvekck, SettingKind::kPath},
    {"path_tirvekhp", kFieldPathTirvekhp, SettingKind::kPath},
    {"mouse_verpix", kFieldMouseVerpix, SettingKind::kSensitivity},
    {"mouse_horpix", kFieldMouseHorpix, SettingKind::kSensitivity},
    {"mouse_wverpix", kFieldMouseWverpix, SettingKind::kSensitivity},
    {"mouse_whorpix", kFieldMouseWhorpix, SettingKind::kSensitivity},
    {"help_system", kFieldHelpSystem, SettingKind::kFlag},
    {"error_checking", kFieldErrorChecking, SettingKind::kFlag},
    {"maximum_program_size", kFieldMemoryLoading, SettingKind::kFlag},
};
// This compares counts only; it does not notice a field entered twice in place of another.
static_assert(std::size(kSettingNames) == kSettingsFieldCount, "one name for every field");

}  // namespace

std::span<const SettingName> setting_names() { return kSettingNames; }

const SettingName* find_setting(std::string_view name) {
  for (const SettingName& setting : kSettingNames) {
    if (name == setting.name) return &setting;
  }
  return nullptr;
}

const SettingName* setting_of_field(int16_t field) {
  for (const SettingName& setting : kSettingNames) {
    if (setting.field == field) return &setting;
  }
  return nullptr;
}

std::string setting_name_list() {
  std::string list;
  for (const SettingName& setting : kSettingNames) {
    // Of the 18 rows program_type and name are skipped, so the list begins with mouse,
    // monochrome_display.
    if (setting.kind == SettingKind::kFixedText) continue;
    if (!list.empty()) list += ", ";
    list += setting.name;
  }
  return list;
}
