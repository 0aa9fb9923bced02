/*
 * Runs one session on the display: it resets the program's state, saves the video state, and
 * clears the screen for the settings rounds, then restores and releases the display. The save
 * comes before the text mode check, which reads video_state; a refused display returns before the
 * first clear, so its screen is left as it was.
 */
#include <cstdio>
#include <string>

#include "app/commands/standard_output.h"
#include "app/settings/app_state.h"
#include "app/start/krondal.h"
#include "app/start/settings_rounds.h"
#include "platform/pc.h"
#include "platform/video_state.h"

namespace {

constexpr int kDisplayErrorStatus = 13;
constexpr const char* kDisplayError =
    "Display Error: Your display is not in text mode (2, 3 or 7)\n";
constexpr int16_t kTextModes[] = {2, 3, 7};

bool in_text_mode() {
  for (int16_t mode : kTextModes) {
    if (video_state.mode == mode) return true;
  }
  return false;
}

}  // namespace

int krondal_main(int argc, char** argv) {
  app_state_reset(argc, argv);

  save_video_state();
  if (!in_text_mode()) {
    print_output(kDisplayError, stdout, stderr);  // a line that cannot be written is told
    return kDisplayErrorStatus;
  }
  screen_clear();
  placement.device = video_state.adapter;
  placement.page = video_state.page;
  border_spec.attribute = kAttributeNormal;
  border_spec.top_title_attribute = kAttributeNormal;
  border_spec.bottom_title_attribute = kAttributeNormal;

  run_settings_rounds(argc, argv);
  restore_video_state();
  pc_present();
  pc_release();
  return 0;
}
