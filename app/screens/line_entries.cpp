#include "app/screens/line_entries.h"

#include <cstdio>
#include <string>

#include "app/screens/presentation.h"
#include "app/settings/app_state.h"
#include "app/settings/field_text.h"
#include "app/settings/setting_rules.h"

namespace {

// A sensitivity is shown in two cells and typed as at most two characters; its text
// holds the decimal form of any 16-bit value.
constexpr int16_t kSensitivityCells = 2;
constexpr int16_t kSensitivityMaximum = static_cast<int16_t>(kSensitivityEntryLength + 1);
constexpr std::size_t kSensitivityTextSize = 7;

// The path field runs from the entry position to the window's last cell.
constexpr int16_t kPathRows = 2;
constexpr int16_t kPathCells = 199;
constexpr int16_t kPathMaximum = 200;

// "A sensitivity is a number from 1 to 99.", from the rule's own bounds.
std::string sensitivity_refused() {
  return "A sensitivity is a number from " + std::to_string(kLowestSensitivity) + " to " +
         std::to_string(kHighestSensitivity) + ".";
}

}  // namespace

void enter_sensitivity(const char* prompt, int16_t field) {
  Presentation& shown = presentation();
  shown.open_entry(EntryLine{
      .prompt = prompt, .rows = 1, .cells = kSensitivityCells, .maximum = kSensitivityMaximum});

  char text[kSensitivityTextSize];
  int16_t number = 0;
  for (;;) {
    int16_t value = 0;  // a field without a value reads as 0
    tGetShort(settings_table, field, &value);
    std::snprintf(text, sizeof text, "%d", value);
    const std::string why = shown.read_entry(text);
    if (why.empty()) {
      number = sensitivity_from_entry(text, value);  // an empty entry keeps the value
      if (number != 0) break;
    }
    shown.refuse_entry(why.empty() ? sensitivity_refused() : why);
  }

  shown.close_entry();
  tPutShort(settings_table, field, number);
}

void enter_path(const char* prompt, int16_t field) {
  Presentation& shown = presentation();
  shown.open_entry(
      EntryLine{.prompt = prompt, .rows = kPathRows, .cells = kPathCells, .maximum = kPathMaximum});

  for (;;) {
    read_text_field(field, value_buffer, kLongestFieldValue);
    const std::string why = shown.read_entry(value_buffer);
    if (why.empty()) break;
    shown.refuse_entry(why);
  }
  if (value_buffer[0] == '\0') read_text_field(field, value_buffer, kLongestFieldValue);  // keep it

  shown.close_entry();

  normalise_path(value_buffer);  // room for a full value and the backslash
  tPutField(settings_table, field, value_buffer);
}
