// The rules by which the setting screens take a value, written once: the screens and the
// command line's --set, --name and --check all call these, so that a value is taken (or
// refused) the same way and stored as the same bytes whichever way it came.
//
//  1. A yes/no setting stores 1 for YES and 0 for NO; only 1 counts as selected (2, -1 or
//     a field without a value all show the second text and start the question on NO).
//  2. A mouse sensitivity is typed as at most two characters. An empty entry stands for
//     the stored value; the entry gives the number its text begins with (blanks and tabs
//     skipped, an optional sign, decimal digits up to the first other character), and a
//     number below 1 is refused (the screen asks again). So every typed value lies
//     between 1 and 99; a stored 150 survives an empty entry.
//  3. A drive and directory loses every white-space character and gets a final "\"
//     unless it already ends in one; an empty one becomes "\". The screens type at most
//     130 characters into a field of 200; a text longer than the field is refused.
//  4. The user's name loses its leading and trailing white space and must then have at
//     least 3 characters, each of the codes 9 to 13 or 32 to 126 (letters, digits,
//     punctuation, white space); at most 29 characters are typed.
#ifndef KRONDAL_APP_SETTINGS_SETTING_RULES_H_
#define KRONDAL_APP_SETTINGS_SETTING_RULES_H_

#include <cstddef>
#include <cstdint>

// ---- Yes/no settings ----

constexpr int16_t kFlagNo = 0;
constexpr int16_t kFlagYes = 1;

// The value a YES (true) or NO answer stores.
constexpr int16_t flag_value(bool yes) { return yes ? kFlagYes : kFlagNo; }
// Whether a stored value counts as selected: 1 only.
constexpr bool flag_selected(int16_t value) { return value == kFlagYes; }

// ---- Mouse sensitivities ----

constexpr std::size_t kSensitivityEntryLength = 2;  // characters typed at most
constexpr int16_t kLowestSensitivity = 1;
constexpr int16_t kHighestSensitivity = 99;  // the highest two characters can give

// The number a sensitivity entry gives: `entry` read as the number it begins with, or,
// when it is empty, the stored value `stored`. 0 when that number is below 1: the entry
// is refused then.
int16_t sensitivity_from_entry(const char* entry, int16_t stored);

// ---- Drives and directories ----

constexpr std::size_t kLongestPath = 200;  // the path fields are A200

// Removes every white-space character from `path` and adds a final "\" unless it already
// ends in one. `path` must have room for one more character than it holds.
void normalise_path(char* path);

// ---- The user's name ----

constexpr std::size_t kUserNameLongest = 29;  // the name buffer holds 29 and the terminator
constexpr std::size_t kUserNameShortest = 3;

// The rule in words, for messages.
constexpr const char* kUserNameRuleText =
    "3 to 29 letters, digits, punctuation characters or blanks";

// Removes the leading and trailing white space of `name` in place; true when what is left
// is an acceptable name.
bool take_user_name(char* name);

#endif  // KRONDAL_APP_SETTINGS_SETTING_RULES_H_
