// The one-row YES/NO question asked by the summary and by the yes/no setting screens.
#ifndef KRONDAL_APP_ASK_YES_NO_H_
#define KRONDAL_APP_ASK_YES_NO_H_

#include <cstdint>

enum YesNo : int16_t { kAnswerNo = 0, kAnswerYes = 1 };

// Shows a one-row menu of `width` columns with its interior at (row, column) of the
// screen: the label as a protected item at column 1, "YES" at yes_column and "NO" four
// columns right of it, the bar starting on start_answer. Returns kAnswerYes when the
// answer taken is YES, else kAnswerNo. The menu is gone from the screen afterwards.
int16_t ask_yes_no(const char* label, int16_t width, int16_t yes_column, int16_t row,
                   int16_t column, int16_t start_answer);

#endif  // KRONDAL_APP_ASK_YES_NO_H_
