// Writes krondal's bash completion from its template, with the setting names that --set
// takes filled in from the program's own list:
//
//   krondal_completion_words TEMPLATE OUTPUT
//
// @SETTABLE_NAMES@ becomes "NAME= NAME= ..." (every setting but the fixed texts) and
// @FLAG_NAMES@ "NAME NAME ..." (the yes/no settings). Exit status 0, or 1 with a line on
// standard error when a file cannot be read or written.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "app/settings/setting_names.h"

namespace {

constexpr std::string_view kSettableToken = "@SETTABLE_NAMES@";
constexpr std::string_view kFlagToken = "@FLAG_NAMES@";

std::string joined_names(bool flags_only, const char* suffix) {
  std::string words;
  for (const SettingName& setting : setting_names()) {
    if (setting.kind == SettingKind::kFixedText) continue;
    if (flags_only && setting.kind != SettingKind::kFlag) continue;
    if (!words.empty()) words += ' ';
    words += setting.name;
    words += suffix;
  }
  return words;
}

void replace_all(std::string* text, std::string_view token, const std::string& by) {
  for (std::size_t at; (at = text->find(token)) != std::string::npos;) {
    text->replace(at, token.size(), by);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: krondal_completion_words TEMPLATE OUTPUT\n");
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "krondal_completion_words: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  replace_all(&text, kSettableToken, joined_names(false, "="));
  replace_all(&text, kFlagToken, joined_names(true, ""));
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::fprintf(stderr, "krondal_completion_words: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
