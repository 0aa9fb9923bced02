// A SQLite VFS that counts what SQLite asks of the operating system: it passes every call
// on to the default VFS and counts the calls, the bytes written and the syncs, so that a
// SQLite save can be set beside the engine's (bench/counting_io.h). Each call of the VFS
// is about one system call of the unix VFS; a removal that syncs its directory counts its
// directory sync as a sync and a call of its own.
#ifndef KRONDAL_BENCH_SQLITE_COUNTING_VFS_H_
#define KRONDAL_BENCH_SQLITE_COUNTING_VFS_H_

#include <cstdint>

struct SqliteCounts {
  int64_t calls = 0;          // VFS and file calls that reach the system
  int64_t syncs = 0;          // file syncs and directory syncs
  int64_t bytes_written = 0;  // to the database and its journal
  int64_t files_opened = 0;
};

// The VFS's name for sqlite3_open_v2; registered (not as the default) on the first call.
const char* counting_vfs_name();

// The counts since the last reset.
const SqliteCounts& sqlite_counts();
void reset_sqlite_counts();

#endif  // KRONDAL_BENCH_SQLITE_COUNTING_VFS_H_
