/*
 * Sets tErrno to each listed number in turn and compares what tErrMsg writes with the expected
 * text, both for numbers that have one and for the fallback.
 */
#include "table/errors.h"

#include <gtest/gtest.h>

#include <cstring>

#include "table/table.h"

namespace {

struct MessageCase {
  int16_t number;
  const char* text;
};

// The texts are spelled out here instead of taken from kTableErrors, so a changed text fails the
// test.
constexpr MessageCase kMessages[] = {
    {0, "no error"},
    {1, "unlink failed - write protected disk or r/o file ?"},
    {2, "table name not parseable"},
    {3, "table name doesn't exist"},
    {4, "index fields not supported"},
    {5, "number fields must be between 1 and 255"},
    {6, "invalid field name"},
    {7, "invalid field type"},
    {8, "no memory - malloc failure"},
    {9, "unable to lseek"},
    {10, "unable to create file"},
    {11, "unable to read rd"},
    {12, "unable to write rd"},
    {13, "unable to close table"},
    {14, "unable to tSeek - origin error"},
    {15, "no tSeek allowed in empty file"},
    {16, "attempt to tSeek before begin of file"},
    {17, "attempt to tSeek after end of file"},
    {18, "unable to read"},
    {20, "unable to write"},
    {21, "invalid table pointer "},
    {22, "table is password protected"},
    {23, "table header is damaged"},
    {24, "table block is damaged"},
    {25, "record size above 31738 bytes"},
    {26, "table is full - no block number left"},
    {27, "table in use - locked by another program"},
    {28, "journal refused - damaged or not this table's"},
    // Numbers without a text of their own.
    {19, "unknown error number:  19"},
    {-5, "unknown error number:  -5"},
    {100, "unknown error number: 100"},
    {-32768, "unknown error number: -32768"},
};

TEST(ErrMsg, GivesTheTextOfTheCurrentNumber) {
  for (const MessageCase& c : kMessages) {
    tErrno = c.number;
    char buffer[51];
    // Filled with a non-zero byte so that a missing terminator cannot pass unnoticed as a leftover
    // zero.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(tErrMsg(buffer), buffer);
    EXPECT_STREQ(buffer, c.text) << "number " << c.number;
    // 50 characters and the terminator fill the 51 bytes exactly.
    EXPECT_LE(std::strlen(buffer), 50u);
    EXPECT_EQ(tErrno, c.number) << "tErrMsg must leave tErrno alone";
  }
  // tErrno is global and still holds -32768 from the last case, so it is put back for whatever
  // runs next in this process.
  tErrno = 0;
}

}  // namespace
