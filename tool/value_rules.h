// What texts a field takes, as the tool tells a user whose text was refused.
//
// The engine's own check decides (table/value_text.h); the tool refuses one text more:
// an S text of value -32768, which the engine stores as the blank value, so that a value
// is never turned into "no value" unasked (the empty text blanks a field).
#ifndef KRONDAL_TOOL_VALUE_RULES_H_
#define KRONDAL_TOOL_VALUE_RULES_H_

#include <string>

// True when a field of type string `type` takes `text` and keeps a value for it: the
// engine's check accepts it, and a text other than the empty one does not store the blank
// value.
bool field_takes(const char* type, const char* text);

// The texts a field of type string `type` takes, in a few words with examples: "an S field
// takes a whole number from -32767 to 32767, such as 5, -5 or +5".
std::string texts_taken(const char* type);

#endif  // KRONDAL_TOOL_VALUE_RULES_H_
