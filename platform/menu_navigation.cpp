#include "platform/menu_navigation.h"

#include <functional>

namespace {

using ItemTest = std::function<bool(const MenuItem&)>;

int first_where(const std::vector<MenuItem>& items, const ItemTest& test) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (!items[i].is_protected && test(items[i])) return static_cast<int>(i);
  }
  return kNoItem;
}

// The item, other than `from`, that `wanted` picks; `closer(a, b)` says a lies nearer than
// b in the direction of the movement. Used twice: once for the items on the near side
// (the nearest one), once for wrapping round (the farthest one on the other side).
int pick(const std::vector<MenuItem>& items, int from, const ItemTest& wanted,
         const std::function<bool(const MenuItem&, const MenuItem&)>& closer) {
  int best = kNoItem;
  for (size_t i = 0; i < items.size(); ++i) {
    if (static_cast<int>(i) == from || items[i].is_protected || !wanted(items[i])) continue;
    if (best == kNoItem || closer(items[i], items[best])) best = static_cast<int>(i);
  }
  return best;
}

// Moves along a line of items (a column or a row): `key` gives an item's place on the
// line, `forward` the direction. The nearest item ahead, or, wrapping, the farthest one
// behind.
int move_on_line(const std::vector<MenuItem>& items, int from,
                 const std::function<bool(const MenuItem&)>& on_line,
                 const std::function<int(const MenuItem&)>& key, bool forward) {
  const int here = key(items[from]);
  const auto ahead = [&](const MenuItem& item) {
    return on_line(item) && (forward ? key(item) > here : key(item) < here);
  };
  const auto nearer = [&](const MenuItem& a, const MenuItem& b) {
    return forward ? key(a) < key(b) : key(a) > key(b);
  };
  int next = pick(items, from, ahead, nearer);
  if (next != kNoItem) return next;
  // Wrapping round: the item farthest back, which is the first one met going on from
  // the other end of the line.
  next = pick(items, from, on_line, nearer);
  return next == kNoItem ? from : next;
}

int step_in_order(const std::vector<MenuItem>& items, int from, int direction) {
  const int count = static_cast<int>(items.size());
  for (int step = 1; step < count; ++step) {
    const int i = ((from + direction * step) % count + count) % count;
    if (!items[i].is_protected) return i;
  }
  return from;
}

}  // namespace

int menu_start_item(const std::vector<MenuItem>& items, int16_t row, int16_t column) {
  int item =
      first_where(items, [&](const MenuItem& i) { return i.row == row && i.column == column; });
  if (item == kNoItem)
    item = first_where(items, [&](const MenuItem& i) { return i.column == column; });
  if (item == kNoItem) item = first_where(items, [&](const MenuItem& i) { return i.row == row; });
  if (item == kNoItem) item = first_where(items, [](const MenuItem&) { return true; });
  return item;
}

int menu_move(const std::vector<MenuItem>& items, int from, int16_t action) {
  if (from < 0 || from >= static_cast<int>(items.size())) return from;
  const MenuItem& here = items[from];
  const auto same_column = [&](const MenuItem& item) { return item.column == here.column; };
  const auto same_row = [&](const MenuItem& item) { return item.row == here.row; };
  const auto row_of = [](const MenuItem& item) { return static_cast<int>(item.row); };
  const auto column_of = [](const MenuItem& item) { return static_cast<int>(item.column); };
  switch (action) {
    case kMenuUp:
      return move_on_line(items, from, same_column, row_of, false);
    case kMenuDown:
      return move_on_line(items, from, same_column, row_of, true);
    case kMenuRight:
      return move_on_line(items, from, same_row, column_of, true);
    case kMenuLeft:
      return move_on_line(items, from, same_row, column_of, false);
    case kMenuNext:
      return step_in_order(items, from, 1);
    case kMenuPrevious:
      return step_in_order(items, from, -1);
    case kMenuFirst: {
      const int first = first_where(items, [](const MenuItem&) { return true; });
      return first == kNoItem ? from : first;
    }
    case kMenuLast:
      for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
        if (!items[i].is_protected) return i;
      }
      return from;
    default:
      return from;
  }
}
