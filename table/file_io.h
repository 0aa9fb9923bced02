// The engine's only way to the operating system: files and zero-filled memory.
//
// Every call goes through one table of operations. The engine uses the real one; a test
// may put in its own (usually one that passes most calls on to real_file_io() and makes a
// chosen one fail) to see what the engine does when a write fails, a read comes up short
// or memory runs out.
#ifndef KRONDAL_TABLE_FILE_IO_H_
#define KRONDAL_TABLE_FILE_IO_H_

#include <cstddef>
#include <cstdint>

struct FileIo {
  // Opens an existing file for reading and writing; the file number, or -1.
  int (*open_existing)(const char* path);
  // Creates a file for reading and writing (read and write permission), cutting an
  // existing one to nothing; the file number, or -1.
  int (*create)(const char* path);
  // Moves to `offset` from the start; the position reached, or -1.
  int32_t (*seek)(int file, int32_t offset);
  // Read and write up to `count` bytes; the number of bytes moved, or -1.
  int32_t (*read)(int file, void* buffer, int32_t count);
  int32_t (*write)(int file, const void* buffer, int32_t count);
  // 0 on success.
  int (*close)(int file);
  int (*remove)(const char* path);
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
