// The two reports that end the program at once.
//
// Both give the terminal back first (so that the report can be read), then write the
// report on standard error, two texts one right after the other and no line end, and end
// the process. Nothing else is cleaned up: windows stay as they are, the video state is
// not put back and the settings table is not closed, so the changes of the run are lost.
// Each call site passes its own source line (__LINE__).
#ifndef KRONDAL_APP_ERROR_EXIT_H_
#define KRONDAL_APP_ERROR_EXIT_H_

#include <cstdint>
#include <string>

struct Window;
struct Menu;
struct TableHandle;

// "Program Error: <kit_errno> in line <line>. Please note error message and reboot.";
// exit status kit_errno. For a failed window or menu operation.
[[noreturn]] void program_error_exit(int line);

// What the settings table was going through when it failed.
enum class TableStep { kOpening, kSaving };

// "File Error: <tErrno> in KRONDAL line <line>.Please reinstall TIRVEK from original
// disk."; exit status tErrno. For a settings table that cannot be opened, created or
// saved. A line end and one more line follow the report: file_error_reason of the failure.
[[noreturn]] void file_error_exit(int line, TableStep step = TableStep::kOpening);

// The line after the File Error report (without its line end): "KRONDAL: " and the file
// the failure concerns (`file`, tErrFile; left out when empty), then why: the table is
// in use by another program (kErrInUse); in a save, the journal cannot be created beside
// the table, whose directory must be writable; else the cause of the failure
// (failure_cause of table/failure_words.h: what is wrong with a damaged file, the system's
// reason for `system_error` (tOsErrno) or, when it is 0, the engine's text for `error`
// (tErrno)). A control byte of the file's name is shown as its glyph or "\xHH"
// (platform/control_glyphs.h).
std::string file_error_reason(int16_t error, int system_error, const std::string& file,
                              TableStep step);

// Pass a new window, menu or table handle through, or end the program with the report
// of its kind when it is null. The line reported is the one on which the wrapped call
// stands: the default argument is taken where checked() or opened() is called
// (__builtin_LINE rather than std::source_location, which the clang 14 we build with
// cannot give over libstdc++ 12).
Window* checked(Window* window, int line = __builtin_LINE());
Menu* checked(Menu* menu, int line = __builtin_LINE());
TableHandle* opened(TableHandle* table, int line = __builtin_LINE());

#endif  // KRONDAL_APP_ERROR_EXIT_H_
