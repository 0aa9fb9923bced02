/*
 * Fills a new settings table with its first record. Both public entry points lead to one routine
 * that appends the record, stores the program type and the name, then derives the rest from the
 * mouse driver, the video state and the command line. The table handle and the argument globals
 * must therefore be set beforehand.
 */
#include <string>

#include "app/settings/app_state.h"
#include "app/settings/first_run.h"
#include "app/settings/program_path.h"
#include "app/settings/settings_layout.h"
#include "platform/video_state.h"

namespace {

constexpr const char* kProgramType = "Single User";
constexpr const char* kDefaultRamdiskPath = "D:\\";
constexpr int16_t kAdapterColour = 1;  // the video state's adapter kind for colour

struct MouseDefaults {
  int16_t verpix;
  int16_t horpix;
  int16_t wverpix;
  int16_t whorpix;
};
constexpr MouseDefaults kWithMouse = {10, 5, 4, 24};
constexpr MouseDefaults kWithoutMouse = {1, 1, 1, 1};

constexpr int16_t kDataPathFields[] = {kFieldPathTirvekmn, kFieldPathTirvekln, kFieldPathTirvekhk,
                                       kFieldPathTirvekck, kFieldPathTirvekhp};

void put_short(int16_t field, int16_t value) { tPutShort(settings_table, field, value); }
void put_text(int16_t field, const std::string& text) {
  tPutField(settings_table, field, text.c_str());
}

// Writes the defaults; the name is `user_name`, or asked for when there is none.
void write_defaults(const char* user_name, UserNameEntry enter_name) {
  tAppend(settings_table);
  put_text(kFieldProgramType, kProgramType);
  if (user_name == nullptr) {
    enter_name();
  } else {
    put_text(kFieldUserName, user_name);
  }

  // An answer of exactly 1 counts as a mouse; with any other the flag is 0 and all four
  // sensitivities are 1.
  const int16_t mouse = mouse_driver_present();
  put_short(kFieldMouse, mouse == 1 ? 1 : 0);
  const MouseDefaults& sensitivities = mouse == 1 ? kWithMouse : kWithoutMouse;
  put_short(kFieldMouseVerpix, sensitivities.verpix);
  put_short(kFieldMouseHorpix, sensitivities.horpix);
  put_short(kFieldMouseWverpix, sensitivities.wverpix);
  put_short(kFieldMouseWhorpix, sensitivities.whorpix);

  // The stored flag is inverted: 0 for a colour adapter, 1 for every other kind.
  put_short(kFieldAdapter, video_state.adapter == kAdapterColour ? 0 : 1);
  put_short(kFieldRamdisk, 0);
  put_short(kFieldHelpSystem, 1);
  put_short(kFieldErrorChecking, 1);
  put_short(kFieldMemoryLoading, 0);

  std::string data_path;
  if (program_argc > 1) {
    data_path = normalised_path(program_argv[1]);
    put_text(kFieldRamdiskPath, data_path);
  } else {
    put_text(kFieldRamdiskPath, kDefaultRamdiskPath);
    data_path = program_directory(program_argc > 0 ? program_argv[0] : nullptr);
  }
  for (int16_t field : kDataPathFields) put_text(field, data_path);
}

}  // namespace

void write_first_run_defaults_asking(UserNameEntry enter_name) {
  write_defaults(nullptr, enter_name);
}

// user_name must not be null: the shared routine would then call the null enter_name.
void write_first_run_defaults_named(const char* user_name) { write_defaults(user_name, nullptr); }
