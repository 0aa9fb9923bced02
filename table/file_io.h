// The engine's only way to the operating system: files and zero-filled memory.
//
// Every call goes through one table of operations. The engine uses the real one; a test
// may put in its own (usually one that passes most calls on to real_file_io() and changes
// a chosen one) to see what the engine does when a write fails or is torn, a read comes up
// short, a sync fails, the machine stops after a chosen write, or memory runs out.
//
// Files are reached by file number and absolute offset: there is no file position, so no
// operation depends on where an earlier one left off. The real operations retry every call
// that a signal interrupted (EINTR) and carry on after a partial transfer, so that a short
// count means the end of the file (reading) or a real failure (writing).
#ifndef KRONDAL_TABLE_FILE_IO_H_
#define KRONDAL_TABLE_FILE_IO_H_

#include <array>
#include <cstddef>
#include <cstdint>

// What the engine asks about a file before trusting it.
struct FileFacts {
  int64_t size;    // its length in bytes
  bool regular;    // a regular file (not a device, pipe, directory or link)
  bool writable;   // at least one write permission bit is set (owner, group or other)
  uint32_t mode;   // its permission bits (07777)
  uint32_t owner;  // its user and group
  uint32_t group;
  uint64_t device;  // the file system and the file's number on it: what names the file
  uint64_t inode;
};

// What open_reading gives for a file that is not there; any other failure gives -1.
constexpr int kFileMissing = -2;

// The kinds of lock on one byte of a file (see lock below).
enum class LockKind { kUnlock, kShared, kExclusive };

// Every operation fails with -1 (or null) and errno as the system left it; a failure that
// a signal interrupted (EINTR) is retried, never reported.
struct FileIo {
  // Opens an existing file for reading and writing, without creating it, without following
  // a symbolic link at its last component and without waiting (a pipe opens at once); the
  // file number, or -1.
  int (*open_existing)(const char* path);
  // As open_existing, for reading only; kFileMissing when there is no such file.
  int (*open_reading)(const char* path);
  // Creates a new file for reading and writing, never over an existing file or link
  // (EEXIST), with the permission bits of `like` and, when the program runs as root, its
  // owner and group (null: read and write as the umask allows); the file number, or -1.
  int (*create_new)(const char* path, const FileFacts* like);
  // Creates a file without a name in the directory `directory`, as create_new does; -1 also
  // where the file system cannot (errno EOPNOTSUPP, EISDIR or EINVAL).
  int (*create_temporary)(const char* directory, const FileFacts* like);
  // Gives the nameless file `file` (from create_temporary) the name `path`, never
  // replacing one (EEXIST); 0 on success.
  int (*link)(int file, const char* path);
  // Renames `from` to `to`, replacing what `to` named in one step; 0 on success.
  int (*rename)(const char* from, const char* to);
  // Reads up to `count` bytes from `offset`: the number read (fewer only at the end of
  // the file), or -1.
  int32_t (*read_at)(int file, void* buffer, int32_t count, int64_t offset);
  // Writes `count` bytes at `offset`: the number written (fewer only when the rest could
  // not be written, e.g. the disk is full), or -1.
  int32_t (*write_at)(int file, const void* buffer, int32_t count, int64_t offset);
  // Brings everything written to the file onto the disk (fsync); 0 on success.
  int (*sync)(int file);
  // Cuts or extends the file to `length` bytes (ftruncate); 0 on success.
  int (*truncate)(int file, int64_t length);
  // Fills `facts` about the open file (fstat); 0 on success.
  int (*facts)(int file, FileFacts* facts);
  // Fills `facts` about the file `path` names, following links (stat); 0 on success.
  int (*path_facts)(const char* path, FileFacts* facts);
  // Takes (or, kUnlock, gives up) a lock on byte `offset` of the open file, without
  // waiting: an exclusive lock excludes every other lock on the byte, a shared one only
  // exclusive ones. A lock belongs to the open file (not the process): another file
  // number of the same file, in this process or another, is refused, closing another file
  // number never drops it, and it goes with the last close or the process. 0 on success,
  // -1 (errno EAGAIN or EACCES) when another holds a lock that excludes it.
  int (*lock)(int file, int64_t offset, LockKind kind);
  // The absolute path of `path` with every symbolic link and "." or ".." resolved, into
  // `resolved` (`size` bytes); 0 on success, -1 (ENOENT when something is missing).
  int (*real_path)(const char* path, char* resolved, size_t size);
  // Closes the file; 0 on success. The file number is free afterwards even on failure.
  int (*close)(int file);
  // Removes the name `path` (a link itself, not what it names); 0 on success.
  int (*remove)(const char* path);
  // Brings the directory entries of the directory that holds `path` (a creation, renaming
  // or removal) onto the disk by syncing that directory; 0 on success, also where the file
  // system cannot sync a directory; -1 when the directory cannot be opened or synced.
  int (*sync_directory)(const char* path);
  // Whether this process may create and remove names in the directory that holds `path`
  // (write and search permission, asked with the effective user and group, as creating a
  // file there asks; root passes, except on a read-only file system); 0 when it may, -1
  // (errno EACCES, EROFS, ...) when not or when that cannot be told. It creates nothing.
  int (*may_create)(const char* path);
  // `bytes` zero-filled bytes, or null; release takes null as well.
  void* (*allocate)(size_t bytes);
  void (*release)(void* memory);
};

