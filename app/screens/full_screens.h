// The full-screen presentation: every screen as a window of the 80x25 PC text screen,
// every question as a lightbar menu, every entry as an entry line below its screen.
#ifndef KRONDAL_APP_SCREENS_FULL_SCREENS_H_
#define KRONDAL_APP_SCREENS_FULL_SCREENS_H_

#include "app/screens/presentation.h"

class FullScreens : public Presentation {
 public:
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
  EntryLine entry_{};
  int16_t entry_row_ = 0;
  int16_t entry_column_ = 0;
};

#endif  // KRONDAL_APP_SCREENS_FULL_SCREENS_H_
