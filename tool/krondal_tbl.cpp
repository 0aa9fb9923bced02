// krondal-tbl: looks into and changes table files from the command line.
//
//   krondal-tbl [--raw] info TABLE                      field count, record count, block
//                                                       size, fields
//   krondal-tbl [--raw] [--csv|--json] dump TABLE       a line of field names, then every
//                                                       record
//   krondal-tbl [--raw] get TABLE RECORD FIELD          one field's text
//   krondal-tbl [--raw] set TABLE RECORD FIELD TEXT     stores TEXT into one field and
//                                                       closes the table
//
// TABLE is a table name or its file's name. RECORD counts from 1. FIELD is a field number,
// or else a field name exactly as stored. info, dump and get open the table read-only and
// write nothing; only set writes. Texts are converted between the table's code page 437
// and the locale's character set, unless --raw. Options stand before TABLE (before or
// after the command word); "--" ends them. A refusal or an engine error prints one line
// on standard error and gives exit status 1 (2 for a wrong command line, the line then
// pointing to --help); nothing is written then, to the table or to standard output. No
// message and no get on a terminal writes a control byte as it is (tool/tool_output.h).
#include <clocale>
#include <string>

#include "tool/command_line.h"
#include "tool/commands.h"
#include "tool/tool_output.h"

namespace {

constexpr char kUsage[] =
    "Usage: krondal-tbl [--raw] info TABLE\n"
    "       krondal-tbl [--raw] [--csv | --json] dump TABLE\n"
    "       krondal-tbl [--raw] get TABLE RECORD FIELD\n"
    "       krondal-tbl [--raw] set TABLE RECORD FIELD TEXT\n"
    "       krondal-tbl --help | --version\n"
    "\n"
    "Looks into and changes KRONDAL's table files. info, dump and get only read the table\n"
    "(a read-only file or directory will do); set writes it.\n"
    "  info  the field count, record count and block size, then each field's number,\n"
    "        name and type, tab-separated\n"
    "  dump  a line of field names, then every record, one line each, its fields' texts\n"
    "        tab-separated; a tab, line feed, carriage return or backslash in a text is\n"
    "        written \\t, \\n, \\r or \\\\, any other control byte \\xHH\n"
    "  get   the text of one field of one record\n"
    "  set   checks TEXT against the field's type, stores it and writes the table back\n"
    "  --csv   dump as CSV: a header row of field names, fields quoted where needed\n"
    "  --json  dump as one JSON object: the fields, then the records' texts\n"
    "  --raw   pass the table's bytes unchanged; otherwise texts are converted between\n"
    "          the table's code page 437 and the locale's character set\n"
    "TABLE is a table name (a base name of 1 to 8 characters, no \".\") or its file's name\n"
    "ending in \".db\", in any directory. RECORD counts from 1. FIELD is a field number\n"
    "or, when it is not one, a field name exactly as stored. \"--\" ends the options.\n"
    "On a terminal, get shows a control byte as its PC picture (or \\xHH).\n"
    "Exit status: 0 done, 1 refused or failed (one line on standard error), 2 usage.\n"
    "\n"
    "Examples:\n"
    "  krondal-tbl dump tirveksu                     # the table tirveksu.db here\n"
    "  krondal-tbl get ~/.local/bin/tirveksu 1 Name  # the user's name, beside an install\n"
    "  krondal-tbl set tirveksu 1 \"Help System\" 0    # Help off\n";

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "");
  Request request;
  if (const std::string wrong = read_request(argc, argv, &request); !wrong.empty()) {
    return usage_error(wrong);
  }
  switch (request.kind) {
    case Request::kHelp:
      return write_out_checked(kUsage);
    case Request::kVersion:
      return write_out_checked(std::string(kProgram) + " " + KRONDAL_VERSION + "\n");
    case Request::kRun:
      break;
  }
  return run_command(request);
}
