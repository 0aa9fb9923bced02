// KRONDAL, the setup program of TIRVEK: the whole program behind one entry point.
//
// krondal_main runs the start-up checks, the title screen, opens (or creates and fills)
// the settings table tirveksu beside the program, and alternates between the settings
// summary and the "Change Settings" menu until the user accepts the settings.
//
// argv[0] is the program's own path: the program file's path as the system knows it
// (main passes running_program_path, see app/settings/program_path.h), argv[1] the optional
// directory of a first run. A program directory longer than a table name takes becomes
// the current directory of the process (enter_long_program_directory).
//
// Results:
//  - 0 after the user accepted the settings: the table is closed, the video state is put
//    back and the terminal released.
//  - 13 after the "Display Error" line on standard output, when the display is not in
//    text mode 2, 3 or 7; nothing on the screen has been changed then.
//  - A failing window or menu operation, or a settings table that can be neither opened
//    nor created, or whose accepted settings cannot be written at the end, ends the
//    process from inside with its report on standard error (see app/screens/error_exit.h);
//    krondal_main does not return then.
//
// krondal_text_main runs the same program as lines of text (krondal --text, see
// app/text/text_presentation.h): the same arguments, the same flow, rules and save, the texts
// written to `out` and the answers read from `in`, without a terminal or a wait. No
// terminal is probed: a first run takes a colour display and no mouse driver. It returns
// 0 after the save; the end of input, a failed write or read of the lines (status 1, one
// line on `err`), Ctrl-C (status 130) and the File Error report end the process from
// inside, with nothing saved.
#ifndef KRONDAL_APP_START_KRONDAL_H_
#define KRONDAL_APP_START_KRONDAL_H_

#include <cstdio>

int krondal_main(int argc, char** argv);
int krondal_text_main(int argc, char** argv, std::FILE* in, std::FILE* out, std::FILE* err);

#endif  // KRONDAL_APP_START_KRONDAL_H_
