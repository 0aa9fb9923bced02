// krondal's commands that work on the settings table without the screens: --show, --set
// and --check. None of them looks at the terminal or changes the screen.
//
//  1. Each takes the program's own path (the table lies beside the program, as for the
//     screens; with --table, a path in the table's directory, app/settings/program_path.h) and
//     returns the exit status: 0 done, 1 refused or failed.
//  2. --show and --check only read the table: they never write, create or remove a file.
//  3. --set checks and stores each value with the screens' own rules (app/settings/setting_rules.h)
//     and writes the table exactly as the screens would for the same answers, all the
//     values in one save (one commit) or, when one is refused, none at all.
//  4. Texts: --set takes printable ASCII (and white space, which a path loses); a text
//     stored in the table is written out as the PC shows it, a character beyond ASCII in
//     UTF-8 through `glyph` (the code page 437 glyph of a byte), a control byte as its
//     glyph in the locale or "\xHH" (app/commands/output_text.h): no stored byte acts on the
//     terminal. --show --json keeps its JSON escapes.
//  5. Refusals and failures are one line each on `err`: "krondal: ...".
#ifndef KRONDAL_APP_COMMANDS_SETTINGS_COMMANDS_H_
#define KRONDAL_APP_COMMANDS_SETTINGS_COMMANDS_H_

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// The Unicode character that shows a byte of the PC character set.
using GlyphOf = char32_t (*)(uint8_t byte);

// krondal --show: every line of the settings summary, one text line each, without the
// blank rows (a path shown whole). With `json`, one JSON object instead, keyed by the
// names of app/settings/setting_names.h in field order: yes/no settings true (the field holds 1,
// as the summary counts it) or false, sensitivities their number (null for a field
// without a value), texts their string. With `name_file` (--table given) the text begins
// with a line naming the table's file: "FILE:"; the JSON object stays as it is.
int show_settings(const char* program_path, bool json, GlyphOf glyph, std::FILE* out,
                  std::FILE* err, bool name_file = false);

struct SetRequest {
  std::vector<std::string> assignments;  // NAME=VALUE, as typed
  std::optional<std::string> user_name;  // --name
  const char* directory = nullptr;       // the first run's directory, with --name
  bool dry_run = false;                  // --dry-run: check and tell, write nothing
  bool name_repeated = false;            // --name was given more than once
};

// krondal --set: see the rules of app/settings/setting_rules.h. First the table is opened to be
// changed (so that a table that cannot be saved, a read-only one, is reported before any
// value is looked at), then every word is checked. The table must hold its record;
// a missing table (or one without a record, whose bytes are first kept beside it as the
// screens keep them: tirveksu.db-damaged) is created with the first run's defaults only
// when a user's name is given, on a machine as the program sees it without a
// terminal: a colour display and no mouse driver. A given name must match the stored one
// of an existing table (it cannot be changed). A table that cannot be opened is left as
// it is.
// On `out`, one line per setting whose stored value changes, "NAME: OLD -> NEW" (yes or
// no, a number, a path in quotes; "(none)" for a field without a value), or the one line
// "nothing changed"; a table made anew first gets "FILE: created with the first run's
// defaults". When every value equals the stored one, nothing is written at all: the table
// was opened but is closed without a save (no journal, no sync; bytes and times stay).
// With `dry_run` the same checks and lines, but the table is only read (tExists tells
// whether it could be opened for writing, tOpenRead reads it) and nothing is made or
// kept; a table that would be made is told as "FILE: would be created with the first
// run's defaults" and its values as "NAME: (default) -> NEW".
int set_settings(const char* program_path, const SetRequest& request, std::FILE* out,
                 std::FILE* err);

// krondal --check: opens the table for reading and checks that it has the settings
// table's 18 fields, holds exactly one record, and that every value is one the screens
// would store; writes one line per finding (or one "settings OK" line) to `out`.
int check_settings(const char* program_path, GlyphOf glyph, std::FILE* out, std::FILE* err);

#endif  // KRONDAL_APP_COMMANDS_SETTINGS_COMMANDS_H_
