/*
 * Asks for a name in a loop and keeps it in one local buffer until a try is accepted. The
 * explaining screen and the entry line are opened once, serve all the tries, and are closed in
 * reverse order. The settings table is written last, so a refused name never reaches it.
 */
#include "app/screens/user_name_entry.h"

#include <iterator>
#include <string>

#include "app/screens/presentation.h"
#include "app/settings/app_state.h"
#include "app/settings/first_run.h"
#include "app/settings/setting_rules.h"
#include "app/settings/settings_layout.h"

namespace {

constexpr ScreenLine kNameText[] = {
    {0, "USER'S NAME/COMPANY"},
    {2, "TIRVEK requires that you enter a user's name and or company's"},
    {3, "name.  Please enter this information carefully as it cannot"},
    {4, "be changed.  Press [Enter] when finished."},
};

// Room for the longest name and the terminator.
constexpr int16_t kNameBufferSize = static_cast<int16_t>(kUserNameLongest + 1);

// "The current setting:" stands on row 6, over an empty line.
constexpr int16_t kSettingRow = 6;
// With the longest name at 29 characters the field has 29 cells, while maximum is 30 because it
// counts the terminator.
constexpr EntryLine kNameEntry = {.prompt = "User's Name/Company: ",
                                  .rows = 1,
                                  .cells = kNameBufferSize - 1,
                                  .maximum = kNameBufferSize};

constexpr const char* kNameRefused = "A name has ";

}  // namespace

void enter_user_name() {
  Presentation& shown = presentation();
  shown.show_screen(ExplainingScreen{.rows = 16,
                                     .lines = {std::begin(kNameText), std::end(kNameText)},
                                     .title = "User's Name/Company",
                                     .setting_row = kSettingRow,
                                     .current = ""});
  shown.open_entry(kNameEntry);

  char name[kNameBufferSize];
  for (;;) {
    name[0] = '\0';  // the field shows empty each time
    const std::string why = shown.read_entry(name);
    // take_user_name sees the text only when read_entry gave no reason to refuse it. Otherwise
    // that reason is shown below in place of the name rule.
    if (why.empty() && take_user_name(name)) break;
    // An unacceptable name is asked for again.
    shown.refuse_entry(why.empty() ? std::string(kNameRefused) + kUserNameRuleText + "." : why);
  }

  shown.close_entry();
  shown.close_screen();

  tPutField(settings_table, kFieldUserName, name);
}

void write_first_run_defaults() { write_first_run_defaults_asking(enter_user_name); }
