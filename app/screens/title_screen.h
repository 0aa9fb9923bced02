// The title screen that stands behind the start-up for 53 clock ticks.
#ifndef KRONDAL_APP_SCREENS_TITLE_SCREEN_H_
#define KRONDAL_APP_SCREENS_TITLE_SCREEN_H_

// Shows the title (presentation().show_title): the full screen stands for 53 BIOS clock
// ticks (keys typed meanwhile stay in the keyboard buffer for the next screen) and is
// taken away again; the lines of text are written once, without a wait.
void show_title_screen();

#endif  // KRONDAL_APP_SCREENS_TITLE_SCREEN_H_
