// The two ways the program shows itself: the full screens (app/screens/full_screens.h) and the
// lines of text of krondal --text (app/text/text_presentation.h).
//
//  1. The flow (the title, the name entry of a first run, the rounds of summary and
//     "Change Settings" menu, the eleven setting screens and their entries, the save) is
//     written once, in the screens' own files, and asks presentation() to show and to read.
//  2. Every text, choice and rule comes from the screen's one table, handed to the
//     presentation in the records below; a presentation keeps no copy of a screen's text.
//     The positions and sizes in them are the full screens' own; the lines of text leave
//     them aside.
//  3. A presentation only shows and reads. What an answer means, which entry is refused
//     and what is written to the settings table is the flow's.
#ifndef KRONDAL_APP_SCREENS_PRESENTATION_H_
#define KRONDAL_APP_SCREENS_PRESENTATION_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/screens/ask_yes_no.h"
#include "app/screens/screen_text.h"
#include "app/settings/summary_lines.h"

// A screen position: row and column of the screen, or of a window's interior.
struct ScreenPosition {
  int16_t row;
  int16_t column;
};

// The title that stands while the program starts.
struct TitleScreen {
  std::span<const ScreenLine> lines;  // each centred in the window
  int16_t rows;
  int16_t columns;
  ScreenPosition at;
  int16_t ticks;  // how long the full screen stands
};

// A screen with lines of explanation above an entry or a question: the user's name
// screen and the eleven setting screens.
struct ExplainingScreen {
  int16_t rows;                   // of the window
  std::vector<ScreenLine> lines;  // the heading on row 0 and the explanation
  const char* title;              // in the top border, or empty
  int16_t setting_row;            // the row of "The current setting:"
  const char* current;            // the line below it
};

// An entry line below a screen: what is typed after its prompt.
struct EntryLine {
  const char* prompt;
  int16_t rows;     // of the entry window
  int16_t cells;    // of the field, which shows what the entry starts with
  int16_t maximum;  // the entry takes maximum - 1 characters
};

// One item of the "Change Settings" menu.
struct MenuItem {
  int16_t row;
  const char* text;
  const char* keys;  // each character chooses the item
};

struct SettingsMenu {
  std::span<const MenuItem> items;
  const char* title;
  int16_t rows;
  int16_t columns;
  int16_t item_column;  // of every item
  ScreenPosition at;
  ScreenPosition start;  // where the bar starts, as menu_read finds it: the first item
};

class Presentation {
 public:
  virtual ~Presentation() = default;

  virtual void show_title(const TitleScreen& title) = 0;
  // The summary's lines; the full screen waits for a key behind them.
  virtual void show_summary(const std::vector<SummaryLine>& lines) = 0;
  virtual void show_screen(const ExplainingScreen& screen) = 0;
  // Takes the summary or the screen shown last away.
  virtual void close_screen() = 0;

  // The answer taken (kAnswerYes or kAnswerNo); start_answer is the one Enter takes.
  virtual int16_t ask_yes_no(const YesNoQuestion& question, int16_t start_answer) = 0;
  // The index of the item chosen.
  virtual std::size_t choose_menu_item(const SettingsMenu& menu) = 0;

  virtual void open_entry(const EntryLine& entry) = 0;
  // Reads an entry into `text`, which holds what the entry starts with (empty text when
  // Enter is pressed alone) and takes at most entry.maximum - 1 characters. Gives why the
  // typed line cannot be an entry (too long for the field, a character the table cannot
  // hold), or an empty text.
  virtual std::string read_entry(char* text) = 0;
  // Tells why an entry was refused, before it is asked again (the full screens ask again
  // without a word).
  virtual void refuse_entry(const std::string& why) = 0;
  virtual void close_entry() = 0;
};

// The presentation of this run: the full screens unless use_presentation chose another.
Presentation& presentation();
// Makes `chosen` (not owned; null: the full screens) the presentation of this run.
void use_presentation(Presentation* chosen);

#endif  // KRONDAL_APP_SCREENS_PRESENTATION_H_
