// The notice that stands in a window too small for the screen: what it says and where each
// of its lines goes.
//
//  1. It says the size needed and the window's size, in two sentences (kSizeNoticeNeeded and
//     kSizeNoticeWindow, each %d filled in with a number).
//  2. Each sentence starts a line of its own; a sentence wider than the window is broken at
//     its blanks (a word wider than the window at the window's edge). The lines stand
//     centred, each on its own, the block of them centred from top to bottom; lines that do
//     not fit in the window's height are left out from the bottom.
#ifndef KRONDAL_PLATFORM_TERMINAL_SIZE_NOTICE_H_
#define KRONDAL_PLATFORM_TERMINAL_SIZE_NOTICE_H_

#include <string>
#include <vector>

// The sentences, with the columns and rows needed, then the window's columns and rows.
inline constexpr char kSizeNoticeNeeded[] = "KRONDAL needs a window of at least %dx%d.";
inline constexpr char kSizeNoticeWindow[] = "This window is %dx%d.";

struct NoticeLine {
  int row;
  int column;
  std::string text;  // plain ASCII
};

// The notice's lines in a window of `rows` by `columns` (none when either is 0 or less).
std::vector<NoticeLine> size_notice(int rows, int columns);

#endif  // KRONDAL_PLATFORM_TERMINAL_SIZE_NOTICE_H_
