// The raw limits the engine is held against: the same file bytes moved with the fewest
// system calls the format allows, and the fields decoded by hand.
#ifndef KRONDAL_BENCH_LIMIT_WORK_H_
#define KRONDAL_BENCH_LIMIT_WORK_H_

#include <cstdint>
#include <string>
#include <vector>

#include "bench/shapes.h"

// Writes `bytes` (a table file) to `path` as a new file: the header in one write, then
// one write per block, then one sync.
bool limit_write(const std::string& path, const std::vector<uint8_t>& bytes);

// A table file opened for reading, its layout taken from its header.
class LimitFile {
 public:
  LimitFile() = default;
  ~LimitFile();
  LimitFile(const LimitFile&) = delete;
  LimitFile& operator=(const LimitFile&) = delete;

  bool open(const Shape& shape, const std::string& path);
  int blocks() const { return blocks_; }

  // One read per block along the chain from the first block, every field of every record
  // decoded; adds what it read to *sum.
  bool scan(double* sum);
  // For each record number one read of its block (the chain lies in file order) and the
  // first field decoded (an S field); adds the values to *sum.
  bool lookups(const std::vector<int32_t>& numbers, double* sum);
  // One read of the 6-byte block header of each block in `block_numbers`.
  bool block_headers(const std::vector<int32_t>& block_numbers);

 private:
  const Shape* shape_ = nullptr;
  int file_ = -1;
  int header_size_ = 0, block_bytes_ = 0, blocks_ = 0, first_block_ = 0;
  int records_per_block_ = 0;
  std::vector<uint8_t> block_;
};

#endif  // KRONDAL_BENCH_LIMIT_WORK_H_
