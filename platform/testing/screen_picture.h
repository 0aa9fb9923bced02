// What tests of programs in the pseudo-terminal harness compare: a block of the emulator's
// cells as text and attributes, and the colour codes in what a program wrote.
#ifndef KRONDAL_PLATFORM_TESTING_SCREEN_PICTURE_H_
#define KRONDAL_PLATFORM_TESTING_SCREEN_PICTURE_H_

#include <string>
#include <vector>

#include "platform/testing/pty_harness.h"

// The block of `rows` by `columns` cells from (first_row, first_column), one string a row:
// the row's text, then each cell's foreground/background and b (bold), r (reverse),
// u (underline). Two equal pictures look the same to a person, cell for cell.
std::vector<std::string> screen_picture(const PtyTerminal& terminal, int first_row = 0,
                                        int first_column = 0, int rows = 25, int columns = 80);

// True when row `row` of the window holds only blanks.
bool blank_row(const PtyTerminal& terminal, int row);

// The parameters of every select graphic rendition (CSI ... m) in `output` that sets a
// colour: 30-37 and 40-47, 38 and 48 (extended colours), 39 and 49 (the default colours),
// 90-97 and 100-107.
std::vector<std::string> colour_codes(const std::string& output);

#endif  // KRONDAL_PLATFORM_TESTING_SCREEN_PICTURE_H_
