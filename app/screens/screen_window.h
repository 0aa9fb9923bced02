// The window of a screen (the title, the name entry, the summary, the setting screens),
// made, shown and closed the same way by each. A failure ends the program with the Program Error
// report of the line on which the screen calls the helper (the default argument), so that
// each screen's call still reports its own line.
#ifndef KRONDAL_APP_SCREENS_SCREEN_WINDOW_H_
#define KRONDAL_APP_SCREENS_SCREEN_WINDOW_H_

#include <cstdint>

#include "app/screens/screen_text.h"
#include "app/settings/app_state.h"

// Creates screen_window (`rows` by `columns` cells in `attribute`), makes it the current
// window and hides the cursor while it is shown. The window is not on the screen yet.
void open_screen_window(int16_t rows, int16_t columns = kScreenColumns,
                        int16_t attribute = kAttributeNormal, int line = __builtin_LINE());

// Shows screen_window as a full-width screen: its interior from screen row 1, column 1,
// inside a plain double-line border without titles (placement and border_spec are set so).
void show_plain_screen_window(int line = __builtin_LINE());

// Takes *window (screen_window or prompt_window) off the screen, destroys it and sets
// *window to null.
void close_window(Window** window, int line = __builtin_LINE());

#endif  // KRONDAL_APP_SCREENS_SCREEN_WINDOW_H_
