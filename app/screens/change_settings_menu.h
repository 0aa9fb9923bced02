// The "Change Settings" menu: one item for each setting screen and one for all of them.
#ifndef KRONDAL_APP_SCREENS_CHANGE_SETTINGS_MENU_H_
#define KRONDAL_APP_SCREENS_CHANGE_SETTINGS_MENU_H_

// One round of the menu: the bar starts on " H. Help System"; the item chosen (with its
// key, with Enter, or under the bar at Esc; in the lines of text, by its key) runs its
// screen, " A. Change ALL Settings" the eleven screens one after the other. There is no
// item that leaves without a screen.
void change_settings_menu();

#endif  // KRONDAL_APP_SCREENS_CHANGE_SETTINGS_MENU_H_
