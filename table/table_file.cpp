/*
 * Finds a table's real paths, opens its file under a byte lock, and makes or clears temporary
 * files beside it. File work goes through the function table from file_io(), and failures become
 * engine codes through os_failure, which is called while errno still holds the cause. open_locked
 * locates, opens, locks and then checks the file's identity, and starts over if the file was
 * replaced. Creating a named temporary and sweeping leftovers use the same pairing of a lock
 * followed by still_named, because a lock belongs to the open file and says nothing about where
 * its name leads now.
 */
#include "table/table_file.h"

#include <errno.h>
#include <time.h>

#include <cstring>

#include "table/errors.h"
#include "table/file_io.h"
#include "table/journal_format.h"

namespace {

constexpr int kLockPollMilliseconds = 5;
constexpr long kNanosecondsPerMillisecond = 1000000;
// A file replaced this many times while it was being opened is given up on as in use.
constexpr int kOpenTries = 4;

void pause_briefly() {
  // The nanosecond field must stay below 1,000,000,000. Here it is 5 * 1,000,000 = 5,000,000; a
  // poll of a second or more would have to fill the seconds field too.
  timespec pause{0, kLockPollMilliseconds * kNanosecondsPerMillisecond};
  // nanosleep writes the time left into its second argument, so a sleep cut short by a signal goes
  // on with the rest instead of starting again.
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

// The strict comparison keeps a byte for the terminator, so `extra` need only count the characters
// to be added.
bool fits(const char* text, size_t extra, size_t size) { return std::strlen(text) + extra < size; }

int16_t name_journal(TableFiles* files) {
  if (!fits(files->file, sizeof kJournalSuffix, sizeof files->journal)) {
    // No system call failed here, so errno is set by hand for os_failure to report.
    errno = ENAMETOOLONG;
    return os_failure(kErrFileOpen, files->file);
  }
  std::strcpy(files->journal, files->file);
  std::strcat(files->journal, kJournalSuffix);
  return kErrNone;
}

}  // namespace

int16_t locate_table(const char* file_name, TableFiles* files, bool* missing) {
  const FileIo& io = file_io();
  *missing = false;
  if (io.real_path(file_name, files->file, sizeof files->file) == 0) return name_journal(files);
  // Only ENOENT can mean a new table. It also comes when a directory of the path is missing, and
  // then resolving the directory below fails and reports it.
  if (errno != ENOENT) return os_failure(kErrFileOpen, file_name);
  // No file (or a link that leads nowhere): the real directory and the name in it.
  const char* slash = std::strrchr(file_name, '/');
  const char* base = slash != nullptr ? slash + 1 : file_name;
  char directory[kFilePathBytes];
  if (!directory_of(file_name, directory, sizeof directory)) {
    return os_failure(kErrFileOpen, file_name);
  }
  if (io.real_path(directory, files->file, sizeof files->file) != 0) {
    return os_failure(kErrFileOpen, file_name);
  }
  // The resolved root already ends in a slash: "/" and "T.db" give "/T.db", while "/data" needs a
  // slash added. The size check counts one in both cases.
  const bool root = std::strcmp(files->file, "/") == 0;
  if (!fits(files->file, std::strlen(base) + 1, sizeof files->file)) {
    errno = ENAMETOOLONG;
    return os_failure(kErrFileOpen, file_name);
  }
  if (!root) std::strcat(files->file, "/");
  std::strcat(files->file, base);
  *missing = true;
  return name_journal(files);
}

int16_t take_lock(int file, int64_t offset, LockKind kind, const char* path) {
  const FileIo& io = file_io();
  // `waited` adds up the pauses asked for, not time measured. With 5 ms steps and a limit of 200
  // there are at most 41 attempts with 40 pauses between them, and the last attempt comes after
  // the last pause.
  for (int waited = 0;; waited += kLockPollMilliseconds) {
    if (io.lock(file, offset, kind) == 0) return kErrNone;
    // POSIX lets a lock conflict be reported as either EAGAIN or EACCES, so both mean waiting; any
    // other error ends the wait at once.
    if (errno != EAGAIN && errno != EACCES) return os_failure(kErrFileOpen, path);
    if (waited >= kLockWaitMilliseconds) return os_failure(kErrInUse, path);
    pause_briefly();
  }
}

int16_t create_table_file(const TableFiles& files, const FileFacts* like, int* file,
                          char* temporary) {
  const FileIo& io = file_io();
  temporary[0] = '\0';
  char directory[kFilePathBytes];
  directory_of(files.file, directory, sizeof directory);  // it fits: the path did
  *file = io.create_temporary(directory, like);
  if (*file >= 0) return kErrNone;
  // These three are taken to mean that no nameless file can be made here, which leads to the
  // numbered names below. Any other error is final.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    return os_failure(kErrFileOpen, directory);
  }
  for (int n = 1; n <= kMostTemporaryNames; ++n) {
    if (!numbered_name(files.file, kTemporarySuffix, n, temporary)) break;
    *file = io.create_new(temporary, like);
    // A name already in use only moves the search on to the next number; any other failure ends
    // it.
    if (*file < 0 && errno == EEXIST) continue;
    if (*file < 0) break;
    // Locked before anything relies on it, then checked to be still named: a sweep that
    // found it before the lock may have removed it as a leftover.
    bool same = false;
    int16_t error = take_lock(*file, kWriterLockByte, LockKind::kExclusive, temporary);
    if (error == kErrNone) error = still_named(*file, temporary, &same);
    if (error == kErrNone && same) return kErrNone;
    if (error != kErrNone) io.remove(temporary);  // made just now: ours to take back
    io.close(*file);
    *file = -1;
    // Without an error but with `same` false, the name was lost to a sweep, and the loop tries the
    // next number with a new file.
    if (error != kErrNone) {
      temporary[0] = '\0';
      return error;
    }
  }
  // Reported before `temporary` is cleared, because the note is to name the path that failed.
  const int16_t error = os_failure(kErrFileOpen, temporary);
  temporary[0] = '\0';
  return error;
}

