/*
 * Turns argv into a CommandLine and answers the runs that need only a printed text. Parser::read
 * goes through the words once, storing options at once and setting the other words aside, because
 * "mouse=yes --set" shows only at its second word what the first one is; Parser::finish then sorts
 * them and checks the combinations. Both steps report through fail, which keeps the first message,
 * so the order of the checks decides which error is shown. An error does not stop the reading, and
 * answer_printing_mode looks at it before the mode.
 */
#include "app/start/program_options.h"

#include <cstring>
#include <string_view>

#include "app/commands/standard_output.h"

namespace {

constexpr std::string_view kEndOfOptions = "--";
constexpr std::string_view kNameOption = "--name";
constexpr std::string_view kTableOption = "--table";
constexpr std::string_view kDryRunOption = "--dry-run";
constexpr std::string_view kJsonOption = "--json";

// The options that take a word: "--name TEXT" or "--name=TEXT", "--table PATH" or
// "--table=PATH". An option without one (--show, --json) takes no "=".
struct WordOption {
  std::string_view name;
  const char* needs;  // what its word is, for the usage error
  // Names the field of CommandLine that receives the word, so that one take_word serves both
  // options. take_word also compares it to tell --name from --table where their rules differ.
  std::optional<std::string> CommandLine::*word;
};

constexpr WordOption kWordOptions[] = {
    {kNameOption, "a text", &CommandLine::user_name},
    {kTableOption, "a path", &CommandLine::table},
};

struct ModeOption {
  const char* long_name;
  const char* short_name;  // or none
  ProgramMode mode;
};

// kScreens has no row because no option selects it. A mode added here is found by find_mode_option
// and named in messages without further change.
constexpr ModeOption kModeOptions[] = {
    {"--help", "-h", ProgramMode::kHelp},      {"--version", "-V", ProgramMode::kVersion},
    {"--show", nullptr, ProgramMode::kShow},   {"--set", nullptr, ProgramMode::kSet},
    {"--check", nullptr, ProgramMode::kCheck}, {"--text", nullptr, ProgramMode::kText},
};

// The tests read parts of this text by its layout: the groups "names: values" between "Settings:"
// and the "--show --json also gives" line, and the number of lines from "Examples:" to the end.
constexpr const char* kUsage =
    "Usage: krondal [--] [directory]\n"
    "       krondal --text [--] [directory]\n"
    "       krondal --show [--json]\n"
    "       krondal --set [--dry-run] NAME=VALUE... [--name TEXT [directory]]\n"
    "       krondal --check\n"
    "       krondal --help | --version\n"
    "Each but the last also takes --table PATH.\n"
    "Creates and edits the settings of TIRVEK in tirveksu.db, beside the program.\n"
    "\n"
    "  directory      used only when the settings table is created: the RAMdisk\n"
    "                 path and the path of all five data files (after --, it may\n"
    "                 begin with -)\n"
    "  --text         the same questions as lines of text on standard output, the\n"
    "                 answers read as lines from standard input (screen readers,\n"
    "                 braille, serial consoles, TERM=dumb, scripts); also chosen by\n"
    "                 KRONDAL_FRONTEND=text\n"
    "  --table PATH   the settings table PATH (a file tirveksu.db) or the one in the\n"
    "                 directory PATH, not the one beside the program; its directory\n"
    "                 then stands for the program's\n"
    "  --show         print the settings as the summary shows them (with --table,\n"
    "                 the table's file first)\n"
    "  --json         with --show: one JSON object, keyed by the setting names\n"
    "  --set          check each NAME=VALUE as its screen would and store them all\n"
    "                 in one save, or none when one is refused; prints each change\n"
    "                 as NAME: OLD -> NEW, and writes nothing when nothing changes\n"
    "  --dry-run      with --set: check and print the changes, write nothing\n"
    "  --name TEXT    with --set (also --name=TEXT): a missing table is created with\n"
    "                 the first run's defaults and this user's name\n"
    "  --check        check that the table holds one record the screens would accept\n"
    "  -h, --help     show this text and end\n"
    "  -V, --version  show the version and end\n"
    "\n"
    "Settings: help_system, error_checking, maximum_program_size,\n"
    "  monochrome_display, mouse, ramdisk: yes or no;\n"
    "  mouse_verpix, mouse_horpix, mouse_wverpix, mouse_whorpix: 1 to 99;\n"
    "  ramdisk_path, path_tirvekmn, path_tirvekln, path_tirvekhk, path_tirvekck,\n"
    "  path_tirvekhp: a drive and directory.\n"
    "--show --json also gives program_type and name.\n"
    "\n"
    "Exit status: 0 done (--set: changed or not), 1 refused or failed, 2 usage.\n"
    "Without --text the terminal must be at least 80 columns by 25 rows.\n"
    "See krondal(1).\n"
    "\n"
    "Examples:\n"
    "  krondal --set help_system=no mouse=yes mouse_verpix=12\n"
    "  krondal --set --dry-run path_tirvekhp='E:\\HELP'\n"
    "  krondal --table ~/tirvek --show\n";

// The project's version, given by the build.
constexpr const char* kVersionLine = "krondal " KRONDAL_VERSION "\n";

// Gives the long spelling whatever was typed. A mode without a row, kScreens, gives "".
const char* option_name(ProgramMode mode) {
  for (const ModeOption& option : kModeOptions) {
    if (option.mode == mode) return option.long_name;
  }
  return "";
}

// Compares whole words and case, so "--help=" and "--HELP" match no row and end as unknown
// options. The null test must come before the second comparison, since a string_view cannot be
// made from a null pointer.
const ModeOption* find_mode_option(std::string_view word) {
  for (const ModeOption& option : kModeOptions) {
    if (word == option.long_name || (option.short_name != nullptr && word == option.short_name)) {
      return &option;
    }
  }
  return nullptr;
}

// Copies the word unchanged, control bytes included; they are made visible only when print_error
// writes the message.
std::string quoted(std::string_view word) {
  std::string text = "'";
  text += word;
  text += "'";
  return text;
}

// A word that is not an option, and whether it may be a setting (it holds "=" and stands
// before "--").
struct Operand {
  // Points into argv and is handed on as it is to CommandLine::operands, so nothing is copied for
  // a directory.
  char* word;
  bool may_be_setting;
};

// Reads the words into `line`; the first usage error found is kept in line.error.
class Parser {
 public:
  explicit Parser(CommandLine* line) : line_(*line) {}

