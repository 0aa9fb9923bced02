// PC text attributes shown in the terminal's colours.
//
// An attribute holds the foreground colour in bits 0 to 2, its intensity in bit 3, the
// background colour in bits 4 to 6 and the blink bit 7. The PC's colour numbers (0 black,
// 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey) become the terminal's
// (0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white, which is the
// light grey). On a terminal of 16 colours or more an intense foreground is the bright
// colour 8 to 15; with 8 colours it is bold. The blink bit is not shown: a blinking cell
// looks like a steady one.
//
// Without colours (and on a monochrome adapter, and under NO_COLOR) the attribute is read
// as a monochrome screen reads it: a non-black background is reverse video (112 is black on
// light grey), intensity is bold, and foreground 1 on black is underlined.
//
// Each foreground and background pair has one colour pair number: first + background *
// depth + (foreground XOR 7). When the terminal has a pair to spare, first is 1 and every
// cell's colours are sent as they are; otherwise first is 0 and light grey on black
// (attribute 7) is pair 0, the terminal's own colours, which the backend declares to be
// light grey on black.
#ifndef KRONDAL_PLATFORM_TERMINAL_COLOURS_H_
#define KRONDAL_PLATFORM_TERMINAL_COLOURS_H_

#include <cstdint>

// The colour depths the backend works with.
constexpr int kNoColours = 0;
constexpr int kEightColours = 8;
constexpr int kSixteenColours = 16;

constexpr int kTerminalBlack = 0;
constexpr int kTerminalWhite = 7;

struct CellStyle {
  int foreground;  // terminal colour number, or -1 without colours
  int background;  // terminal colour number (0 to 7), or -1 without colours
  int pair;        // colour pair number, 0 without colours
  bool bold;
  bool reverse;
  bool underline;
};

// The environment variable by which a user refuses colours in every program (any value
// but the empty one), and whether its value `value` (null when unset) refuses them. Refused,
// the backend starts no colours at all: depth kNoColours.
inline constexpr char kNoColourVariable[] = "NO_COLOR";
bool no_colour_requested(const char* value);

// The colour depth to use on a terminal with `colours` colours and `pairs` colour pairs.
int colour_depth(int colours, int pairs);

// The number of colour pair numbers that a depth needs.
int colour_pairs_used(int depth);

// The first colour pair number at `depth` on a terminal with `pairs` colour pairs.
int first_colour_pair(int depth, int pairs);

// How a cell of `attribute` looks at `depth`, with pairs numbered from `first_pair`.
CellStyle cell_style(uint8_t attribute, int depth, int first_pair = 0);

#endif  // KRONDAL_PLATFORM_TERMINAL_COLOURS_H_
