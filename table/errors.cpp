#include "table/errors.h"

#include <cstdio>
#include <cstring>

#include "table/table.h"

int16_t tErrno = kErrNone;

namespace {

struct ErrorText {
  int16_t number;
  const char* text;
};

// Searched in this order; the texts are the engine's own, to the letter.
constexpr ErrorText kErrorTexts[] = {
    {kErrNone, "no error"},
    {kErrUnlink, "unlink failed - write protected disk or r/o file ?"},
    {kErrTableName, "table name not parseable"},
    {kErrNoTable, "table name doesn't exist"},
    {kErrIndexFields, "index fields not supported"},
    {kErrFieldCount, "number fields must be between 1 and 255"},
    {kErrFieldName, "invalid field name"},
    {kErrFieldType, "invalid field type"},
    {kErrNoMemory, "no memory - malloc failure"},
    {kErrHeaderSeek, "unable to lseek"},
    {kErrFileOpen, "unable to create file"},
    {kErrHeaderRead, "unable to read rd"},
    {kErrHeaderWrite, "unable to write rd"},
    {kErrClose, "unable to close table"},
    {kErrSeekOrigin, "unable to tSeek - origin error"},
    {kErrEmptyTable, "no tSeek allowed in empty file"},
    {kErrBeforeBegin, "attempt to tSeek before begin of file"},
    {kErrAfterEnd, "attempt to tSeek after end of file"},
    {kErrBlockRead, "unable to read"},
    {kErrBlockWrite, "unable to write"},
    {kErrBadHandle, "invalid table pointer "},
    {kErrPassword, "table is password protected"},
    {kErrDamagedHeader, "table header is damaged"},
    {kErrDamagedBlock, "table block is damaged"},
    {kErrRecordTooLarge, "record size above 31738 bytes"},
    {kErrTableFull, "table is full - no block number left"},
};

// "unknown error number: " and a number of at most 6 characters fit the 51 bytes.
constexpr int kMessageBytes = 51;

}  // namespace

char* tErrMsg(char* buffer) {
  for (const ErrorText& entry : kErrorTexts) {
    if (entry.number == tErrno) {
      std::strcpy(buffer, entry.text);
      return buffer;
    }
  }
  std::snprintf(buffer, kMessageBytes, "unknown error number: %3d", tErrno);
  return buffer;
}
