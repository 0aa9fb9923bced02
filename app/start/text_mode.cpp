// krondal --text: the program as lines of text.
#include <unistd.h>

#include <clocale>
#include <csignal>

#include "app/settings/app_state.h"
#include "app/start/krondal.h"
#include "app/start/settings_rounds.h"
#include "app/text/text_presentation.h"
#include "platform/video_state.h"

namespace {

// Ctrl-C ends the lines of text as it ends the full screens: at once, nothing saved.
constexpr int kInterruptStatus = 128 + SIGINT;

void end_on_interrupt(int /*signal*/) { _exit(kInterruptStatus); }

}  // namespace

int krondal_text_main(int argc, char** argv, std::FILE* in, std::FILE* out, std::FILE* err) {
  app_state_reset(argc, argv);
  // Texts are read and written in the user's character set; numbers stay as they are.
  std::setlocale(LC_CTYPE, "");
  std::signal(SIGINT, end_on_interrupt);
  // A closed pipe is a write that failed, reported as such, rather than a silent end.
  std::signal(SIGPIPE, SIG_IGN);
  // No terminal is probed: the machine is seen as krondal --set sees it, a colour display
  // and no mouse driver, which is what a first run's defaults take.
  save_video_state();

  TextPresentation text(in, out, err);
  use_presentation(&text);
  run_settings_rounds(argc, argv);
  use_presentation(nullptr);
  return 0;
}
