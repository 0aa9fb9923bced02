/*
 * Checks the printing options by their exit status and by the text they write. Most cases go
 * through answer(), which captures the output in a memory stream; the last one writes to a device
 * that is always full.
 */
#include "app/program_options.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Answers the command line `words` into a memory stream; `text` receives what was written.
std::optional<int> answer(std::vector<std::string> words, std::string* text) {
  std::vector<char*> argv;
  // The pointers lead into the strings of words, a copy owned by this call, so they stay valid
  // until it returns.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  char* buffer = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&buffer, &size);
  const std::optional<int> status =
      answer_printing_option(static_cast<int>(words.size()), argv.data(), out);
  // buffer and size are settled only once the stream is flushed or closed, so they are read after
  // this.
  std::fclose(out);
  *text = std::string(buffer, size);
  std::free(buffer);
  return status;
}

TEST(ProgramOptionsTest, HelpAndVersionPrintAndEndWithZero) {
  std::string text;
  EXPECT_EQ(answer({"krondal", "--version"}, &text), 0);
  EXPECT_EQ(text, "krondal " KRONDAL_VERSION "\n");
  EXPECT_EQ(answer({"krondal", "--help"}, &text), 0);
  EXPECT_EQ(text.rfind("Usage: krondal [directory]\n", 0), 0u);
  EXPECT_NE(text.find("--version"), std::string::npos);
  EXPECT_EQ(text.back(), '\n');
}

TEST(ProgramOptionsTest, EveryOtherCommandLineIsLeftToTheProgram) {
  // Near misses: the match is exact and case-sensitive, and "--help" as the second argument does
  // not count.
  const std::vector<std::vector<std::string>> kCases = {
      {"krondal"},       {"krondal", "E:\\MENUS"}, {"krondal", "--HELP"},
      {"krondal", "-h"}, {"krondal", "--help="},   {"krondal", "E:\\", "--help"},
  };
  for (const auto& words : kCases) {
    std::string text;
    EXPECT_EQ(answer(words, &text), std::nullopt) << words.back();
    EXPECT_EQ(text, "");
  }
}

TEST(ProgramOptionsTest, AnOutputThatCannotBeWrittenEndsWithOne) {
  FILE* full = std::fopen("/dev/full", "w");
  if (full == nullptr) GTEST_SKIP() << "no /dev/full";
  std::string version = "--version";
  std::string program = "krondal";
  char* argv[] = {program.data(), version.data(), nullptr};
  EXPECT_EQ(answer_printing_option(2, argv, full), 1);
  std::fclose(full);
}

}  // namespace
