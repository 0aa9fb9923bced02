/*
 * Defines the field names and types a new settings table is created with; entry i of both arrays
 * describes field i + 1, so index 9 is field 10.
 */
#include "app/settings/settings_layout.h"

const char* const kSettingsFieldNames[kSettingsFieldCount] = {
    "Program type",
    "Name",
    "Mouse",
    "Adapter",
    "Ramdisk",
    "Ramdisk Drive Letter",
    "Path TIRVEKMN.DB",
    "Path TIRVEKLN.DB",
    "Path TIRVEKHK.DB",
    "Path TIRVEKHP.DB",
    "Path TIRVEKCK.DB",
    "Mouse verpix",
    "Mouse horpix",
    "Mouse wverpix",
    "Mouse whorpix",
    "Help System",
    "Error Checking",
    "Memory Loading",
};

// The first row covers fields 1 to 9, the second 10 to 18.
const char* const kSettingsFieldTypes[kSettingsFieldCount] = {
    "A20",  "A30",  "S", "S", "S", "A200", "A200", "A200", "A200",
    "A200", "A200", "S", "S", "S", "S",    "S",    "S",    "S",
};
