/*
 * Turns a PC text attribute into terminal colours, or into bold, reverse and underline where there
 * are none, and numbers the colour pairs. The depth is chosen first from the terminal's colours
 * and pairs, then the first pair number, and both go into cell_style.
 */
#include "platform/terminal/colours.h"

namespace {

constexpr uint8_t kForegroundMask = 0x07;
constexpr uint8_t kIntensityBit = 0x08;
constexpr int kBackgroundShift = 4;
constexpr uint8_t kBackgroundMask = 0x07;
constexpr int kBrightOffset = 8;
constexpr int kPairFlip = 7;  // makes light grey on black pair 0
constexpr uint8_t kUnderlineForeground = 1;

// PC colour number -> terminal colour number.
constexpr int kPcToTerminal[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

bool no_colour_requested(const char* value) { return value != nullptr && value[0] != '\0'; }

int colour_depth(int colours, int pairs) {
  if (colours >= kSixteenColours && pairs >= colour_pairs_used(kSixteenColours)) {
    return kSixteenColours;
  }
  if (colours >= kEightColours && pairs >= colour_pairs_used(kEightColours)) {
    return kEightColours;
  }
  return kNoColours;
}

// Backgrounds number eight at either depth, so 16 colours need 128 pairs and 8 need 64.
int colour_pairs_used(int depth) { return depth * kEightColours; }

int first_colour_pair(int depth, int pairs) {
  return depth != kNoColours && pairs > colour_pairs_used(depth) ? 1 : 0;
}

CellStyle cell_style(uint8_t attribute, int depth, int first_pair) {
  const uint8_t pc_foreground = attribute & kForegroundMask;
  const uint8_t pc_background = (attribute >> kBackgroundShift) & kBackgroundMask;
  const bool intense = (attribute & kIntensityBit) != 0;
  CellStyle style = {-1, -1, 0, false, false, false};
  if (depth == kNoColours) {
    style.reverse = pc_background != 0;
    style.bold = intense;
    style.underline = pc_background == 0 && pc_foreground == kUnderlineForeground;
    return style;
  }
  style.foreground = kPcToTerminal[pc_foreground];
  style.background = kPcToTerminal[pc_background];
  if (intense) {
    if (depth >= kSixteenColours) {
      style.foreground += kBrightOffset;
    } else {
      style.bold = true;
    }
  }
  // Attribute 0x1E at depth 16 with first_pair 1: foreground 6 becomes 3 and then 11, background 1
  // becomes 4, and the pair is 1 + 4 * 16 + (11 ^ 7) = 77.
  style.pair = first_pair + style.background * depth + (style.foreground ^ kPairFlip);
  return style;
}
