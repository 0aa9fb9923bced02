/*
 * Builds the summary by walking one fixed table of line descriptions from top to bottom, reading
 * each shown field from settings_table, which must already be open. The walk carries two things
 * forward: the next free row, and the Mouse and Ramdisk values, which decide whether later lines
 * appear. Path lines pass through the shared value_buffer, so a call overwrites what it held.
 */
#include "app/settings/summary_lines.h"

#include <cstdio>

#include "app/settings/app_state.h"
#include "app/settings/field_text.h"
#include "app/settings/setting_rules.h"
#include "app/settings/settings_layout.h"

namespace {

constexpr int16_t kFirstLineRow = 1;

enum class LineKind { kFlag, kNumber, kPath };
// The condition is tested against a flag read earlier in the same walk, not against the table.
enum class ShownWhen { kAlways, kMouseOn, kRamdiskOn };

struct LineSpec {
  LineKind kind;
  int16_t field;
  ShownWhen when;
  const char* text;       // flag lines: the text for 1; the others: the label
  const char* otherwise;  // flag lines: the text for any other value
  int16_t advance;        // rows from this line to the next
};

// Order matters twice: it is the order on screen, and a flag's line must stand before the lines
// that depend on it, or they would stay hidden. With both flags on, the lines run from row 1 to
// the last path on row 21; with both off, the last path stands on row 15.
constexpr LineSpec kLineSpecs[] = {
    {LineKind::kFlag, kFieldHelpSystem, ShownWhen::kAlways, " H. Help System has been selected.",
     " H. Help System has not been selected.", 1},
    {LineKind::kFlag, kFieldErrorChecking, ShownWhen::kAlways,
     " E. Error Checking has been selected.", " E. Error Checking has not been selected.", 1},
    {LineKind::kFlag, kFieldMemoryLoading, ShownWhen::kAlways,
     " P. Maximun program size has been selected.", " P. Minimun program size has been selected.",
     1},
    {LineKind::kFlag, kFieldAdapter, ShownWhen::kAlways,
     " D. Monochrome Display has been selected.", " D. Color Display has been selected.", 1},
    {LineKind::kFlag, kFieldMouse, ShownWhen::kAlways, " M. Mouse has been selected.",
     " M. Mouse has not been selected.", 1},
    {LineKind::kNumber, kFieldMouseVerpix, ShownWhen::kMouseOn,
     " M(1). Vertical sensitivity in WordPerfect:   ", nullptr, 1},
    {LineKind::kNumber, kFieldMouseHorpix, ShownWhen::kMouseOn,
     " M(2). Horizontal sensitivity in WordPerfect: ", nullptr, 1},
    {LineKind::kNumber, kFieldMouseWverpix, ShownWhen::kMouseOn,
     " M(3). Vertical sensitivity in TIRVEK:        ", nullptr, 1},
    {LineKind::kNumber, kFieldMouseWhorpix, ShownWhen::kMouseOn,
     " M(4). Horizontal sensitivity in TIRVEK:      ", nullptr, 1},
    {LineKind::kFlag, kFieldRamdisk, ShownWhen::kAlways, " R. RAMdisk has been selected.",
     " R. Ramdisk has not been selected.", 1},
    {LineKind::kPath, kFieldRamdiskPath, ShownWhen::kRamdiskOn,
     " R(1). Ramdisk Drive and Directory:         ", nullptr, 2},
    {LineKind::kPath, kFieldPathTirvekmn, ShownWhen::kAlways, " 1. Path for TIRVEKMN: ", nullptr,
     2},
    {LineKind::kPath, kFieldPathTirvekln, ShownWhen::kAlways, " 2. Path for TIRVEKLN: ", nullptr,
     2},
    {LineKind::kPath, kFieldPathTirvekhk, ShownWhen::kAlways, " 3. Path for TIRVEKHK: ", nullptr,
     2},
    {LineKind::kPath, kFieldPathTirvekck, ShownWhen::kAlways, " 4. Path for TIRVEKCK: ", nullptr,
     2},
    {LineKind::kPath, kFieldPathTirvekhp, ShownWhen::kAlways, " 5. Path for TIRVEKHP: ", nullptr,
     2},
};

int16_t read_short(int16_t field) {
  int16_t value = 0;  // a field without a value reads as 0
  tGetShort(settings_table, field, &value);
  return value;
}

// The label followed by the field's text, trailing white space removed from the text and
// then from the whole line.
std::string path_line(int16_t field, const char* label) {
  read_text_field(field, value_buffer, kLongestFieldValue);  // unreadable: an empty value
  // Trimming here alone would not be enough: with an empty value the label's own final blank
  // remains, so " 1. Path for TIRVEKMN: " is trimmed again below, while its leading blank stays.
  string_compress(value_buffer, kCompressTrailing);
  const std::string line = std::string(label) + value_buffer;
  // string_compress edits a zero-terminated text in place, hence the writable copy with its own
  // terminator.
  std::vector<char> buffer(line.begin(), line.end());
  buffer.push_back('\0');
  string_compress(buffer.data(), kCompressTrailing);
  return buffer.data();
}

}  // namespace

std::vector<SummaryLine> compose_summary_lines() {
  std::vector<SummaryLine> lines;
  // Both start as not selected, so a dependent line is skipped until its flag has been read as 1.
  int16_t mouse = 0;
  int16_t ramdisk = 0;
  int16_t row = kFirstLineRow;
  for (const LineSpec& line : kLineSpecs) {
    // Skipping happens before the row moves on, so a hidden line leaves no gap: without the mouse
    // lines, the RAMdisk line moves from row 10 to row 6.
    if (line.when == ShownWhen::kMouseOn && !flag_selected(mouse)) continue;
    if (line.when == ShownWhen::kRamdiskOn && !flag_selected(ramdisk)) continue;
    std::string text;
    switch (line.kind) {
      case LineKind::kFlag: {
        const int16_t value = read_short(line.field);
        // Kept raw and judged by flag_selected, so a stored 2 shows the second text and also hides
        // the sensitivity lines.
        if (line.field == kFieldMouse) mouse = value;
        if (line.field == kFieldRamdisk) ramdisk = value;
        text = flag_selected(value) ? line.text : line.otherwise;
        break;
      }
      case LineKind::kNumber:
        text = line.text + std::to_string(read_short(line.field));
        break;
      case LineKind::kPath:
        text = path_line(line.field, line.text);
        break;
    }
    lines.push_back(SummaryLine{row, line.advance, text});
    // The sum is an int after promotion, so it is cast back; a path line on row 13 puts the next
    // on row 15.
    row = static_cast<int16_t>(row + line.advance);
  }
  return lines;
}
