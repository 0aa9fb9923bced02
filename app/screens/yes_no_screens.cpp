/*
 * Drives six yes/no settings through one routine, run_yes_no_screen, which is steered by a
 * constant description for each screen. A public edit function picks the description; the routine
 * reads the field, shows the text with the current setting, asks the question and writes the
 * answer as a flag. Two of the descriptions also name a function that asks for further values
 * after YES. The explaining screen stays open until those entries are done. The settings table is
 * the only state that outlives a call.
 */
#include "app/screens/yes_no_screens.h"

#include <span>

#include "app/screens/ask_yes_no.h"
#include "app/screens/line_entries.h"
#include "app/screens/presentation.h"
#include "app/settings/app_state.h"
#include "app/settings/setting_rules.h"
#include "app/settings/settings_layout.h"

namespace {

// The numbers are rows inside the window, counted from 0, and a row left out stays empty. The last
// line here is on row 12, which leaves row 13 blank before the setting on row 14.
constexpr ScreenLine kHelpSystemText[] = {
    {0, "HELP SYSTEM"},
    {2, "TIRVEK includes context-sensitive help for each menu item.  Help displays"},
    {3, "valuable information about the item including the relevant pages in the"},
    {4, "WordPerfect manual to turn to for additional information."},
    {6, "If you asked for Help to be installed, answer YES to the question below."},
    {7, "If you have changed your mind and would now like to disable Help, answer NO."},
    {9, "Normally, Help should be turned on by selecting YES."},
    {11, "[Note: Help is stored in a file called TIRVEKHP.DB, which occupies 305K of"},
    {12, "disk space.  If you turn Help off, you can delete this file to save space.]"},
};

// The text reaches row 13, one row further than the help text, so its screen has 17 rows and puts
// the setting on row 15.
constexpr ScreenLine kErrorCheckingText[] = {
    {0, "ERROR CHECKING"},
    {2, "TIRVEK has built in safeguards that prevent it from displaying (and"},
    {3, "executing) at inappropriate times.  Generally, this \"error checking\""},
    {4, "requires that the word \"Doc\" appears on WordPerfect's status line.  If"},
    {5, "TIRVEK doesn't find the word \"Doc\" or certain other valid conditions, it"},
    {6, "displays the message \"TIRVEK is designed to work primarily in WordPerfect's"},
    {7, "document mode...\" and asks you to cancel the request."},
    {9, "If this eror message displays when you select (what you feel is) a valid"},
    {10, "TIRVEK option, you may want to turn error checking off. To turn error"},
    {11, "checking off, answer NO to the question below."},
    {13, "Normally, error checking should be turned on by selecting YES."},
};

constexpr ScreenLine kProgramSizeText[] = {
    {0, "PROGRAM SIZE"},
    {2, "If your system has 590K free RAM and NO other memory-resident programs"},
    {3, "loaded, you may be able to load TIRVEK entirely in memory.  When loaded"},
    {4, "(with maximum size) in memory, TIRVEK displays menus faster because it"},
    {5, "no longer has to retrieve information from disk.  To select this (special)"},
    {6, "maximum size configuration, answer YES to the question below."},
    {8, "Normally, TIRVEK is loaded with the MINIMUM program size by answering NO"},
    {9, "to the question below."},
    {11, "[Note: If you load TIRVEK entirely in memory you may also want"},
    {12, "to turn Help off and delete TIRVEKHP.DB.  This will allow TIRVEK"},
    {13, "to run efficiently on systems that have slow (or no) hard disks.]"},
};

constexpr ScreenLine kDisplayTypeText[] = {
    {0, "MONOCHROME MONITORS WITH COLOR ADAPTERS"},
    {2, "Some computers have monochrome monitors connected to color adapters.  Many"},
    {3, "laptops and portables including Toshibas with LCD's and Compaqs with Gas"},
    {4, "Plasma displays have this combination.  Most desktop computers DO NOT "},
    {5, "have this combination; however, ATT&T PC-compatibles with monochrome"},
    {6, "monitors (6300, 7300) DO have this combination."},
    {8, "If your computer is of the type described above, answer YES to the next"},
    {9, "question.  If you don't know or if your are unsure, answer NO.  After"},
    {10, "completing this setup, load TIRVEK and WorPerfect, press [F3] to display"},
    {11, "TIRVEK, and verify that you can see both the lightbar and the text"},
    {12, "underneath the lightbar."},
};

constexpr ScreenLine kMouseText[] = {
    {0, "MOUSE"},
    {2, "TIRVEC supports both the Microsoft and Logitech mouse and compatibles."},
    {4, "TIRVEK will automatically configure itself for mouse input if a mouse"},
    {5, "is connected and the current mouse driver is loaded before TIRVEK."},
    {7, "If you do not wish to use your mouse or want to turn off automatic"},
    {8, "configuration, answer NO to the following question."},
    {10, "[Note: If you select YES, you will be asked to enter the mouse"},
    {11, "sensitivities.  Entering a higher number will yield a lower sensitivity.]"},
};

// The shortest of the six texts ends on row 8. A line added here must stay above the setting_row
// of its screen, which is 10.
constexpr ScreenLine kRamdiskText[] = {
    {0, "RAMDISK"},
    {2, "TIRVEK will display its menus faster if some of its files are"},
    {3, "stored in an \"electronic disk\" called a RAMdisk.  If your"},
    {4, "computer has 135,000 bytes of extra memory and the necessary"},
    {5, "RAMdisk software loaded.  TIRVEK will automatically copy its"},
    {6, "files to RAMdisk and access them as needed."},
    {8, "If you wish to use a RAMdisk, answer YES to the following question."},
};

// Ties a prompt to the field its number goes into, so that one loop can ask for all the
// sensitivities.
struct SensitivityEntry {
  const char* prompt;
  int16_t field;
};

// The order here is the order in which the user is asked. The range stands in the prompt as text;
// enter_sensitivity is handed only the prompt and the field, so editing the prompt is no way to
// set other limits.
constexpr SensitivityEntry kSensitivityEntries[] = {
    {"Vertical Mouse Sensitivity in WordPerfect (1 - 99): ", kFieldMouseVerpix},
    {"Horizontal Mouse Sensitivity in WordPerfect (1 - 99): ", kFieldMouseHorpix},
    {"Vertical Mouse Sensitivity in TIRVEK (1 - 99): ", kFieldMouseWverpix},
    {"Horizontal Mouse Sensitivity in TIRVEK (1 - 99): ", kFieldMouseWhorpix},
};

constexpr const char* kRamdiskPrompt = "RAMdisk Drive and Path: ";

// Has no parameters and no result because it is called through after_yes. It is reached only after
// the mouse flag has been written as 1.
void enter_mouse_sensitivities() {
  for (const SensitivityEntry& entry : kSensitivityEntries) {
    enter_sensitivity(entry.prompt, entry.field);
  }
}

// Binds the prompt and the field, since after_yes can pass no arguments.
void enter_ramdisk_path() { enter_path(kRamdiskPrompt, kFieldRamdiskPath); }

// Holds what differs between the screens; the steps themselves are the same for each and live in
// run_yes_no_screen. The layout numbers depend on one another and on the text, so a longer text or
// label means working them out again.
struct YesNoScreen {
  int16_t rows;  // of the screen window
  int16_t field;
  // A view that owns nothing. The arrays it points to are constants at namespace scope and so last
  // as long as the descriptions do.
  std::span<const ScreenLine> text;
  // The line with the setting's value takes the row after this one, so setting_row + 1 must still
  // be less than rows.
  int16_t setting_row;    // the row of "The current setting:"
  const char* when_yes;   // the line below it when the field is 1
  const char* otherwise;  // the line below it for any other value
  const char* label;      // the question
  // Equals yes_column + 7: three cells for YES, a blank, two for NO and a closing blank.
  int16_t width;          // of the question's menu
  // Counted from 0 inside the menu's border. The label starts in column 1, so a label of n
  // characters ends in column n and YES must stand at n + 2 or later to keep a blank between them.
  int16_t yes_column;     // of the question's YES item
  void (*after_yes)();    // the further entries after YES, or none
};

// The label has 16 characters and fills columns 1 to 16. YES starts in column 19 after two blanks,
// NO in column 23, and the closing blank in column 25 makes the width 26. Of the 16 rows, 0 to 15,
// the setting takes the last two.
constexpr YesNoScreen kHelpSystemScreen = {.rows = 16,
                                           .field = kFieldHelpSystem,
                                           .text = kHelpSystemText,
                                           .setting_row = 14,
                                           .when_yes = "Use Help System.",
                                           .otherwise = "Do not use Help System.",
                                           .label = "Use Help System:",
                                           .width = 26,
                                           .yes_column = 19,
                                           .after_yes = nullptr};
// The label of 19 characters ends in column 19, so YES in column 21 follows after a single blank
// and the width is 28. Rows 15 and 16 hold the setting.
constexpr YesNoScreen kErrorCheckingScreen = {.rows = 17,
                                              .field = kFieldErrorChecking,
                                              .text = kErrorCheckingText,
                                              .setting_row = 15,
                                              .when_yes = "Use Error Checking.",
                                              .otherwise = "Do not use Error Checking.",
                                              .label = "Use Error Checking:",
                                              .width = 28,
                                              .yes_column = 21,
                                              .after_yes = nullptr};
// Here the flag stands for a size: 1 means the maximum and 0 the minimum, so NO is a choice of its
// own and not just the absence of one.
constexpr YesNoScreen kProgramSizeScreen = {.rows = 17,
                                            .field = kFieldMemoryLoading,
                                            .text = kProgramSizeText,
                                            .setting_row = 15,
                                            .when_yes = "Maximum program size has been selected.",
                                            .otherwise = "Minimum program size has been selected.",
                                            .label = "Maximum Program:",
                                            .width = 26,
                                            .yes_column = 19,
                                            .after_yes = nullptr};
// YES stands for monochrome. Any stored value other than 1 is therefore shown as a color display.
constexpr YesNoScreen kDisplayTypeScreen = {.rows = 16,
                                            .field = kFieldAdapter,
                                            .text = kDisplayTypeText,
                                            .setting_row = 14,
                                            .when_yes = "Monochrome Display has been selected.",
                                            .otherwise = "Color Display has been selected.",
                                            .label = "Monochrome Display:",
                                            .width = 28,
                                            .yes_column = 21,
                                            .after_yes = nullptr};
// The label of 36 characters is the longest, which moves YES to column 39 and widens the menu to
// 46. The setting takes rows 13 and 14, and row 15 stays empty.
constexpr YesNoScreen kMouseScreen = {.rows = 16,
                                      .field = kFieldMouse,
                                      .text = kMouseText,
                                      .setting_row = 13,
                                      .when_yes = "Automatically configure for a mouse.",
                                      .otherwise = "Do not automatically configure for a mouse.",
                                      .label = "Automatically configure for a Mouse:",
                                      .width = 46,
                                      .yes_column = 39,
                                      .after_yes = enter_mouse_sensitivities};
// The setting takes rows 10 and 11. Rows 12 to 15 stay empty, since the window keeps 16 rows
// although the text is short.
constexpr YesNoScreen kRamdiskScreen = {.rows = 16,
                                        .field = kFieldRamdisk,
                                        .text = kRamdiskText,
                                        .setting_row = 10,
                                        .when_yes = "Use RAMdisk.",
                                        .otherwise = "Do not use RAMdisk.",
                                        .label = "Use a RAMdisk:",
                                        .width = 24,
                                        .yes_column = 17,
                                        .after_yes = enter_ramdisk_path};

// Takes one screen from opening to closing. The field is read once at the start, and that value
// decides both the line shown and where the bar starts, so the two agree.
void run_yes_no_screen(const YesNoScreen& screen) {
  int16_t value = 0;  // a field without a value reads as 0
  // The result is not looked at; the 0 set above is what makes a field without a value count as
  // NO.
  tGetShort(settings_table, screen.field, &value);

  Presentation& shown = presentation();
  shown.show_screen(
      ExplainingScreen{.rows = screen.rows,
                       .lines = {screen.text.begin(), screen.text.end()},
                       .title = "",
                       .setting_row = screen.setting_row,
                       .current = flag_selected(value) ? screen.when_yes : screen.otherwise});

  // The question stands on the entry line below the screen; the bar starts on the
  // current setting.
  const YesNoQuestion question = {.label = screen.label,
                                  .width = screen.width,
                                  .yes_column = screen.yes_column,
                                  .row = kEntryLineRow,
                                  .column = kScreenColumn};
  // Enter on the starting item confirms the current setting. A stored 2 does not count as
  // selected, so the bar starts on NO, and confirming it replaces the 2 with 0.
  const int16_t answer = shown.ask_yes_no(question, flag_selected(value) ? kAnswerYes : kAnswerNo);
  // The flag is written before any further entry is made.
  tPutShort(settings_table, screen.field, flag_value(answer == kAnswerYes));
  // The answer alone decides this, not a change of the setting: confirming a YES that was already
  // stored asks for the further values again.
  if (answer == kAnswerYes && screen.after_yes != nullptr) screen.after_yes();

  // Comes after the further entries, so the explanation is still open while they are made.
  shown.close_screen();
}

}  // namespace

// Each of these functions only chooses a description. The descriptions stay private to this file,
// so another screen needs its own constant and its own function here.
void edit_help_system() { run_yes_no_screen(kHelpSystemScreen); }
void edit_error_checking() { run_yes_no_screen(kErrorCheckingScreen); }
void edit_program_size() { run_yes_no_screen(kProgramSizeScreen); }
void edit_display_type() { run_yes_no_screen(kDisplayTypeScreen); }
void edit_mouse() { run_yes_no_screen(kMouseScreen); }
void edit_ramdisk() { run_yes_no_screen(kRamdiskScreen); }
