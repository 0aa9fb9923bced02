// The engine's only way to the operating system: files and zero-filled memory.
//
// Every call goes through one table of operations. The engine uses the real one; a test
// may put in its own (usually one that passes most calls on to real_file_io() and changes
// a chosen one) to see what the engine does when a write fails or is torn, a read comes up
// short, a sync fails, the machine stops after a chosen write, or memory runs out.
//
// Files are reached by file number and absolute offset: there is no file position, so no
// operation depends on where an earlier one left off. The real operations retry a call
// that a signal interrupted (EINTR) and carry on after a partial transfer, so that a short
// count means the end of the file (reading) or a real failure (writing).
#ifndef KRONDAL_TABLE_FILE_IO_H_
#define KRONDAL_TABLE_FILE_IO_H_

#include <cstddef>
#include <cstdint>

// What the engine asks about an open file before trusting it.
struct FileFacts {
  int64_t size;   // its length in bytes
  bool regular;   // a regular file (not a device, pipe or directory)
  bool writable;  // at least one write permission bit is set (owner, group or other)
};

// What open_reading gives for a file that is not there; any other failure gives -1.
constexpr int kFileMissing = -2;

struct FileIo {
  // Opens an existing file for reading and writing, without creating it; the file
  // number, or -1.
  int (*open_existing)(const char* path);
  // Opens an existing file for reading only; the file number, kFileMissing when there is
  // no such file, or -1 when it is there but cannot be opened.
  int (*open_reading)(const char* path);
  // Creates a file for reading and writing (read and write permission as the umask
  // allows), cutting an existing one to nothing; the file number, or -1.
  int (*create)(const char* path);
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
  // Closes the file; 0 on success. The file number is free afterwards even on failure.
  int (*close)(int file);
  // Removes the file `path`; 0 on success.
  int (*remove)(const char* path);
  // Brings the directory entry of `path` (its creation or removal) onto the disk by
  // syncing the directory that holds it; 0 on success, and also 0 where the file system
  // cannot sync a directory.
  int (*sync_directory)(const char* path);
  // `bytes` zero-filled bytes, or null; release takes null as well.
  void* (*allocate)(size_t bytes);
  void (*release)(void* memory);
};

// The operations on the real file system and heap.
const FileIo& real_file_io();

// The operations in use.
const FileIo& file_io();

// Puts `io` in use (null: the real ones again) and returns the table that was in use.
// `io` must outlive its use.
const FileIo* use_file_io(const FileIo* io);

#endif  // KRONDAL_TABLE_FILE_IO_H_
