/*
 * Runs the setup dialogue as an exchange of lines. Screen text passes through write_text, which
 * converts it to the locale, to write_plain; answers come in through ask. The yes/no and menu
 * questions loop here until an answer fits, while read_entry makes one attempt and returns the
 * reason for a refusal, so its caller repeats it. open_entry must come first, as read_entry takes
 * its prompt and limit from the stored entry. A failed write, a failed read or the end of input
 * ends the process inside these calls.
 */
#include "app/text/text_presentation.h"

#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/commands/standard_output.h"
#include "platform/locale_text.h"

namespace {

constexpr const char* kYesNoExpected = "Answer yes or no (y or n).";
constexpr const char* kMenuPrompt = "Choose an item";
constexpr const char* kMenuExpected = "Type the key of an item: ";
constexpr const char* kTooLong = "The entry takes at most ";
constexpr const char* kZeroByte = "The settings table cannot hold a zero byte.";
constexpr const char* kEndOfInput =
    "end of input before the settings were accepted; nothing was saved";
constexpr const char* kReadFailed = "cannot read standard input: ";
constexpr char kBlanks[] = " \t";

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  // Past this test a character other than a blank exists, so the search from the end below cannot
  // fail.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// "YES" or "Y", "yes" or "y" in any case: the answer or its first letter.
bool names_answer(const std::string& typed, const char* answer) {
  // The size test limits the first-letter match to one-letter answers: against YES, "y" fits and
  // "ye" does not.
  return strcasecmp(typed.c_str(), answer) == 0 ||
         (typed.size() == 1 && strncasecmp(typed.c_str(), answer, 1) == 0);
}

// The item that an empty line takes: the one under the bar where it starts.
std::size_t start_item(const SettingsMenu& menu) {
  for (std::size_t i = 0; i < menu.items.size(); ++i) {
    if (menu.items[i].row == menu.start.row) return i;
  }
  return 0;
}

// Why an answer cannot go into the table, in one sentence.
std::string answer_fault_words(const LocaleFault& fault) {
  if (fault.kind == LocaleFault::Kind::kNotLocaleText) {
    return "The answer is not text in the character set " + locale_charset() + ".";
  }
  return "The settings table cannot hold the character " + code_point_text(fault.character) + ".";
}

// "H, E, P, ... or A": the first key of each item.
std::string item_keys(const SettingsMenu& menu) {
  std::string keys;
  for (std::size_t i = 0; i < menu.items.size(); ++i) {
    // Three items with the keys H, E and A give "H, E or A"; a single item gets no separator.
    if (i > 0) keys += i + 1 == menu.items.size() ? " or " : ", ";
    keys += menu.items[i].keys[0];
  }
  return keys;
}

}  // namespace

// The streams are borrowed: they must be open already, since fileno needs them, and must outlive
// this object, which does not close them.
TextPresentation::TextPresentation(std::FILE* in, std::FILE* out, std::FILE* err)
    : in_(in), out_(out), err_(err), echoed_(isatty(fileno(in)) == 1 && isatty(fileno(out)) == 1) {}

void TextPresentation::show_title(const TitleScreen& title) { write_lines(title.lines); }

void TextPresentation::show_summary(const std::vector<SummaryLine>& lines) {
  write_plain("\n");
  for (const SummaryLine& line : lines) {
    write_text(line.text);
    write_plain("\n");
  }
}

void TextPresentation::show_screen(const ExplainingScreen& screen) {
  write_plain("\n");
  write_lines(screen.lines);
  // With the last text on row 4, a setting on row 6 gets an empty line before it (6 > 5) and one
  // on row 5 does not.
  if (!screen.lines.empty() && screen.setting_row > screen.lines.back().row + 1) {
    write_plain("\n");
  }
  write_plain(kCurrentSettingText);
  write_plain("\n");
  write_text(screen.current);
  write_plain("\n");
}

// Printed lines stay where they are, so there is nothing to take away.
void TextPresentation::close_screen() {}

int16_t TextPresentation::ask_yes_no(const YesNoQuestion& question, int16_t start_answer) {
  // An empty line returns start_answer unchanged, so it should be one of the two answers; the
  // brackets show NO for whatever is not kAnswerYes.
  const char* start = start_answer == kAnswerYes ? kYesText : kNoText;
  const std::string prompt =
      std::string(question.label) + " " + kYesText + "/" + kNoText + " [" + start + "] ";
  for (;;) {
    const std::string answer = trimmed(ask(prompt));
    if (answer.empty()) return start_answer;
    if (names_answer(answer, kYesText)) return kAnswerYes;
    if (names_answer(answer, kNoText)) return kAnswerNo;
    write_plain(std::string(kYesNoExpected) + "\n");
  }
}

