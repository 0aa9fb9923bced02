// Where the terminal's cursor rests while the PC's cursor is hidden. Screen readers and
// braille displays follow the terminal's cursor, hidden or not; left where the BIOS cursor
// last stood it tells them nothing, so it goes where the user's attention is: on the first
// cell of the item under the bar of a menu (a question's answer too), or on the current
// window's cursor (in an entry the cell where the next character goes). The kit records
// that place in pc().cursor_target whenever it changes what it depends on, and a backend
// only shows it.
#ifndef KRONDAL_PLATFORM_CURSOR_TARGET_H_
#define KRONDAL_PLATFORM_CURSOR_TARGET_H_

// Records the place for the kit's current window in pc().cursor_target: a menu's window
// gives the first cell of the item whose cells carry the menu's highlight attribute (the
// bar), any other window its own cursor. No place (cursor_target.set false) when there is
// no current window, it is not on the screen, or it is a menu without a bar (also when
// the highlight looks like the window's own attribute: then no item can be told apart).
// Called at the end of every kit operation that changes the current window, where it
// stands, its cursor, its cells or its items.
void cursor_target_update();

#endif  // KRONDAL_PLATFORM_CURSOR_TARGET_H_
