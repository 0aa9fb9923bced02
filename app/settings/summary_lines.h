// The lines of the settings summary, composed from the settings record: the summary
// screen shows them in its window and krondal --show prints them.
#ifndef KRONDAL_APP_SETTINGS_SUMMARY_LINES_H_
#define KRONDAL_APP_SETTINGS_SUMMARY_LINES_H_

#include <cstdint>
#include <string>
#include <vector>

struct SummaryLine {
  int16_t row;      // the summary window's interior row it stands on
  int16_t advance;  // rows from this line to the next: 2 for a path line and its blank row
  std::string text;
};

// Every line the summary shows for the current record of settings_table, in order:
//  - a yes/no line with its first text when the field holds 1, its second for any other
//    value (0, 2, -1, no value);
//  - the four sensitivity lines, only when the Mouse field holds 1: the label and the
//    value in decimal (a field without a value shows 0);
//  - the RAMdisk path line, only when the Ramdisk field holds 1, and the five path lines:
//    the label and the field's text, trailing white space removed from the text and then
//    from the whole line (an empty value leaves the label without its trailing blanks).
// Texts are whole: the window cuts what does not fit (a text field is taken up to 200
// characters, its size in the settings table).
std::vector<SummaryLine> compose_summary_lines();

#endif  // KRONDAL_APP_SETTINGS_SUMMARY_LINES_H_
