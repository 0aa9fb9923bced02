// The title screen that stands behind the start-up for 53 clock ticks.
#ifndef KRONDAL_APP_TITLE_SCREEN_H_
#define KRONDAL_APP_TITLE_SCREEN_H_

// Shows the title window, waits 53 BIOS clock ticks (keys typed meanwhile stay in the
// keyboard buffer for the next screen) and takes the window away again.
void show_title_screen();

#endif  // KRONDAL_APP_TITLE_SCREEN_H_