int16_t name_temporary(int file, const char* path, char* temporary) {
  const FileIo& io = file_io();
  for (int n = 1; n <= kMostTemporaryNames; ++n) {
    if (!numbered_name(path, kTemporarySuffix, n, temporary)) break;
    // link refuses a name that exists, so finding a free name and claiming it are one step, and
    // two processes cannot both get the same one.
    if (io.link(file, temporary) == 0) return kErrNone;
    if (errno != EEXIST) break;
  }
  const int16_t error = os_failure(kErrBlockWrite, temporary);
  temporary[0] = '\0';
  return error;
}

// Compares device and inode together, since an inode number is unique only within its device. The
// open file keeps its inode from being reused, so an equal pair really is the same file.
int16_t still_named(int file, const char* path, bool* same) {
  const FileIo& io = file_io();
  FileFacts open{};
  FileFacts named{};
  *same = false;
  if (io.facts(file, &open) != 0) return os_failure(kErrFileOpen, path);
  if (io.path_facts(path, &named) != 0) {
    // Removed or replaced meanwhile: not the file it names.
    return errno == ENOENT ? kErrNone : os_failure(kErrFileOpen, path);
  }
  *same = open.device == named.device && open.inode == named.inode;
  return kErrNone;
}

int16_t open_locked(const char* file_name, Access access, TableFiles* files, int* file) {
  const FileIo& io = file_io();
  // The three choices are independent. A kCopier, for example, opens for reading but takes the
  // writer byte shared, which keeps writers out while readers and other copiers go on.
  const bool writing = access == Access::kWriter || access == Access::kTester;
  const int64_t byte = access == Access::kReader ? kReaderLockByte : kWriterLockByte;
  const LockKind kind = access == Access::kWriter ? LockKind::kExclusive : LockKind::kShared;
  // Each try resolves the name afresh, since a link may lead elsewhere by then.
  for (int tries = 0; tries < kOpenTries; ++tries) {
    bool missing = false;
    if (const int16_t error = locate_table(file_name, files, &missing); error != kErrNone) {
      return error;
    }
    int opened = writing ? io.open_existing(files->file) : io.open_reading(files->file);
    // Turned into the usual -1 with errno, so that a missing file is reported by the same line as
    // other open failures.
    if (opened == kFileMissing) {
      errno = ENOENT;
      opened = -1;
    }
    if (opened < 0) return os_failure(kErrFileOpen, files->file);
    if (const int16_t error = take_lock(opened, byte, kind, files->file); error != kErrNone) {
      io.close(opened);
      return error;
    }
    bool same = false;
    // Has to come after the lock: the file can be replaced during the wait for it, and the lock
    // would then be on a file the path no longer names.
    if (const int16_t error = still_named(opened, files->file, &same); error != kErrNone) {
      io.close(opened);
      return error;
    }
    if (same) {
      *file = opened;
      return kErrNone;
    }
    io.close(opened);  // replaced meanwhile: the new file is the table now
  }
  errno = EAGAIN;
  return os_failure(kErrInUse, files->file);
}

int16_t check_room_for(const char* path) {
  if (file_io().may_create(path) != 0) return os_failure(kErrFileOpen, path);
  return kErrNone;
}

void sweep_temporaries(const char* path) {
  const FileIo& io = file_io();
  char temporary[kFilePathBytes];
  for (int n = 1; n <= kMostTemporaryNames; ++n) {
    if (!numbered_name(path, kTemporarySuffix, n, temporary)) return;
    const int file = io.open_existing(temporary);
    // Gaps are normal, as "-new" may be gone while "-new-2" remains, so a failed open does not end
    // the sweep.
    if (file < 0) continue;
    FileFacts facts{};
    bool same = false;
    // Held by no handle: its maker ended before its commit. Removed only while this lock
    // is held, so no one else removes or reuses the name meanwhile.
    if (io.facts(file, &facts) == 0 && facts.regular &&
        io.lock(file, kWriterLockByte, LockKind::kExclusive) == 0 &&
        still_named(file, temporary, &same) == kErrNone && same) {
      io.remove(temporary);
    }
    // Closing gives up the lock, so the removal has to be done before this.
    io.close(file);
  }
}
