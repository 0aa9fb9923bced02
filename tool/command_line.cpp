/*
 * Walks argv once from left to right, sorting each word into option, command or operand and
 * recording it in the caller's Request. The first word that cannot be taken ends the reading with
 * its message; rules that need the whole line, such as the operand count, wait until the loop is
 * done. Errors travel as strings, an empty one meaning success. The Request keeps pointers to
 * argv's words, so argv must outlive it, and it must arrive fresh, since operands are appended to
 * it.
 */
#include "tool/command_line.h"

#include <cstring>
#include <string_view>

namespace {

// 'text' (built by appending: GCC 12 warns wrongly about "'" + std::string).
std::string quoted(std::string_view text) {
  std::string out(1, '\'');
  out += text;
  out += '\'';
  return out;
}

enum class OptionKind { kHelp, kVersion, kRaw, kCsv, kJson };

struct OptionName {
  const char* name;
  OptionKind kind;
};

constexpr OptionName kOptions[] = {
    {"--help", OptionKind::kHelp}, {"-h", OptionKind::kHelp},   {"--version", OptionKind::kVersion},
    {"-V", OptionKind::kVersion},  {"--raw", OptionKind::kRaw}, {"--csv", OptionKind::kCsv},
    {"--json", OptionKind::kJson},
};

// After --help or --version, whatever else is wrong is that there is something else.
std::string after_help(const Request& request, const std::string& what) {
  // `what` may be empty only where help_option is already set; otherwise the caller would take the
  // result for success.
  if (request.help_option == nullptr) return what;
  return quoted(request.help_option) + " takes no further argument";
}

// Takes the option `word` (argv[`index`]) into the request: "", or what is wrong.
std::string take_option(char* word, int index, Request* request) {
  const OptionName* option = nullptr;
  for (const OptionName& o : kOptions) {
    if (std::strcmp(word, o.name) == 0) option = &o;
  }
  if (option == nullptr) return after_help(*request, "unknown option " + quoted(word));
  Options& options = request->options;
  switch (option->kind) {
    case OptionKind::kHelp:
    case OptionKind::kVersion:
      // Help must be argv[1]. In "--raw --help" its index is 2, so the word is recorded first for
      // the message to name it; in "--help --version" the earlier word is kept and named.
      if (request->help_option != nullptr || index != 1) {
        if (request->help_option == nullptr) request->help_option = word;
        return after_help(*request, "");
      }
      request->help_option = word;
      request->kind = option->kind == OptionKind::kHelp ? Request::kHelp : Request::kVersion;
      return "";
    case OptionKind::kRaw:
      options.raw = true;
      return "";
    case OptionKind::kCsv:
    case OptionKind::kJson:
      // Comparing the words lets "--csv --csv" pass, while "--csv --json" is refused.
      if (options.form_option != nullptr && std::strcmp(word, options.form_option) != 0) {
        return after_help(*request, "'--csv' and '--json' cannot be combined");
      }
      options.form = option->kind == OptionKind::kCsv ? DumpForm::kCsv : DumpForm::kJson;
      options.form_option = word;
      return "";
  }
  return "";
}

// What is wrong with a command line read whole: "" when nothing.
std::string check_request(int argc, const Request& request) {
  // A command after --help gets through the loop, so argc has to reveal it: "--help dump" has argc
  // 3.
  if (request.kind != Request::kRun) return argc == 2 ? "" : after_help(request, "");
  if (request.command == nullptr) {
    return "no command given (" + command_names(CommandFilter::kAll, "or") + ")";
  }
  const Command& c = *request.command;
  const int given = static_cast<int>(request.operands.size());
  // Both counts include TABLE: "get t 1" gives 2 operands where 3 are taken.
  const int count = operand_count(c);
  if (given != count) {
    return quoted(c.name) + " takes " + c.operands + " (" + std::to_string(count) +
           (count == 1 ? " argument), " : " arguments), ") + std::to_string(given) + " given";
  }
  if (request.options.form_option != nullptr && !c.takes_form) {
    return quoted(request.options.form_option) + " goes only with " +
           command_names(CommandFilter::kTakingForm, "or", true);
  }
  if (request.options.raw && request.options.form == DumpForm::kJson) {
    return "'--raw' and '--json' cannot be combined: JSON strings hold characters, not bytes";
  }
  return "";
}

}  // namespace

std::string read_request(int argc, char** argv, Request* request) {
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    // The first operand ends the options, so in "set t 1 2 -5" the "-5" is text to store. A lone
    // "-" is not an option either.
    const bool option =
        !options_ended && request->operands.empty() && word.size() > 1 && word[0] == '-';
    if (option && word == "--") {
      options_ended = true;
    } else if (option) {
      if (std::string wrong = take_option(argv[i], i, request); !wrong.empty()) return wrong;
    } else if (request->command == nullptr) {
      request->command = find_command(word);
      if (request->command == nullptr) {
        return after_help(*request, "unknown command " + quoted(word));
      }
    } else {
      request->operands.push_back(argv[i]);
    }
  }
  return check_request(argc, *request);
}
