// The one-line form of a stored text, as dump and info write it.
#ifndef KRONDAL_TOOL_FIELD_ESCAPE_H_
#define KRONDAL_TOOL_FIELD_ESCAPE_H_

#include <string>

// `text` with every byte that could split a line or a tab-separated field written as a
// backslash escape, so that one record is one line and one field one column:
//   tab "\t", line feed "\n", carriage return "\r", backslash "\\", and every other
//   control byte (1 to 31 and 127) "\x" with two lowercase hex digits.
// Every other byte, the PC's 8-bit characters included, stays as it is.
std::string escape_field(const std::string& text);

#endif  // KRONDAL_TOOL_FIELD_ESCAPE_H_
