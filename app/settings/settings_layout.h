// The settings table tirveksu: its 18 fields in the order they are created, and the
// field numbers every screen uses.
//
//  1. Text fields hold zero-terminated texts; S fields signed 16-bit integers. Every
//     yes/no setting is an S field holding 1 for yes and 0 for no.
//  2. Every path field holds a drive and directory that ends in "\" and contains no white
//     space.
//  3. The names of fields 10 and 11 name the other file: field 10 ("Path TIRVEKHP.DB")
//     holds the path of TIRVEKCK.DB and field 11 ("Path TIRVEKCK.DB") that of
//     TIRVEKHP.DB. The names stay as they are because TIRVEK reads the table by them.
#ifndef KRONDAL_APP_SETTINGS_SETTINGS_LAYOUT_H_
#define KRONDAL_APP_SETTINGS_SETTINGS_LAYOUT_H_

#include <cstdint>

constexpr const char* kSettingsTableBaseName = "tirveksu";

constexpr int16_t kFieldProgramType = 1;     // A20, always "Single User"
constexpr int16_t kFieldUserName = 2;        // A30, entered once on the first run
constexpr int16_t kFieldMouse = 3;           // S, configure for a mouse
constexpr int16_t kFieldAdapter = 4;         // S, 1 monochrome display, 0 colour
constexpr int16_t kFieldRamdisk = 5;         // S, use a RAMdisk
constexpr int16_t kFieldRamdiskPath = 6;     // A200
constexpr int16_t kFieldPathTirvekmn = 7;    // A200
constexpr int16_t kFieldPathTirvekln = 8;    // A200
constexpr int16_t kFieldPathTirvekhk = 9;    // A200
constexpr int16_t kFieldPathTirvekck = 10;   // A200, named "Path TIRVEKHP.DB"
constexpr int16_t kFieldPathTirvekhp = 11;   // A200, named "Path TIRVEKCK.DB"
constexpr int16_t kFieldMouseVerpix = 12;    // S, 1 to 99
constexpr int16_t kFieldMouseHorpix = 13;    // S, 1 to 99
constexpr int16_t kFieldMouseWverpix = 14;   // S, 1 to 99
constexpr int16_t kFieldMouseWhorpix = 15;   // S, 1 to 99
constexpr int16_t kFieldHelpSystem = 16;     // S
constexpr int16_t kFieldErrorChecking = 17;  // S
constexpr int16_t kFieldMemoryLoading = 18;  // S, 1 maximum program size, 0 minimum

constexpr int16_t kSettingsFieldCount = 18;

// Parallel lists for tCreate, field 1 first.
extern const char* const kSettingsFieldNames[kSettingsFieldCount];
extern const char* const kSettingsFieldTypes[kSettingsFieldCount];

#endif  // KRONDAL_APP_SETTINGS_SETTINGS_LAYOUT_H_
