// The video state that the program saves at start-up and puts back at its normal end,
// and the question whether a mouse driver is loaded.
#ifndef KRONDAL_PLATFORM_VIDEO_STATE_H_
#define KRONDAL_PLATFORM_VIDEO_STATE_H_

#include <cstdint>

struct VideoState {
  int16_t adapter;        // 0 monochrome (equipment bits 4 and 5 both set), 1 otherwise
  int16_t mode;           // INT 10h function 0Fh, bit 7 cleared
  int16_t page;           // active display page
  int16_t cursor_hidden;  // 1 when the cursor start value has bit 5 or 6 set
  int16_t cursor_row;
  int16_t cursor_column;
  int16_t cursor_start;  // low four bits of the scan lines
  int16_t cursor_end;
};

// The program's one video state.
extern VideoState video_state;

// Fills video_state from the BIOS (mode, page, equipment, cursor of page 0).
void save_video_state();
// Makes the saved page active and the kit's page, puts the cursor back at its saved
// position and shape (hidden when it was). The screen's contents are not restored.
void restore_video_state();
// 1 when the INT 33h vector is non-zero in its offset and does not point at an IRET.
int16_t mouse_driver_present();

#endif  // KRONDAL_PLATFORM_VIDEO_STATE_H_
