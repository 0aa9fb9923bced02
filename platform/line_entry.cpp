// Line entry in the current window.
#include "platform/kit.h"
#include "platform/kit_state.h"

int16_t window_read_string(char* buffer, int16_t maximum, int16_t* last_key) {
  (void)buffer;
  (void)maximum;
  (void)last_key;
  return 0;
}
