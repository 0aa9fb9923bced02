// A fresh kit for the next test.
#ifndef KRONDAL_PLATFORM_TESTING_KIT_RESET_H_
#define KRONDAL_PLATFORM_TESTING_KIT_RESET_H_

// Destroys every window and menu (each taken off the screen first), forgets the key table,
// the retired records and the allocation limit, and returns to page 0 with kit_errno 0.
void kit_reset();

#endif  // KRONDAL_PLATFORM_TESTING_KIT_RESET_H_
