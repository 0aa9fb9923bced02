// The names by which krondal --show --json, --set and --check call the settings, one for
// each field of the settings table, in field order.
//
//   program_type          1  text, always "Single User"; not set from the command line
//   name                  2  text, the user's name; set only when the table is created
//                            (--name)
//   mouse                 3  yes/no: TIRVEK configures itself for a mouse
//   monochrome_display    4  yes/no: a monochrome monitor (on a colour adapter)
//   ramdisk               5  yes/no: TIRVEK uses a RAMdisk
//   ramdisk_path          6  drive and directory of the RAMdisk
//   path_tirvekmn         7  drive and directory of TIRVEKMN.DB
//   path_tirvekln         8  ... of TIRVEKLN.DB
//   path_tirvekhk         9  ... of TIRVEKHK.DB
//   path_tirvekck        10  ... of TIRVEKCK.DB (the field is named "Path TIRVEKHP.DB")
//   path_tirvekhp        11  ... of TIRVEKHP.DB (the field is named "Path TIRVEKCK.DB")
//   mouse_verpix         12  1 to 99: vertical mouse sensitivity in WordPerfect
//   mouse_horpix         13  1 to 99: horizontal mouse sensitivity in WordPerfect
//   mouse_wverpix        14  1 to 99: vertical mouse sensitivity in TIRVEK
//   mouse_whorpix        15  1 to 99: horizontal mouse sensitivity in TIRVEK
//   help_system          16  yes/no: context help
//   error_checking       17  yes/no: error checking
//   maximum_program_size 18  yes/no: TIRVEK loaded entirely in memory
//
// The path names follow the file whose path the field holds, as the screens and the
// summary do, not the stored field names.
#ifndef KRONDAL_APP_SETTINGS_SETTING_NAMES_H_
#define KRONDAL_APP_SETTINGS_SETTING_NAMES_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

enum class SettingKind {
  kFixedText,    // program_type and name: shown, not set by --set
  kFlag,         // "yes" or "no"
  kSensitivity,  // a number from 1 to 99
  kPath,         // a drive and directory
};

struct SettingName {
  const char* name;
  int16_t field;
  SettingKind kind;
};

// Every setting, in field order.
std::span<const SettingName> setting_names();

// The setting called `name` exactly, or none.
const SettingName* find_setting(std::string_view name);

// The setting of field `field`, or none.
const SettingName* setting_of_field(int16_t field);

// The names --set takes (every setting but program_type and name), in field order, joined
// by ", ": for the refusal of a name that is none of them.
std::string setting_name_list();

#endif  // KRONDAL_APP_SETTINGS_SETTING_NAMES_H_
