// The one-row YES/NO question asked by the summary and by the yes/no setting screens.
#ifndef KRONDAL_APP_SCREENS_ASK_YES_NO_H_
#define KRONDAL_APP_SCREENS_ASK_YES_NO_H_

#include <cstdint>

enum YesNo : int16_t { kAnswerNo = 0, kAnswerYes = 1 };

// The two answers and the keys that take each at once.
constexpr const char* kYesText = "YES";
constexpr const char* kYesKeys = "YyEeSs";
constexpr const char* kNoText = "NO";
constexpr const char* kNoKeys = "NnOo";

// A question: its label and where its one-row menu stands on the full screen.
struct YesNoQuestion {
  const char* label;
  int16_t width;       // of the menu, in columns
  int16_t yes_column;  // of the YES item; NO stands four columns right of it
  int16_t row;         // of the screen, where the menu's interior stands
  int16_t column;
};

// Shows a one-row menu of question.width columns with its interior at (row, column) of
// the screen: the label as a protected item at column 1, "YES" at yes_column and "NO"
// four columns right of it, the bar starting on start_answer. Returns kAnswerYes when the
// answer taken is YES, else kAnswerNo. The menu is gone from the screen afterwards.
int16_t ask_yes_no(const YesNoQuestion& question, int16_t start_answer);

#endif  // KRONDAL_APP_SCREENS_ASK_YES_NO_H_
