/*
 * Builds the notice in three steps: the numbers go into the two sentences, each sentence is broken
 * to the window's width, and the lines that fit are centred. Positions are worked out last, since
 * the number of lines decides the top row.
 */
#include "platform/terminal/size_notice.h"

#include <cstdio>

#include "platform/pc.h"

namespace {

// Includes the ending null; snprintf cuts a longer sentence to 79 characters.
constexpr size_t kSentenceBytes = 80;

std::string sentence(const char* format, int first, int second) {
  char text[kSentenceBytes];
  std::snprintf(text, sizeof(text), format, first, second);
  return text;
}

// `text` broken into lines of at most `width` characters, at blanks where it can be.
void break_into_lines(const std::string& text, size_t width, std::vector<std::string>* lines) {
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    const size_t blank = text.find(' ', at);
    std::string word = text.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
    at = blank == std::string::npos ? text.size() : blank + 1;
    // The 1 is the joining blank: at width 20, "KRONDAL needs a" has 15 characters and "window"
    // would make 22, so it starts a new line.
    const size_t needed = line.empty() ? word.size() : line.size() + 1 + word.size();
    if (needed <= width) {
      line = line.empty() ? word : line + " " + word;
      continue;
    }
    if (!line.empty()) lines->push_back(line);
    // Ends only for a width of at least 1, which size_notice ensures by returning early.
    while (word.size() > width) {
      lines->push_back(word.substr(0, width));
      word.erase(0, width);
    }
    line = word;
  }
  if (!line.empty()) lines->push_back(line);
}

}  // namespace

std::vector<NoticeLine> size_notice(int rows, int columns) {
  std::vector<NoticeLine> notice;
  if (rows <= 0 || columns <= 0) return notice;
  std::vector<std::string> lines;
  const auto width = static_cast<size_t>(columns);
  break_into_lines(sentence(kSizeNoticeNeeded, kScreenColumns, kScreenRows), width, &lines);
  break_into_lines(sentence(kSizeNoticeWindow, columns, rows), width, &lines);
  // Cutting before top is worked out also keeps top from going below 0.
  if (lines.size() > static_cast<size_t>(rows)) lines.resize(static_cast<size_t>(rows));
  const int top = (rows - static_cast<int>(lines.size())) / 2;
  for (size_t index = 0; index < lines.size(); ++index) {
    const int left = (columns - static_cast<int>(lines[index].size())) / 2;
    notice.push_back({top + static_cast<int>(index), left, lines[index]});
  }
  return notice;
}
