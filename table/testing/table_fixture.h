// Helpers for the engine's tests: a scratch directory, raw file bytes, the settings table's
// field lists, and a file and memory layer that fails on request.
#ifndef KRONDAL_TABLE_TESTING_TABLE_FIXTURE_H_
#define KRONDAL_TABLE_TESTING_TABLE_FIXTURE_H_

#include <cerrno>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "table/file_io.h"
#include "table/table_name.h"
#include "table/testing/settings_layout.h"

// A fresh directory for one test, removed with everything in it afterwards.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // The table name of `base` inside the directory, its file and its journal.
  std::string table(const std::string& base) const { return path_ + "/" + base; }
  std::string file(const std::string& base) const { return table(base) + kTableFileSuffix; }
  std::string journal(const std::string& base) const { return file(base) + kJournalSuffix; }

 private:
  std::string path_;
};

std::vector<uint8_t> file_bytes(const std::string& path);
void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool file_exists(const std::string& path);

// Little-endian words in a byte vector, as the header and block headers hold them.
uint16_t word_at(const std::vector<uint8_t>& bytes, size_t offset);
void set_word(std::vector<uint8_t>& bytes, size_t offset, uint16_t value);
int32_t long_at(const std::vector<uint8_t>& bytes, size_t offset);
void set_long(std::vector<uint8_t>& bytes, size_t offset, int32_t value);

// A committed table of one field "Text" (A100) holding "record 1" to "record 25": blocks 1
// and 2 full, block 3 half full. False when a step fails.
bool make_numbered_table(const std::string& name);

// Field 1 of record 1 (an A field of up to 100 characters) as a new reader (tOpenRead)
// finds it: "(none)" without a record, "(refused: N)" when the table is refused with N.
std::string first_record_text(const std::string& name);

// A save of that table cut short, as a crash leaves it: record 1 and record 25 changed to
// `text` and ten records appended, the machine stopped once block 1 was written over its
// original. Its journal holds one whole record (block 1) and the data of a second without
// its head. False when the machine did not stop there.
bool crash_a_save(const std::string& name, const char* text);

// A seam operation in a test's message: its name.
inline std::ostream& operator<<(std::ostream& out, FileOp op) {
  return out << kFileOpNames[static_cast<int>(op)];
}

// Makes one call of the chosen operation fail, counting calls from the moment it is put
// in use; every other call goes to the real file system. `sticky` makes every later call
// of the operation fail as well. Every failure sets errno (EIO unless chosen; call_seam.h
// counts and fails the calls). A failing read reads nothing and reports -1; a failing write writes
// half the bytes and reports that many (a torn write); a failing sync, cut, remove or
// directory sync changes nothing.
//
// It can also stop the machine: from a chosen write on, nothing more reaches any file
// (writes, cuts, removes, links and renames are dropped but reported as done, syncs
// succeed, new files go nowhere), as if the power had gone; the chosen write itself may be
// torn (only its first half lands).
class FaultyIo {
 public:
  using Op = FileOp;
  using enum FileOp;
  static constexpr int kOpCount = kFileOpCount;

  FaultyIo();
  ~FaultyIo();
  FaultyIo(const FaultyIo&) = delete;
  FaultyIo& operator=(const FaultyIo&) = delete;

  // The `nth` call (from 1) of `op` from now on fails.
  void fail(Op op, int nth, bool sticky = false, int error = EIO);
  // The `nth` write from now on and everything after it never reaches the disk; with
  // `torn` the first half of that write does.
  void stop_at_write(int nth, bool torn);
  // Whether the machine has stopped.
  bool stopped() const;
  // Calls of `op` so far.
  int calls(Op op) const;
  // Bytes written so far (through write calls that were not dropped), and bytes read.
  int64_t bytes_written() const;
  int64_t bytes_read() const;
  // Files opened or created and not yet closed.
  int open_files() const;

 private:
  const FileIo* previous_;
};

#endif  // KRONDAL_TABLE_TESTING_TABLE_FIXTURE_H_