  // The index goes to take_option by address: a word used up by --name or --table is skipped here
  // and is never tested as an option. "--set --name -Bob-" therefore gives the name "-Bob-".
  void read(int argc, char** argv) {
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
      const std::string_view word = argv[i];
      // An empty word is an operand, and it must be ruled out before word[0] is read. A lone "-"
      // counts as an option and is then refused as unknown.
      const bool is_option = !options_ended_ && !word.empty() && word[0] == '-';
      const ModeOption* mode_option = is_option ? find_mode_option(word) : nullptr;
      // Comes before take_option so that its message wins: "--set --help" reports that '--help'
      // takes no further argument, not that the two modes cannot be combined.
      check_printing_stands_alone(mode_option, argv[i], i);
      if (is_option) {
        take_option(word, mode_option, argc, argv, &i);
      } else {
        take_operand(argv[i]);
      }
    }
  }

  // Sorts the operands into settings and others, then checks the rules between options.
  void finish() {
    // Final only once read has seen the last word. Call finish once, after read, since each call
    // appends the operands again.
    const ProgramMode mode = line_.mode;
    for (const Operand& operand : operands_) {
      if (mode == ProgramMode::kSet && operand.may_be_setting) {
        line_.assignments.emplace_back(operand.word);
      } else {
        line_.operands.push_back(operand.word);
      }
    }
    if (line_.json && mode != ProgramMode::kShow) fail("'--json' goes only with '--show'");
    if (line_.dry_run && mode != ProgramMode::kSet) fail("'--dry-run' goes only with '--set'");
    if (line_.user_name && mode != ProgramMode::kSet) fail("'--name' goes only with '--set'");
    // Only --set turns words into assignments, so under --check a word such as "x=1" is in
    // operands too and is refused here as a directory.
    if ((mode == ProgramMode::kShow || mode == ProgramMode::kCheck) && !line_.operands.empty()) {
      fail(quoted(option_name(mode)) + " takes no directory: " + quoted(line_.operands[0]));
    }
    if (mode == ProgramMode::kSet) check_set_words();
  }

 private:
  // --set needs a setting or a name, and takes a directory only with the name.
  void check_set_words() {
    // Tested before the directory rules: in "--set -- a=b" the word after "--" is an operand, so
    // no assignment exists and the message asks for NAME=VALUE.
    if (line_.assignments.empty() && !line_.user_name) fail("'--set' needs NAME=VALUE");
    if (line_.operands.size() > 1) fail("one directory at most: " + quoted(line_.operands[1]));
    if (!line_.operands.empty() && !line_.user_name) {
      fail("a directory goes only with '--name': " + quoted(line_.operands[0]));
    }
  }

  static bool is_printing(const ModeOption* mode_option) {
    return mode_option != nullptr &&
           (mode_option->mode == ProgramMode::kHelp || mode_option->mode == ProgramMode::kVersion);
  }

  // --help and --version stand alone: whatever else is wrong after one of them is that
  // something else is there (krondal-tbl says it the same way).
  void check_printing_stands_alone(const ModeOption* mode_option, const char* word, int index) {
    // Set once, so "-V --version" names '-V', the first one typed.
    if (printing_word_ == nullptr && is_printing(mode_option)) printing_word_ = word;
    // One test covers both sides. At index 2 or later something stood before the option, or it is
    // itself the earlier word and this is the one after it.
    if (printing_word_ != nullptr && index > 1) {
      fail(quoted(printing_word_) + " takes no further argument");
    }
  }

