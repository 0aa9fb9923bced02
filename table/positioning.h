// Moving the current record (shared by tSeek, tAppend and tOpen).
#ifndef KRONDAL_TABLE_POSITIONING_H_
#define KRONDAL_TABLE_POSITIONING_H_

#include <cstdint>

#include "table/handle.h"

// The bounds checks and the movement of tSeek, without the magic check and the check for
// a current record: kErrNone with the new record current, or the error.
int16_t move_to(TableHandle* table, int32_t offset, int16_t origin);

// Makes `record` (1 to the record count, checked) current when it is not in the block in
// the buffer, which move_to tries first. The changed block is written back first; then
// the walk starts at whichever of the first block, the block in the buffer and the last
// block is nearest by record numbers and follows the chain numbers, reading only the
// block header of each block it will likely step over and the whole of the block the
// record likely lies in. Every step must reach a block that links back, the first block's
// previous and the last block's next number must be 0, and a walk takes at most as many
// steps as there are blocks (kErrDamagedBlock otherwise; the position is then lost).
int16_t walk_to(TableHandle* table, int64_t record);

#endif  // KRONDAL_TABLE_POSITIONING_H_
