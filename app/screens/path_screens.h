// The five screens that set the drive and directory of one of TIRVEK's data files.
#ifndef KRONDAL_APP_SCREENS_PATH_SCREENS_H_
#define KRONDAL_APP_SCREENS_PATH_SCREENS_H_

#include <cstdint>

// The data files, in the order of the "Change Settings" menu.
struct DataFile {
  const char* stem;  // "TIRVEKMN" and so on
  int16_t field;     // the settings field that holds its drive and directory
};
extern const DataFile kDataFiles[5];

// Shows the screen for the data file `stem`, with the value of `field`, and asks for a
// new drive and directory below it (Enter alone keeps the stored one).
void edit_data_path(const char* stem, int16_t field);

#endif  // KRONDAL_APP_SCREENS_PATH_SCREENS_H_
