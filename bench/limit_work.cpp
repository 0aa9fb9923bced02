/*
 * Writes and reads table files with bare POSIX calls. LimitFile::open reads the fixed part of the
 * header once and derives the block layout from it; scan, lookups and block_headers then turn
 * block numbers into file offsets and use pread, so they share no file position and can run in any
 * order after a successful open. scan and lookups fill the same block buffer, each read
 * overwriting the last. Blocks are numbered from 1, and a next-block number of 0 ends the chain.
 */
#include "bench/limit_work.h"

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstring>

#include "table/file_format.h"

namespace {

constexpr mode_t kCreateMode = 0666;
constexpr uint16_t kShortTopBit = 0x8000;
constexpr uint64_t kNumberSignBit = 0x8000000000000000ull;
constexpr int kNumberBytes = 8;

bool failed(const char* what, const std::string& path) {
  std::fprintf(stderr, "limit: %s of %s failed\n", what, path.c_str());
  return false;
}

bool write_all(int file, const uint8_t* bytes, size_t count) {
  // A short write counts as a failure and is not resumed, which keeps this to a single system
  // call.
  return ::write(file, bytes, count) == static_cast<ssize_t>(count);
}

// The record values, decoded as the format stores them (most significant byte first).
int16_t short_at(const uint8_t* p) {
  // Flipping the top bit restores the sign: bytes 80 05 give 0x8005 and then 5, while 7F FF
  // becomes 0xFFFF, which is -1.
  return static_cast<int16_t>(static_cast<uint16_t>((p[0] << 8) | p[1]) ^ kShortTopBit);
}

double number_at(const uint8_t* p) {
  uint64_t bits = 0;
  for (int i = 0; i < kNumberBytes; ++i) bits = (bits << 8) | p[i];
  // A set top bit marks a number that is not negative, and only that bit is cleared; otherwise all
  // bits are inverted to restore a negative one. Bytes BF F0 followed by six zeros become
  // 3FF0000000000000, which is 1.0.
  bits = (bits & kNumberSignBit) != 0 ? (bits & ~kNumberSignBit) : ~bits;
  return std::bit_cast<double>(bits);
}

// A field of a record as it lies in a block read from the file.
struct StoredField {
  const uint8_t* bytes;
  size_t size;
  int16_t as_short() const { return short_at(bytes); }
  double as_number() const { return number_at(bytes); }
  std::string_view as_text() const {
    const auto* text = reinterpret_cast<const char*>(bytes);
    // A text that fills its field leaves no room for an end mark, so the search stops at size. The
    // view points into the block and holds only until the next read overwrites it.
    return {text, strnlen(text, size)};
  }
};

}  // namespace

bool limit_write(const std::string& path, const std::vector<uint8_t>& bytes) {
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, kCreateMode);
  if (file < 0) return failed("create", path);
  // Both sizes come from the bytes about to be written, so the buffer must already hold a complete
  // header.
  const int header = get_u16(bytes.data() + kHdrHeaderSize);
  const int block = bytes[kHdrBlockUnits] * kBlockUnitBytes;
  bool ok = write_all(file, bytes.data(), static_cast<size_t>(header));
  // What follows the header must be a whole number of blocks, because each write takes a full
  // block starting at this position.
  for (size_t at = static_cast<size_t>(header); ok && at < bytes.size();
       at += static_cast<size_t>(block)) {
    ok = write_all(file, bytes.data() + at, static_cast<size_t>(block));
  }
  // The sync is skipped once a write has failed, but the file is closed either way, and a failing
  // close also fails the call.
  ok = ok && ::fsync(file) == 0;
  if (::close(file) != 0) ok = false;
  return ok || failed("writing", path);
}

LimitFile::~LimitFile() {
  if (file_ >= 0) ::close(file_);
}

bool LimitFile::open(const Shape& shape, const std::string& path) {
  // Only the pointer is kept, so the shape must outlive this object.
  shape_ = &shape;
  file_ = ::open(path.c_str(), O_RDONLY);
  if (file_ < 0) return failed("open", path);
  uint8_t fixed[kHdrFixedSize];
  if (::pread(file_, fixed, sizeof fixed, 0) != static_cast<ssize_t>(sizeof fixed)) {
    return failed("reading the header", path);
  }
  header_size_ = get_u16(fixed + kHdrHeaderSize);
  block_bytes_ = fixed[kHdrBlockUnits] * kBlockUnitBytes;
  blocks_ = get_u16(fixed + kHdrBlockCount);
  first_block_ = get_u16(fixed + kHdrFirstBlock);
  // Integer division leaves the rest of a block unused: a 2048-byte block with a 6-byte header and
  // 30-byte records holds 2042 / 30 = 68.
  records_per_block_ = (block_bytes_ - kBlockHeaderBytes) / shape.record_size;
  block_.resize(static_cast<size_t>(block_bytes_));
  return true;
}

bool LimitFile::scan(double* sum) {
  const Shape& shape = *shape_;
  for (int block = first_block_; block != 0;) {
    // Block 1 starts right behind the header, hence block - 1. The cast makes the multiplication
    // run in off_t rather than int.
    const off_t at = header_size_ + static_cast<off_t>(block - 1) * block_bytes_;
    if (::pread(file_, block_.data(), block_.size(), at) != static_cast<ssize_t>(block_.size())) {
      return failed("reading a block", "the table");
    }
    // This is the offset of the last record, not a count: with 30-byte records, 60 means three
    // records, at 0, 30 and 60.
    const int last = get_u16(block_.data() + kBlkLastRecordOffset);
    for (int offset = 0; offset <= last; offset += shape.record_size) {
      const uint8_t* field = block_.data() + kBlockHeaderBytes + offset;
      for (int f = 0; f < shape.field_count(); ++f) {
        const int size = shape.sizes[static_cast<size_t>(f)];
        *sum += field_sum(shape.kinds[static_cast<size_t>(f)],
                          StoredField{field, static_cast<size_t>(size)});
        field += size;
      }
    }
    block = get_u16(block_.data() + kBlkNext);
  }
  return true;
}

bool LimitFile::lookups(const std::vector<int32_t>& numbers, double* sum) {
  for (int32_t number : numbers) {
    // Records are numbered from 1, and each block before the wanted one is taken to be full. With
    // 68 records per block, record 69 gives block 2 and offset 0.
    const int block = (number - 1) / records_per_block_ + 1;
    const int offset = (number - 1) % records_per_block_ * shape_->record_size;
    const off_t at = header_size_ + static_cast<off_t>(block - 1) * block_bytes_;
    // No block is remembered from one number to the next, so two records of the same block cost
    // two reads.
    if (::pread(file_, block_.data(), block_.size(), at) != static_cast<ssize_t>(block_.size())) {
      return failed("reading a block", "the table");
    }
    *sum += short_at(block_.data() + kBlockHeaderBytes + offset);
  }
  return true;
}

bool LimitFile::block_headers(const std::vector<int32_t>& block_numbers) {
  uint8_t header[kBlockHeaderBytes];
  for (int32_t block : block_numbers) {
    const off_t at = header_size_ + static_cast<off_t>(block - 1) * block_bytes_;
    // The bytes are not decoded; the result tells only whether each read was complete.
    if (::pread(file_, header, sizeof header, at) != static_cast<ssize_t>(sizeof header)) {
      return failed("reading a block header", "the table");
    }
  }
  return true;
}
