/*
 * Gives the engine's tests scratch files, byte access to them, ready-made tables and a file layer
 * that can fail or stop. With a FaultyIo alive, an engine call goes first to the call_seam
 * wrapper, which counts it and may fail it, then to kStoppingIo, which drops changes once the
 * machine has stopped, and last to the real file system. The file-wide `plan` holds the stop point
 * and the totals, so one FaultyIo at a time can be in use, and it must exist before the calls it
 * is to count.
 */
#include "table/testing/table_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "table/table.h"
#include "table/testing/call_seam.h"

ScratchDir::ScratchDir() {
  // mkdtemp replaces the X's in place, so it needs a writable string that lives until the path is
  // copied into path_.
  std::string pattern = (std::filesystem::temp_directory_path() / "tableXXXXXX").string();
  path_ = mkdtemp(pattern.data());
}

ScratchDir::~ScratchDir() {
  // With an error code remove_all reports a failure instead of throwing, which a destructor must
  // not do.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<uint8_t> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

// Bytes 0x34 0x12 give 0x1234. An offset whose second byte lies past the end throws, through at(),
// and so fails the test.
uint16_t word_at(const std::vector<uint8_t>& bytes, size_t offset) {
  return static_cast<uint16_t>(bytes.at(offset) | (bytes.at(offset + 1) << 8));
}

void set_word(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) {
  bytes.at(offset) = static_cast<uint8_t>(value & 0xFF);
  bytes.at(offset + 1) = static_cast<uint8_t>(value >> 8);
}

int32_t long_at(const std::vector<uint8_t>& bytes, size_t offset) {
  return static_cast<int32_t>(static_cast<uint32_t>(word_at(bytes, offset)) |
                              (static_cast<uint32_t>(word_at(bytes, offset + 2)) << 16));
}

// The low word goes first: 70000 is stored as the words 4464 and 1. Going through unsigned keeps
// the bits of negative values.
void set_long(std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  set_word(bytes, offset, static_cast<uint16_t>(v & 0xFFFF));
  set_word(bytes, offset + 2, static_cast<uint16_t>(v >> 16));
}

bool make_numbered_table(const std::string& name) {
  const char* const names[] = {"Text"};
  const char* const types[] = {"A100"};
  TableHandle* t = tCreate(name.c_str(), 1, names, types, 0);
  if (t == nullptr) return false;
  bool made = true;
  for (int r = 1; r <= 25 && made; ++r) {
    made = tAppend(t) == r && tPutField(t, 1, ("record " + std::to_string(r)).c_str()) == 1;
  }
  // tClose stands first so that the table is closed even when an append or a field write failed.
  return tClose(t) == 0 && made;
}

std::string first_record_text(const std::string& name) {
  TableHandle* t = tOpenRead(name.c_str());
  if (t == nullptr) return "(refused: " + std::to_string(tErrno) + ")";
  // Room for the field's 100 characters and the ending zero.
  char text[101] = "(none)";
  tGetField(t, 1, text);
  tClose(t);
  return text;
}

bool crash_a_save(const std::string& name, const char* text) {
  FaultyIo io;
  // Five writes reach the disk and the sixth is dropped whole. The number follows the order in
  // which the engine writes its journal and blocks, so a change to that order moves the point of
  // the crash.
  io.stop_at_write(6, false);
  TableHandle* t = tOpen(name.c_str());
  if (t == nullptr) return false;
  tPutField(t, 1, text);
  // Offset 0 from the end selects the last record, number 25.
  tSeek(t, 0, 2);
  tPutField(t, 1, text);
  for (int i = 0; i < 10; ++i) tAppend(t);
  tClose(t);
  // The result is read before `io` is destroyed and the earlier seam comes back.
  return io.stopped();
}

namespace {

// What the fault seam adds to the counting and failing wrapper: the stopped machine, and
// the files and bytes it saw.
struct Plan {
  int open_files = 0;
  int64_t stop_at = 0;  // the write (counted from the seam's start) at which the machine stops
  bool torn = false;
  bool stopped = false;
  int64_t written = 0;
  int64_t read = 0;
};

Plan plan;

int opened(int file) {
  if (file >= 0) ++plan.open_files;
  return file;
}

// A stopped machine creates nothing; the number of a fresh empty file stands in, so that
// the engine goes on as it would.
int stand_in() { return real_file_io().open_reading("/dev/null"); }

int open_existing(const char* path) { return opened(real_file_io().open_existing(path)); }

int open_reading(const char* path) { return opened(real_file_io().open_reading(path)); }

int create_new(const char* path, const FileFacts* like) {
  return opened(plan.stopped ? stand_in() : real_file_io().create_new(path, like));
}

int create_temporary(const char* directory, const FileFacts* like) {
  return opened(plan.stopped ? stand_in() : real_file_io().create_temporary(directory, like));
}

int link(int file, const char* path) { return plan.stopped ? 0 : real_file_io().link(file, path); }

int rename(const char* from, const char* to) {
  return plan.stopped ? 0 : real_file_io().rename(from, to);
}

// Reads still reach the real files after a stop, so the engine sees what the disk holds, not the
// writes that were dropped. A failure's -1 is kept out of the total.
int32_t read_at(int file, void* buffer, int32_t count, int64_t offset) {
  const int32_t done = real_file_io().read_at(file, buffer, count, offset);
  if (done > 0) plan.read += done;
  return done;
}

int32_t write_at(int file, const void* buffer, int32_t count, int64_t offset) {
  // The wrapper has already counted this write, so the count equals stop_at during the chosen
  // write itself.
  if (!plan.stopped && plan.stop_at != 0 && call_seam::calls(FileOp::kWrite) == plan.stop_at) {
    plan.stopped = true;
    if (plan.torn) {
      // A torn write of 1024 bytes puts 512 on the disk and adds 512 to the total, yet the engine
      // is told below that all 1024 were written.
      const int32_t half = real_file_io().write_at(file, buffer, count / 2, offset);
      if (half > 0) plan.written += half;
    }
  }
  if (plan.stopped) return count;
  const int32_t done = real_file_io().write_at(file, buffer, count, offset);
  if (done > 0) plan.written += done;
  return done;
}

int sync(int file) { return plan.stopped ? 0 : real_file_io().sync(file); }

int truncate(int file, int64_t length) {
  return plan.stopped ? 0 : real_file_io().truncate(file, length);
}

int close(int file) {
  const int result = real_file_io().close(file);
  if (result == 0) --plan.open_files;
  return result;
}

int remove(const char* path) { return plan.stopped ? 0 : real_file_io().remove(path); }

int sync_directory(const char* path) {
  return plan.stopped ? 0 : real_file_io().sync_directory(path);
}

// Calls that change no file contents or names go straight to the real functions, stopped or not.
// The members must stay in the order FileIo declares them, as designated initializers require.
const FileIo kStoppingIo = {.open_existing = open_existing,
                            .open_reading = open_reading,
                            .create_new = create_new,
                            .create_temporary = create_temporary,
                            .link = link,
                            .rename = rename,
                            .read_at = read_at,
                            .write_at = write_at,
                            .sync = sync,
                            .truncate = truncate,
                            .facts = real_file_io().facts,
                            .path_facts = real_file_io().path_facts,
                            .lock = real_file_io().lock,
                            .real_path = real_file_io().real_path,
                            .close = close,
                            .remove = remove,
                            .sync_directory = sync_directory,
                            .may_create = real_file_io().may_create,
                            .allocate = real_file_io().allocate,
                            .release = real_file_io().release};

}  // namespace

FaultyIo::FaultyIo() {
  // Clears what an earlier FaultyIo left behind, before any call can arrive through the new seam.
  plan = Plan{};
  previous_ = call_seam::wrap(kStoppingIo);
}

FaultyIo::~FaultyIo() { use_file_io(previous_); }

void FaultyIo::fail(Op op, int nth, bool sticky, int error) {
  // Only a write is armed `half`, so it tears, while a failing read moves nothing.
  call_seam::fail(op, nth, sticky, op == kWrite, error);
}

void FaultyIo::stop_at_write(int nth, bool torn) {
  // Turns a count from now into one from the seam's start: after 3 writes, nth 2 stops at write 5.
  plan.stop_at = call_seam::calls(kWrite) + nth;
  plan.torn = torn;
}

bool FaultyIo::stopped() const { return plan.stopped; }

int FaultyIo::calls(Op op) const { return static_cast<int>(call_seam::calls(op)); }

int64_t FaultyIo::bytes_written() const { return plan.written; }

int64_t FaultyIo::bytes_read() const { return plan.read; }

int FaultyIo::open_files() const { return plan.open_files; }
