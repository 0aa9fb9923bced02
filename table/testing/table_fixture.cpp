#include "table/testing/table_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tableXXXXXX").string();
  path_ = mkdtemp(pattern.data());
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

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

void set_long(std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  set_word(bytes, offset, static_cast<uint16_t>(v & 0xFFFF));
  set_word(bytes, offset + 2, static_cast<uint16_t>(v >> 16));
}

const char* const kSettingsNames[18] = {"Program type",
                                        "Name",
                                        "Mouse",
                                        "Adapter",
                                        "Ramdisk",
                                        "Ramdisk Drive Letter",
                                        "Path TIRVEKMN.DB",
                                        "Path TIRVEKLN.DB",
                                        "Path TIRVEKHK.DB",
                                        "Path TIRVEKHP.DB",
                                        "Path TIRVEKCK.DB",
                                        "Mouse verpix",
                                        "Mouse horpix",
                                        "Mouse wverpix",
                                        "Mouse whorpix",
                                        "Help System",
                                        "Error Checking",
                                        "Memory Loading"};
const char* const kSettingsTypes[18] = {"A20",  "A30",  "S",    "S",    "S",    "A200",
                                        "A200", "A200", "A200", "A200", "A200", "S",
                                        "S",    "S",    "S",    "S",    "S",    "S"};

namespace {

struct Plan {
  int calls[FaultyIo::kOpCount] = {};
  int fail_at[FaultyIo::kOpCount] = {};
  bool sticky[FaultyIo::kOpCount] = {};
  int open_files = 0;
};

Plan plan;

// Counts the call and says whether it is to fail.
bool failing(FaultyIo::Op op) {
  const int n = ++plan.calls[op];
  const int at = plan.fail_at[op];
  return at != 0 && (n == at || (plan.sticky[op] && n > at));
}

int open_existing(const char* path) {
  if (failing(FaultyIo::kOpen)) return -1;
  const int file = real_file_io().open_existing(path);
  if (file >= 0) ++plan.open_files;
  return file;
}

int create(const char* path) {
  if (failing(FaultyIo::kCreate)) return -1;
  const int file = real_file_io().create(path);
  if (file >= 0) ++plan.open_files;
  return file;
}

int32_t seek(int file, int32_t offset) {
  return failing(FaultyIo::kSeek) ? -1 : real_file_io().seek(file, offset);
}

int32_t read(int file, void* buffer, int32_t count) {
  if (failing(FaultyIo::kRead)) return real_file_io().read(file, buffer, count / 2);
  return real_file_io().read(file, buffer, count);
}

int32_t write(int file, const void* buffer, int32_t count) {
  if (failing(FaultyIo::kWrite)) return real_file_io().write(file, buffer, count / 2);
  return real_file_io().write(file, buffer, count);
}

int close(int file) {
  const bool fails = failing(FaultyIo::kClose);
  const int result = real_file_io().close(file);
  if (result == 0) --plan.open_files;
  // Like the system, a close that reports an error has still freed the file number.
  return fails ? -1 : result;
}

int remove(const char* path) {
  return failing(FaultyIo::kRemove) ? -1 : real_file_io().remove(path);
}

void* allocate(size_t bytes) {
  return failing(FaultyIo::kAllocate) ? nullptr : real_file_io().allocate(bytes);
}

void release(void* memory) { real_file_io().release(memory); }

constexpr FileIo kFaultyIo = {open_existing, create, seek,     read,   write,
                              close,         remove, allocate, release};

}  // namespace

FaultyIo::FaultyIo() {
  plan = Plan{};
  previous_ = use_file_io(&kFaultyIo);
}

FaultyIo::~FaultyIo() { use_file_io(previous_); }

void FaultyIo::fail(Op op, int nth, bool sticky) {
  plan.fail_at[op] = plan.calls[op] + nth;
  plan.sticky[op] = sticky;
}

int FaultyIo::calls(Op op) const { return plan.calls[op]; }

int FaultyIo::open_files() const { return plan.open_files; }
