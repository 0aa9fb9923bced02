// Moving the current record (shared by tSeek, tAppend and tOpen).
#ifndef KRONDAL_TABLE_POSITIONING_H_
#define KRONDAL_TABLE_POSITIONING_H_

#include <cstdint>

#include "table/handle.h"

// The bounds checks and the movement of tSeek, without the magic check and the check for
// a current record: kErrNone with the new record current, or the error.
int16_t move_to(TableHandle* table, int32_t offset, int16_t origin);

#endif  // KRONDAL_TABLE_POSITIONING_H_