  void take_operand(char* word) {
    // Decided now, because a later "--" changes options_ended_ but must not change the words
    // before it.
    const bool may_be_setting = !options_ended_ && std::strchr(word, '=') != nullptr;
    operands_.push_back(Operand{word, may_be_setting});
  }

  // Takes the option argv[*index]; --name TEXT moves *index on to its text.
  void take_option(std::string_view word, const ModeOption* mode_option, int argc, char** argv,
                   int* index) {
    if (word == kEndOfOptions) {
      options_ended_ = true;
    } else if (mode_option != nullptr) {
      take_mode(mode_option->mode);
    } else if (word == kJsonOption) {
      line_.json = true;
    } else if (word == kDryRunOption) {
      line_.dry_run = true;
    } else if (const WordOption* option = find_word_option(word)) {
      take_word(*option, word, argc, argv, index);
    } else {
      fail("unknown option " + quoted(word));
    }
  }

  static const WordOption* find_word_option(std::string_view word) {
    for (const WordOption& option : kWordOptions) {
      // The character right after the name must be "=". "--names=Bob" begins with "--name" but has
      // "s" there, so it stays unknown.
      if (word == option.name ||
          (word.starts_with(option.name) && word.size() > option.name.size() &&
           word[option.name.size()] == '=')) {
        return &option;
      }
    }
    return nullptr;
  }

  // The word of an option: after its "=", or else the next word, whatever it is. A second
  // --name is refused as a second value of a setting is (by --set, status 1); a second
  // --table is a usage error.
  void take_word(const WordOption& option, std::string_view word, int argc, char** argv,
                 int* index) {
    std::string text;
    // find_word_option has already made sure that a longer word has "=" after the name. For
    // "--name=Bob" the name has 6 characters and the text starts at 7. "--name=" gives an empty
    // text, which is accepted for --name and refused for --table.
    if (word.size() > option.name.size()) {
      text = std::string(word.substr(option.name.size() + 1));
    } else if (*index + 1 >= argc || argv[*index + 1] == nullptr) {
      fail("option " + quoted(option.name) + " needs " + option.needs);
      return;
    } else {
      // Moves the index of the loop in read, so the text is not read again as a word of its own.
      text = argv[++*index];
    }
    std::optional<std::string>& taken = line_.*option.word;
    if (taken && option.word == &CommandLine::user_name) {
      line_.name_repeated = true;
    } else if (taken) {
      fail(quoted(option.name) + " is given twice");
    } else if (text.empty() && option.word == &CommandLine::table) {
      fail("option " + quoted(option.name) + " needs " + option.needs);
    }
    // The first value stays, whether or not the second was an error.
    if (!taken) taken = text;
  }

  void take_mode(ProgramMode mode) {
    // kScreens here means that no mode has been chosen yet. The same mode twice is accepted, as in
    // "--show --show".
    if (line_.mode != ProgramMode::kScreens && line_.mode != mode) {
      fail(quoted(option_name(line_.mode)) + " and " + quoted(option_name(mode)) +
           " cannot be combined");
    }
    line_.mode = mode;
  }

  void fail(const std::string& what) {
    // An empty error means none, so `what` must hold text.
    if (line_.error.empty()) line_.error = what;
  }

  CommandLine& line_;
  std::vector<Operand> operands_;
  const char* printing_word_ = nullptr;  // the --help or --version given, as typed
  bool options_ended_ = false;           // a "--" has been read
};

}  // namespace

// The operands in the result point into argv, which must outlive it; the other words are copies.
CommandLine parse_command_line(int argc, char** argv) {
  CommandLine line;
  Parser parser(&line);
  parser.read(argc, argv);
  parser.finish();
  return line;
}

ProgramMode chosen_mode(const CommandLine& line, const char* frontend) {
  // The value is compared exactly, so "TEXT" changes nothing, and a null one is ruled out before
  // it is compared.
  if (line.mode == ProgramMode::kScreens && frontend != nullptr &&
      std::string_view(frontend) == kTextFrontend) {
    return ProgramMode::kText;
  }
  return line.mode;
}

const char* usage_text() { return kUsage; }
const char* version_line() { return kVersionLine; }

std::optional<int> answer_printing_mode(const CommandLine& line, std::FILE* out, std::FILE* err) {
  // Must come first: "--help x" has the mode kHelp as well as an error, and ends with status 2 and
  // nothing on `out`.
  if (!line.error.empty()) {
    print_error(line.error + "; see 'krondal --help'", err);
    return kStatusUsage;
  }
  if (line.mode == ProgramMode::kHelp) return print_output(kUsage, out, err);
  if (line.mode == ProgramMode::kVersion) return print_output(kVersionLine, out, err);
  return std::nullopt;
}
