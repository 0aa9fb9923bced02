// The forms of a field's text in dump's CSV and JSON output.
//
// CSV (RFC 4180, with line feeds): fields are separated by ",", records end with a line
// feed. A field that holds a ",", a double quote, a line feed or a carriage return, or
// begins or ends with a blank, is put in double quotes, and each double quote inside it is
// written twice; every other field is written as it is. Nothing else is escaped: a quoted
// field may span lines.
//
// JSON (RFC 8259): a text is a JSON string in plain ASCII: a double quote and a backslash
// are written \" and \\, the control characters \b, \f, \n, \r, \t or \u00XX, and every
// character outside printable ASCII (127 and the PC's characters) \u and four hex digits
// of its Unicode code point (ë is \u00eb, ╔ is \u2554).
#ifndef KRONDAL_TOOL_DUMP_FORMS_H_
#define KRONDAL_TOOL_DUMP_FORMS_H_

#include <string>
#include <string_view>

// `text` as one CSV field.
std::string csv_field(std::string_view text);

// `characters` as a JSON string, quotes included.
std::string json_string(std::u32string_view characters);

#endif  // KRONDAL_TOOL_DUMP_FORMS_H_
