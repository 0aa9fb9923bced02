/*
 * Turns a terminal's cells and a program's raw output into strings that a test can compare.
 * screen_picture and blank_row read the screen through the terminal object. colour_codes needs
 * only a byte string: it finds each control sequence that ends in 'm' and passes its parameters to
 * parameters_set_colour, which checks the numbers against two colour ranges. Nothing is kept
 * between calls.
 */
#include "platform/testing/screen_picture.h"

#include <cctype>

namespace {

constexpr char kControlSequence[] = "\033[";
constexpr int kFirstColour = 30;
constexpr int kLastColour = 49;  // the foregrounds, extended, default, the backgrounds
constexpr int kFirstBrightColour = 90;
constexpr int kLastBrightColour = 107;

bool sets_colour(int code) {
  return (code >= kFirstColour && code <= kLastColour) ||
         (code >= kFirstBrightColour && code <= kLastBrightColour);
}

// Whether the parameters of one rendition hold a colour code (sub-parameters after ':'
// belong to the code before them).
bool parameters_set_colour(const std::string& parameters) {
  size_t from = 0;
  // The bound is inclusive so that an empty string still gets one pass, with an empty field;
  // stepping past the end then stops the loop.
  while (from <= parameters.size()) {
    size_t next = parameters.find(';', from);
    if (next == std::string::npos) next = parameters.size();
    const std::string field = parameters.substr(from, next - from);
    // Without a ':' find gives npos and the whole field is taken; "38:5:196" gives "38".
    const std::string number = field.substr(0, field.find(':'));
    // An empty field, as in "1;;31", must be skipped because std::stoi throws on an empty string.
    if (!number.empty() && sets_colour(std::stoi(number))) return true;
    from = next + 1;
  }
  return false;
}

}  // namespace

std::vector<std::string> screen_picture(const PtyTerminal& terminal, int first_row,
                                        int first_column, int rows, int columns) {
  std::vector<std::string> lines;
  for (int row = first_row; row < first_row + rows; ++row) {
    // A bold cell 'A' in colours 7 on 0, pictured alone, gives "A | 7/0b".
    std::string line = terminal.text(row, first_column, columns) + " |";
    for (int column = first_column; column < first_column + columns; ++column) {
      const TermCell cell = terminal.cell(row, column);
      line.push_back(' ');
      line += std::to_string(cell.foreground);
      line.push_back('/');
      line += std::to_string(cell.background);
      if (cell.bold) line += "b";
      if (cell.reverse) line += "r";
      if (cell.underline) line += "u";
    }
    lines.push_back(line);
  }
  return lines;
}

bool blank_row(const PtyTerminal& terminal, int row) {
  return terminal.row_text(row) == std::string(static_cast<size_t>(terminal.columns()), ' ');
}

std::vector<std::string> colour_codes(const std::string& output) {
  std::vector<std::string> found;
  // sizeof counts the closing null too, so this is 2, the length of ESC and '['.
  const size_t introducer = sizeof(kControlSequence) - 1;
  for (size_t at = output.find(kControlSequence); at != std::string::npos;
       at = output.find(kControlSequence, at + 1)) {
    size_t end = at + introducer;
    while (end < output.size() && (std::isdigit(static_cast<unsigned char>(output[end])) ||
                                   output[end] == ';' || output[end] == ':')) {
      ++end;
    }
    // A sequence cut off by the end of the output, or ending in another letter as "\033[2J" does,
    // is no rendition.
    if (end >= output.size() || output[end] != 'm') continue;
    const std::string parameters = output.substr(at + introducer, end - at - introducer);
    if (parameters_set_colour(parameters)) found.push_back(parameters);
  }
  return found;
}
