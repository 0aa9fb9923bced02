#include "app/screens/settings_summary.h"

#include "app/screens/presentation.h"
#include "app/settings/summary_lines.h"

namespace {

// The question stands over the upper right of the summary, which stays visible beneath it.
constexpr YesNoQuestion kQuestion = {
    .label = "Current Settings OK:", .width = 29, .yes_column = 22, .row = 4, .column = 48};

}  // namespace

int16_t show_settings_summary() {
  Presentation& shown = presentation();
  shown.show_summary(compose_summary_lines());
  const int16_t answer = shown.ask_yes_no(kQuestion, kAnswerYes);
  shown.close_screen();
  return answer;
}