// The operations of FileIo, one for each member in its order (release, which cannot fail,
// has none): what a seam that counts or fails calls goes by.
enum class FileOp {
  kOpen,
  kOpenReading,
  kCreateNew,
  kCreateTemporary,
  kLink,
  kRename,
  kRead,
  kWrite,
  kSync,
  kTruncate,
  kFacts,
  kPathFacts,
  kLock,
  kRealPath,
  kClose,
  kRemove,
  kSyncDirectory,
  kMayCreate,
  kAllocate,
  kCount
};
constexpr int kFileOpCount = static_cast<int>(FileOp::kCount);

// Each operation with the member it stands for (its offset in FileIo) and its name in a
// seam's messages and counts. Row i is operation i and the member at place i: file_io.cpp
// checks at compile time that the rows, FileOp and the members of FileIo keep one order.
struct FileOpRow {
  FileOp op;
  size_t member;
  const char* name;
};
constexpr FileOpRow kFileOps[kFileOpCount] = {
    {FileOp::kOpen, offsetof(FileIo, open_existing), "open"},
    {FileOp::kOpenReading, offsetof(FileIo, open_reading), "open to read"},
    {FileOp::kCreateNew, offsetof(FileIo, create_new), "create"},
    {FileOp::kCreateTemporary, offsetof(FileIo, create_temporary), "create nameless"},
    {FileOp::kLink, offsetof(FileIo, link), "link"},
    {FileOp::kRename, offsetof(FileIo, rename), "rename"},
    {FileOp::kRead, offsetof(FileIo, read_at), "read"},
    {FileOp::kWrite, offsetof(FileIo, write_at), "write"},
    {FileOp::kSync, offsetof(FileIo, sync), "sync"},
    {FileOp::kTruncate, offsetof(FileIo, truncate), "cut"},
    {FileOp::kFacts, offsetof(FileIo, facts), "facts"},
    {FileOp::kPathFacts, offsetof(FileIo, path_facts), "path facts"},
    {FileOp::kLock, offsetof(FileIo, lock), "lock"},
    {FileOp::kRealPath, offsetof(FileIo, real_path), "real path"},
    {FileOp::kClose, offsetof(FileIo, close), "close"},
    {FileOp::kRemove, offsetof(FileIo, remove), "remove"},
    {FileOp::kSyncDirectory, offsetof(FileIo, sync_directory), "directory sync"},
    {FileOp::kMayCreate, offsetof(FileIo, may_create), "create check"},
    {FileOp::kAllocate, offsetof(FileIo, allocate), "allocate"},
};

// The names of the rows above, by operation.
constexpr std::array<const char*, kFileOpCount> kFileOpNames = [] {
  std::array<const char*, kFileOpCount> names{};
  for (const FileOpRow& row : kFileOps) names[static_cast<size_t>(row.op)] = row.name;
  return names;
}();

// Writes the directory that holds `path` into `directory` (`size` bytes): everything
// before its last "/" ("/" for a file in the root), or "." for a bare name. False (errno
// ENAMETOOLONG) when it does not fit.
bool directory_of(const char* path, char* directory, size_t size);

// The operations on the real file system and heap.
const FileIo& real_file_io();

// The operations in use.
const FileIo& file_io();

// Puts `io` in use (null: the real ones again) and returns the table that was in use.
// `io` must outlive its use.
const FileIo* use_file_io(const FileIo* io);

#endif  // KRONDAL_TABLE_FILE_IO_H_
