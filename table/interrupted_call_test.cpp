// The real file operations retry a call that a signal interrupted (EINTR) and never
// report it: opening, reading and writing are each interrupted here, a few times in a
// row, by this program's own open, pread and pwrite, which stand in for the system's and
// pass every other call on to it.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdarg>
#include <string>

#include "table/table.h"
#include "table/testing/table_fixture.h"

namespace {

// How many of the next calls of each kind are interrupted.
int interrupted_opens = 0;
int interrupted_reads = 0;
int interrupted_writes = 0;

bool interrupt(int* left) {
  if (*left <= 0) return false;
  --*left;
  errno = EINTR;
  return true;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list rest;
    va_start(rest, flags);
    mode = static_cast<mode_t>(va_arg(rest, int));
    va_end(rest);
  }
  if (interrupt(&interrupted_opens)) return -1;
  return static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

extern "C" ssize_t pread(int file, void* buffer, size_t count, off_t offset) {
  if (interrupt(&interrupted_reads)) return -1;
  return syscall(SYS_pread64, file, buffer, count, offset);
}

extern "C" ssize_t pwrite(int file, const void* buffer, size_t count, off_t offset) {
  if (interrupt(&interrupted_writes)) return -1;
  return syscall(SYS_pwrite64, file, buffer, count, offset);
}

namespace {

const char* const kNames[] = {"Text"};
const char* const kTypes[] = {"A100"};

TEST(InterruptedCall, OpensReadsAndWritesAreRetried) {
  ScratchDir dir;
  const std::string name = dir.table("t");
  interrupted_opens = 3;
  interrupted_writes = 3;
  TableHandle* t = tCreate(name.c_str(), 1, kNames, kTypes, 0);
  ASSERT_NE(t, nullptr) << tErrno << " " << tOsErrno;
  ASSERT_EQ(tAppend(t), 1);
  ASSERT_EQ(tPutField(t, 1, "made"), 1);
  ASSERT_EQ(tClose(t), 0) << tOsErrno;
  EXPECT_EQ(interrupted_writes, 0);

  interrupted_opens = 3;
  interrupted_reads = 3;
  EXPECT_EQ(first_record_text(name), "made");
  EXPECT_EQ(interrupted_opens, 0);
  EXPECT_EQ(interrupted_reads, 0);

  // A save: the journal's creation, its writes and the table's, each interrupted.
  t = tOpen(name.c_str());
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(tPutField(t, 1, "changed"), 1);
  interrupted_opens = 2;
  interrupted_reads = 2;
  interrupted_writes = 5;
  EXPECT_EQ(tClose(t), 0) << tErrno << " " << tOsErrno;
  EXPECT_EQ(interrupted_writes, 0);
  EXPECT_EQ(first_record_text(name), "changed");
  EXPECT_FALSE(file_exists(dir.journal("t")));
}

}  // namespace
