// The application's records and handles, one of each for the whole run.
//
//  1. The settings table handle is set once at start-up and closed only when the user
//     accepts the settings.
//  2. screen_window, current_menu and prompt_window hold the window or menu of the screen
//     being built; every screen creates its own into them and destroys it before it
//     returns.
//  3. placement and border_spec are handed to every window_display and menu_display; the
//     device, page and the three attributes are set once at start-up, row, column, border
//     type and titles by each screen right before it displays.
//  4. line_buffer composes a line for window_write; value_buffer holds a field's text (a
//     full 200-character value, an appended backslash and the terminator).
#ifndef KRONDAL_APP_SETTINGS_APP_STATE_H_
#define KRONDAL_APP_SETTINGS_APP_STATE_H_

#include <cstddef>
#include <cstdint>

#include "platform/kit.h"
#include "table/table.h"

// PC text attributes the screens use.
constexpr int16_t kAttributeNormal = 7;     // light grey on black
constexpr int16_t kAttributeInverse = 112;  // black on light grey
// The colours of an entry field, as window_write takes them (black on light grey).
constexpr int16_t kEntryForeground = 0;
constexpr int16_t kEntryBackground = 7;
// window_write colour arguments that mean "the window's attribute".
constexpr int16_t kWindowColour = -1;

// string_compress flags.
constexpr int16_t kCompressAllWhiteSpace = 1;
constexpr int16_t kCompressLeading = 2;
constexpr int16_t kCompressTrailing = 4;

// The border types the screens use.
constexpr int16_t kBorderPlain = kBorderDouble;                            // 16
constexpr int16_t kBorderTitled = kBorderDouble | kBorderTopTitle;         // 80
constexpr int16_t kBorderBothTitles = kBorderTitled | kBorderBottomTitle;  // 592

constexpr std::size_t kLineBufferSize = 200;
constexpr std::size_t kLongestFieldValue = 200;  // of the A200 fields
constexpr std::size_t kValueBufferSize = kLongestFieldValue + 2;

extern TableHandle* settings_table;
extern Window* screen_window;
extern Menu* current_menu;
extern Window* prompt_window;
extern Placement placement;
extern BorderSpec border_spec;
extern char line_buffer[kLineBufferSize];
extern char value_buffer[kValueBufferSize];

// The command line as the program was started: argv[0] is the program's own path,
// argv[1] (optional) the directory that a first run uses for every path.
extern int program_argc;
extern char** program_argv;

// Puts every record back to its state at program start and keeps the command line.
void app_state_reset(int argc, char** argv);

#endif  // KRONDAL_APP_SETTINGS_APP_STATE_H_
