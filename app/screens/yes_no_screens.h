// The six setting screens that explain one yes/no setting and ask for it.
//
// Each shows its text and the current setting in a full-width window, asks the question
// below it with the bar on the current setting, and writes 1 (YES) or 0 (NO) into its
// field. After YES the Mouse screen asks for the four mouse sensitivities and the
// RAMdisk screen for the RAMdisk's drive and directory. Each leaves the screen as it
// found it.
#ifndef KRONDAL_APP_SCREENS_YES_NO_SCREENS_H_
#define KRONDAL_APP_SCREENS_YES_NO_SCREENS_H_

void edit_help_system();
void edit_error_checking();
void edit_program_size();
void edit_display_type();
void edit_mouse();
void edit_ramdisk();

#endif  // KRONDAL_APP_SCREENS_YES_NO_SCREENS_H_
