#include "app/ask_yes_no.h"

#include "app/app_state.h"
#include "app/error_exit.h"

namespace {

constexpr int16_t kQuestionRows = 1;
constexpr int16_t kItemRow = 0;
constexpr int16_t kLabelColumn = 1;
constexpr int16_t kNoOffset = 4;  // the NO item stands this many columns right of YES
constexpr int16_t kProtected = 1;
constexpr int16_t kChoosable = 0;

// Adds an item to the question's row; a failure is reported with the caller's line.
void add_item(int line, int16_t column, int16_t protected_flag, const char* text,
              const char* keys) {
  if (menu_add_item(current_menu, kItemRow, column, protected_flag, text, keys, kMenuItemChooses) ==
      nullptr) {
    program_error_exit(line);
  }
}

}  // namespace

int16_t ask_yes_no(const char* label, int16_t width, int16_t yes_column, int16_t row,
                   int16_t column, int16_t start_answer) {
  const int16_t no_column = yes_column + kNoOffset;
  border_spec.type = kBorderPlain;
  border_spec.top_title = "";
  border_spec.bottom_title = "";

  menu_set_key_table(kMenuKeyTable);
  current_menu = checked(menu_create(kQuestionRows, width, kAttributeNormal, kAttributeInverse,
                                     kAttributeNormal, kAttributeNormal));
  add_item(__LINE__, kLabelColumn, kProtected, label, "");
  add_item(__LINE__, yes_column, kChoosable, "YES", "YyEeSs");
  add_item(__LINE__, no_column, kChoosable, "NO", "NnOo");

  placement.row = row;
  placement.column = column;
  if (!menu_display(current_menu, &placement, &border_spec)) program_error_exit(__LINE__);

  const int16_t start_column = start_answer == kAnswerYes ? yes_column : no_column;
  // A reading that fails keeps the answer the bar started on.
  int16_t out_row = kItemRow;
  int16_t out_column = start_column;
  int16_t out_character = 0;
  int16_t out_scan_code = 0;
  menu_read(current_menu, kItemRow, start_column, &out_row, &out_column, &out_character,
            &out_scan_code, kMenuReadOptions);
  current_menu = nullptr;  // menu_read has destroyed it
  return out_column == yes_column ? kAnswerYes : kAnswerNo;
}
