// The two reports that end the program at once.
//
// Both give the terminal back first (so that the report can be read), then write the
// report on standard error, two texts one right after the other and no line end, and end
// the process. Nothing else is cleaned up: windows stay as they are, the video state is
// not put back and the settings table is not closed, so the changes of the run are lost.
// Each call site passes its own source line (__LINE__).
#ifndef KRONDAL_APP_ERROR_EXIT_H_
#define KRONDAL_APP_ERROR_EXIT_H_

// "Program Error: <kit_errno> in line <line>. Please note error message and reboot.";
// exit status kit_errno. For a failed window or menu operation.
[[noreturn]] void program_error_exit(int line);

// "File Error: <tErrno> in KRONDAL line <line>.Please reinstall TIRVEK from original
// disk."; exit status tErrno. For a settings table that cannot be opened or created.
[[noreturn]] void file_error_exit(int line);

#endif  // KRONDAL_APP_ERROR_EXIT_H_
