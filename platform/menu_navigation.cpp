#include "platform/menu_navigation.h"

int menu_start_item(const std::vector<MenuItem>& items, int16_t row, int16_t column) {
  (void)items;
  (void)row;
  (void)column;
  return kNoItem;
}

int menu_move(const std::vector<MenuItem>& items, int from, int16_t action) {
  (void)items;
  (void)action;
  return from;
}