std::size_t TextPresentation::choose_menu_item(const SettingsMenu& menu) {
  write_plain("\n");
  write_text(menu.title);
  write_plain("\n");
  // Starting from the first item's own row keeps an empty line from appearing above it, whatever
  // that row is.
  int16_t last_row = menu.items.empty() ? 0 : menu.items.front().row;
  for (const MenuItem& item : menu.items) {
    if (item.row > last_row + 1) write_plain("\n");
    write_text(item.text);
    write_plain("\n");
    last_row = item.row;
  }
  const std::size_t start = start_item(menu);
  const std::string prompt = std::string(kMenuPrompt) + " [" + menu.items[start].keys[0] + "]: ";
  for (;;) {
    const std::string answer = trimmed(ask(prompt));
    if (answer.empty()) return start;
    // A longer answer skips the search and is asked for again. The search is for the exact
    // character, so case matters unless keys lists both, and the first item that has the key wins.
    for (std::size_t i = 0; answer.size() == 1 && i < menu.items.size(); ++i) {
      if (std::strchr(menu.items[i].keys, answer[0]) != nullptr) return i;
    }
    write_plain(kMenuExpected + item_keys(menu) + ".\n");
  }
}

void TextPresentation::open_entry(const EntryLine& entry) { entry_ = entry; }

// On entry text holds the value to show in brackets. Only success changes it and returns an empty
// string; a refusal returns its reason and leaves text alone. An empty line succeeds and makes
// text empty.
std::string TextPresentation::read_entry(char* text) {
  std::string prompt = entry_.prompt;
  if (text[0] != '\0') {
    prompt += '[';
    prompt += text;  // table bytes, shown in the locale with the prompt
    prompt += "] ";
  }
  const std::string line = ask(prompt);
  std::string bytes;
  LocaleFault fault;
  if (!locale_to_table(line, &bytes, &fault)) return answer_fault_words(fault);
  // The text is used as a zero-terminated string, so whatever followed a zero byte would be lost.
  if (bytes.find('\0') != std::string::npos) return kZeroByte;
  // The maximum includes the terminator: with 51, up to 50 bytes pass and the copy below writes at
  // most 51.
  const std::size_t longest = static_cast<std::size_t>(entry_.maximum - 1);
  if (bytes.size() > longest) {
    return kTooLong + std::to_string(longest) + (longest == 1 ? " character." : " characters.");
  }
  std::memcpy(text, bytes.c_str(), bytes.size() + 1);  // empty: Enter alone
  return "";
}

void TextPresentation::refuse_entry(const std::string& why) {
  write_text(why);
  write_plain("\n");
}

void TextPresentation::close_entry() {}

void TextPresentation::write_text(std::string_view bytes) {
  write_plain(table_glyphs_to_locale(bytes));
}

void TextPresentation::write_plain(std::string_view text) {
  // Each piece reaches the output at once (or the run ends with the reason).
  if (print_output(text, out_, err_) != kStatusDone) std::exit(kStatusFailed);
}

void TextPresentation::write_lines(std::span<const ScreenLine> lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // However many rows are skipped, one empty line stands for them: rows 3 and 6 give one.
    if (i > 0 && lines[i].row > lines[i - 1].row + 1) write_plain("\n");
    write_text(lines[i].text);
    write_plain("\n");
  }
}

std::string TextPresentation::ask(std::string_view prompt) {
  write_text(prompt);
  char* buffer = nullptr;
  std::size_t size = 0;
  // Cleared so that a value left by an earlier call is not given as the reason for a failed read.
  errno = 0;
  const ssize_t length = getline(&buffer, &size, in_);
  // Built from the length, not up to the first zero byte, so such bytes stay in the line.
  std::string line = length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : "";
  // getline may have allocated the buffer even when it failed, so it is freed before the result is
  // judged.
  std::free(buffer);
  if (length < 0) {
    // getline returns -1 for an error and for the end of input alike; ferror tells them apart. A
    // last line without a line feed still has a positive length and counts as an answer.
    if (std::ferror(in_) != 0) {
      const int reason = errno;
      write_plain("\n");
      print_error(kReadFailed + std::string(reason != 0 ? std::strerror(reason) : "read error"),
                  err_);
      std::exit(kStatusFailed);
    }
    end_of_input();
  }
  // The line end, and the carriage return of a line ended the DOS way.
  if (!line.empty() && line.back() == '\n') line.pop_back();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (!echoed_) write_plain("\n");
  return line;
}

void TextPresentation::end_of_input() {
  // The prompt's line is ended first, so that the message stands on a line of its own.
  write_plain("\n");
  print_error(kEndOfInput, err_);
  std::exit(kStatusFailed);
}
