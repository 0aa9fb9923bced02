#include "app/screens/ask_yes_no.h"

#include "app/screens/screen_menu.h"
#include "app/settings/app_state.h"

namespace {

constexpr int16_t kQuestionRows = 1;
constexpr int16_t kItemRow = 0;
constexpr int16_t kLabelColumn = 1;
constexpr int16_t kNoOffset = 4;  // the NO item stands this many columns right of YES

}  // namespace

int16_t ask_yes_no(const YesNoQuestion& question, int16_t start_answer) {
  const int16_t yes_column = question.yes_column;
  const int16_t no_column = yes_column + kNoOffset;
  border_spec.type = kBorderPlain;
  border_spec.top_title = "";
  border_spec.bottom_title = "";

  open_screen_menu(kQuestionRows, question.width);
  add_screen_menu_item({kItemRow, kLabelColumn}, kItemProtected, question.label, "");
  add_screen_menu_item({kItemRow, yes_column}, kItemChoosable, kYesText, kYesKeys);
  add_screen_menu_item({kItemRow, no_column}, kItemChoosable, kNoText, kNoKeys);
  show_screen_menu({question.row, question.column});

  const int16_t start_column = start_answer == kAnswerYes ? yes_column : no_column;
  // A reading that fails keeps the answer the bar started on.
  const MenuPosition taken = read_screen_menu({kItemRow, start_column});
  return taken.column == yes_column ? kAnswerYes : kAnswerNo;
}
