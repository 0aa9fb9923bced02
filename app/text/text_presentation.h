// The lines-of-text presentation of krondal --text: every screen as plain lines on an
// output stream, every answer as a line read from an input stream.
//
//  1. What is shown are the screens' own texts as the flow hands them over (the summary's
//     lines as krondal --show prints them). A screen's rows become lines, a skipped row an
//     empty line; a question or an entry is one prompt line ending in a blank, with the
//     answer that an empty line takes in brackets.
//  2. Nothing but text and line feeds is written: no escape sequence, bell, carriage
//     return or other control byte (a table byte below 32 or 127 shows as its PC glyph),
//     no redraw and no wait. The table's code page 437 is shown in the locale's character
//     set (LC_CTYPE), a character the locale lacks as its ASCII stand-in.
//  3. Answers are read as the locale's text and taken into code page 437; a line the
//     table cannot hold (a character it lacks, more than the field takes) is refused with
//     one line saying why, and the same question is asked again. When the input is not a
//     terminal, or the output is not (nothing echoes the answer where the prompt went), a
//     line end follows each prompt.
//  4. End of input before the settings are accepted ends the run at once with one line on
//     the error stream and status 1 (nothing is saved); so does an output that cannot be
//     written (status 1, as krondal --show).
#ifndef KRONDAL_APP_TEXT_TEXT_PRESENTATION_H_
#define KRONDAL_APP_TEXT_TEXT_PRESENTATION_H_

#include <cstdio>
#include <string>
#include <string_view>

#include "app/screens/presentation.h"

class TextPresentation : public Presentation {
 public:
  TextPresentation(std::FILE* in, std::FILE* out, std::FILE* err);

  void show_title(const TitleScreen& title) override;
  void show_summary(const std::vector<SummaryLine>& lines) override;
  void show_screen(const ExplainingScreen& screen) override;
  void close_screen() override;
  int16_t ask_yes_no(const YesNoQuestion& question, int16_t start_answer) override;
  std::size_t choose_menu_item(const SettingsMenu& menu) override;
  void open_entry(const EntryLine& entry) override;
  std::string read_entry(char* text) override;
  void refuse_entry(const std::string& why) override;
  void close_entry() override;

 private:
  // Writes table or screen bytes (code page 437) in the locale's character set.
  void write_text(std::string_view bytes);
  // Writes ASCII text as it stands.
  void write_plain(std::string_view text);
  void write_lines(std::span<const ScreenLine> lines);
  // Shows `prompt` (code page 437) and reads one answer line (without its line end), in the
  // locale's character set; ends the run at the end of input.
  std::string ask(std::string_view prompt);
  [[noreturn]] void end_of_input();

  std::FILE* in_;
  std::FILE* out_;
  std::FILE* err_;
  bool echoed_;  // input and output are terminals: the answer and its line end are echoed
  EntryLine entry_{};
};

#endif  // KRONDAL_APP_TEXT_TEXT_PRESENTATION_H_
