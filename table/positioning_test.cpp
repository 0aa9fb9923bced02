// Blocks, appending and moving the current record, with the failures that arise on the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "table/errors.h"
#include "table/file_format.h"
#include "table/table.h"
#include "table/testing/table_fixture.h"

namespace {

// Text fields: kSmall records (100 bytes) share a 1024-byte block ten at a time, kLarge
// ones (1018 bytes) take a block each.
using Layout = std::vector<const char*>;
const Layout kSmall = {"A100"};
const Layout kLarge = {"A255", "A255", "A255", "A253"};

TableHandle* create_text_table(const std::string& name, const Layout& types) {
  const char* names[] = {"Text", "More", "Still more", "Rest"};
  return tCreate(name.c_str(), static_cast<int16_t>(types.size()), names, types.data(), 0);
}

void make_text_table(const std::string& name, const Layout& type, int records) {
  TableHandle* t = create_text_table(name, type);
  ASSERT_NE(t, nullptr);
  for (int i = 1; i <= records; ++i) ASSERT_EQ(tAppend(t), i);
  ASSERT_EQ(tClose(t), 0);
}

// The offset of block k in a file whose header is `bytes`.
size_t block_at(const std::vector<uint8_t>& bytes, int k) {
  return word_at(bytes, kHdrHeaderSize) +
         static_cast<size_t>(k - 1) * 1024u * bytes[kHdrBlockUnits];
}

// ---- tSeek, tNext, tPrev on three records ----

struct SeekCase {
  int32_t from;  // the current record before the call
  int32_t offset;
  int16_t origin;
  int32_t result;
  int16_t error;
};

constexpr SeekCase kSeeks[] = {
    {2, 0, 0, 1, 0},
    {2, 2, 0, 3, 0},
    {2, 3, 0, -1, kErrAfterEnd},
    {2, -1, 0, -1, kErrBeforeBegin},
    {2, 0, 2, 3, 0},
    {2, -2, 2, 1, 0},
    {2, -3, 2, -1, kErrBeforeBegin},
    {2, 1, 2, -1, kErrAfterEnd},
    {2, 1, 1, 3, 0},
    {2, 2, 1, -1, kErrAfterEnd},
    {2, -1, 1, 1, 0},
    {2, -2, 1, -1, kErrBeforeBegin},
    {2, 0, 1, 2, 0},
    {2, 0, 3, -1, kErrSeekOrigin},
    {2, 0, -1, -1, kErrSeekOrigin},
    {1, 2147483647, 1, -1, kErrAfterEnd},
    {3, -2147483647 - 1, 1, -1, kErrBeforeBegin},
    {1, -2147483647 - 1, 2, -1, kErrBeforeBegin},
};

TEST(Seek, MovesOrRefusesWithoutMoving) {
  // The same moves within one block and across a block per record.
  for (const Layout& type : {kSmall, kLarge}) {
    ScratchDir dir;
    make_text_table(dir.table("t"), type, 3);
    TableHandle* t = tOpen(dir.table("t").c_str());
    ASSERT_NE(t, nullptr);
    // Each record holds its own number, to see which one is current.
    for (int r = 1; r <= 3; ++r) {
      ASSERT_EQ(tSeek(t, r - 1, 0), r);
      ASSERT_EQ(tPutField(t, 1, std::to_string(r).c_str()), 1);
    }
    for (const SeekCase& c : kSeeks) {
      ASSERT_EQ(tSeek(t, c.from - 1, 0), c.from);
      EXPECT_EQ(tSeek(t, c.offset, c.origin), c.result)
          << type.size() << " fields, from " << c.from << ": " << c.offset << ", " << c.origin;
      EXPECT_EQ(tErrno, c.error);
      const int32_t now = c.result > 0 ? c.result : c.from;
      EXPECT_EQ(tRecNo(t), now);
      EXPECT_EQ(tErrno, c.error) << "tRecNo leaves tErrno alone";
      char text[256];
      ASSERT_EQ(tGetField(t, 1, text), 1);
      EXPECT_EQ(text, std::to_string(now));
    }
    EXPECT_EQ(tSeek(t, 0, 0), 1);
    EXPECT_EQ(tPrev(t), -1);
    EXPECT_EQ(tErrno, kErrBeforeBegin);
    EXPECT_EQ(tNext(t), 2);
    EXPECT_EQ(tNext(t), 3);
    EXPECT_EQ(tNext(t), -1);
    EXPECT_EQ(tErrno, kErrAfterEnd);
    EXPECT_EQ(tPrev(t), 2);
    EXPECT_EQ(tClose(t), 0);
  }
}

TEST(Seek, NoMovesInATableWithoutRecords) {
  ScratchDir dir;
  TableHandle* t = create_text_table(dir.table("t"), kSmall);
  ASSERT_NE(t, nullptr);
  for (int16_t origin : {0, 1, 2, 3, -1}) {
    for (int32_t offset : {-1, 0, 1}) {
      EXPECT_EQ(tSeek(t, offset, origin), -1);
      EXPECT_EQ(tErrno, kErrEmptyTable);
    }
  }
  EXPECT_EQ(tNext(t), -1);
  EXPECT_EQ(tErrno, kErrEmptyTable);
  EXPECT_EQ(tPrev(t), -1);
  EXPECT_EQ(tErrno, kErrEmptyTable);
  EXPECT_EQ(tRecNo(t), 0);
  EXPECT_EQ(tClose(t), 0);
}

// ---- Appending and the block chain ----

TEST(Append, TheFirstRecordStartsBlockOne) {
  ScratchDir dir;
  TableHandle* t = create_text_table(dir.table("t"), kSmall);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(tAppend(t), 1);
  EXPECT_EQ(tErrno, 0);
  EXPECT_EQ(tRecNo(t), 1);
  EXPECT_EQ(tRecCount(t), 1);
  ASSERT_EQ(tClose(t), 0);
  const std::vector<uint8_t> b = file_bytes(dir.file("t"));
  ASSERT_EQ(b.size(), block_at(b, 2));
  EXPECT_EQ(long_at(b, kHdrRecordCount), 1);
  for (int offset :
       {kHdrBlocksInUse, kHdrBlockCount, kHdrFirstBlock, kHdrLastBlock, kHdrLastAddedBlock}) {
    EXPECT_EQ(word_at(b, offset), 1) << offset;
  }
  for (size_t i = block_at(b, 1); i < b.size(); ++i) ASSERT_EQ(b[i], 0) << i;
}

TEST(Append, TheEleventhRecordOfHundredBytesStartsBlockTwo) {
  ScratchDir dir;
  TableHandle* t = create_text_table(dir.table("t"), kSmall);
  ASSERT_NE(t, nullptr);
  for (int r = 1; r <= 11; ++r) {
    ASSERT_EQ(tAppend(t), r);
    EXPECT_EQ(tRecNo(t), tRecCount(t));
    char text[101] = "unset";
    ASSERT_EQ(tGetField(t, 1, text), 1);
    EXPECT_STREQ(text, "") << "record " << r << " is blank";
    ASSERT_EQ(tPutField(t, 1, ("record " + std::to_string(r)).c_str()), 1);
  }
  ASSERT_EQ(tClose(t), 0);

  const std::vector<uint8_t> b = file_bytes(dir.file("t"));
  ASSERT_EQ(b.size(), block_at(b, 3));
  EXPECT_EQ(long_at(b, kHdrRecordCount), 11);
  EXPECT_EQ(word_at(b, kHdrBlockCount), 2);
  EXPECT_EQ(word_at(b, kHdrBlocksInUse), 2);
  EXPECT_EQ(word_at(b, kHdrFirstBlock), 1);
  EXPECT_EQ(word_at(b, kHdrLastBlock), 2);
  EXPECT_EQ(word_at(b, kHdrLastAddedBlock), 2);
  const size_t one = block_at(b, 1), two = block_at(b, 2);
  EXPECT_EQ(word_at(b, one + kBlkNext), 2);
  EXPECT_EQ(word_at(b, one + kBlkPrev), 0);
  EXPECT_EQ(word_at(b, one + kBlkLastRecordOffset), 900);
  EXPECT_EQ(word_at(b, two + kBlkNext), 0);
  EXPECT_EQ(word_at(b, two + kBlkPrev), 1);
  EXPECT_EQ(word_at(b, two + kBlkLastRecordOffset), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[one + 6 + 900])), "record 10");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[two + 6])), "record 11");
  for (size_t i = one + 6 + 1000; i < two; ++i) ASSERT_EQ(b[i], 0) << "after the last record";
}

TEST(Append, SettingsRecordsTakeABlockEach) {
  ScratchDir dir;
  TableHandle* t =
      tCreate(dir.table("tirveksu").c_str(), kSettingsFields, kSettingsNames, kSettingsTypes, 0);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(tAppend(t), 1);
  ASSERT_EQ(tAppend(t), 2);
  ASSERT_EQ(tClose(t), 0);
  const std::vector<uint8_t> b = file_bytes(dir.file("tirveksu"));
  ASSERT_EQ(b.size(), 521u + 2 * 2048u);
  EXPECT_EQ(word_at(b, 521 + kBlkNext), 2);
  EXPECT_EQ(word_at(b, 521 + 2048 + kBlkPrev), 1);
  EXPECT_EQ(word_at(b, kHdrBlockCount), 2);
}

TEST(Append, AfterOpeningGoesToTheEndAndKeepsTheChain) {
  ScratchDir dir;
  make_text_table(dir.table("t"), kSmall, 15);
  for (int round = 0; round < 2; ++round) {
    TableHandle* t = tOpen(dir.table("t").c_str());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(tAppend(t), 16 + round * 10);
    for (int i = 1; i < 10; ++i) ASSERT_EQ(tAppend(t), 16 + round * 10 + i);
    ASSERT_EQ(tClose(t), 0);
  }
  TableHandle* t = tOpen(dir.table("t").c_str());
  ASSERT_NE(t, nullptr);
  int32_t walked = 1;
  while (tNext(t) > 0) ++walked;
  EXPECT_EQ(tErrno, kErrAfterEnd);
  EXPECT_EQ(walked, 35);
  EXPECT_EQ(tSeek(t, 0, 2), 35);
  walked = 1;
  while (tPrev(t) > 0) ++walked;
  EXPECT_EQ(walked, 35);
  EXPECT_EQ(tClose(t), 0);
}

// ---- Failures past the bounds checks leave a handle that is safe to use and close ----

// Three one-block records, each holding its number.
class ChainFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    TableHandle* t = create_text_table(dir_.table("t"), kLarge);
    ASSERT_NE(t, nullptr);
    for (int r = 1; r <= 3; ++r) {
      ASSERT_EQ(tAppend(t), r);
      ASSERT_EQ(tPutField(t, 1, std::to_string(r).c_str()), 1);
    }
    ASSERT_EQ(tClose(t), 0);
    good_ = file_bytes(dir_.file("t"));
  }

  TableHandle* open(const std::vector<uint8_t>& bytes) {
    write_bytes(dir_.file("t"), bytes);
    return tOpen(dir_.table("t").c_str());
  }

  // Field 1 of the current record, or "(refused)".
  static std::string current_text(TableHandle* t) {
    char text[256];
    return tGetField(t, 1, text) == 1 ? text : "(refused)";
  }

  ScratchDir dir_;
  std::vector<uint8_t> good_;
};

TEST_F(ChainFailure, AShortBlockReadLosesThePositionButNotTheTable) {
  TableHandle* t = open(good_);
  ASSERT_NE(t, nullptr);
  {
    FaultyIo io;
    io.fail(FaultyIo::kRead, 1);
    EXPECT_EQ(tSeek(t, 2, 0), -1);
    EXPECT_EQ(tErrno, kErrBlockRead);
  }
  EXPECT_EQ(tRecNo(t), 0);
  EXPECT_EQ(current_text(t), "(refused)");
  EXPECT_EQ(tPutField(t, 1, "x"), 0);
  int16_t value = 7;
  EXPECT_EQ(tGetShort(t, 1, &value), 0);
  EXPECT_EQ(tNext(t), -1);
  EXPECT_EQ(tErrno, kErrEmptyTable);
  // Starting again from either end works.
  EXPECT_EQ(tSeek(t, 0, 2), 3);
  EXPECT_EQ(current_text(t), "3");
  EXPECT_EQ(tClose(t), 0);
  EXPECT_EQ(file_bytes(dir_.file("t")), good_);
}

TEST_F(ChainFailure, AppendAfterALostPositionStillAppendsAtTheEnd) {
  TableHandle* t = open(good_);
  ASSERT_NE(t, nullptr);
  {
    FaultyIo io;
    io.fail(FaultyIo::kRead, 1);
    EXPECT_EQ(tSeek(t, 1, 0), -1);
  }
  EXPECT_EQ(tAppend(t), 4);
  EXPECT_EQ(tClose(t), 0);
  t = tOpen(dir_.table("t").c_str());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(tSeek(t, -1, 2), 3);
  EXPECT_EQ(current_text(t), "3");
  EXPECT_EQ(tNext(t), 4);
  EXPECT_EQ(tClose(t), 0);
}

TEST_F(ChainFailure, DamagedBlocksAreRefusedByTheRead) {
  const size_t two = block_at(good_, 2);
  struct BlockDamage {
    const char* what;
    size_t offset;
    uint16_t value;
  };
  const BlockDamage kDamages[] = {
      {"last record offset not a whole record", two + kBlkLastRecordOffset, 7},
      {"last record offset past the data area", two + kBlkLastRecordOffset, 1018},
      {"next block beyond the block count", two + kBlkNext, 4},
      {"previous block beyond the block count", two + kBlkPrev, 9},
  };
  for (const BlockDamage& d : kDamages) {
    std::vector<uint8_t> bytes = good_;
    set_word(bytes, d.offset, d.value);
    TableHandle* t = open(bytes);
    ASSERT_NE(t, nullptr) << d.what;
    EXPECT_EQ(tNext(t), -1) << d.what;
    EXPECT_EQ(tErrno, kErrDamagedBlock) << d.what;
    EXPECT_EQ(tRecNo(t), 0) << d.what;
    EXPECT_EQ(current_text(t), "(refused)") << d.what;
    EXPECT_EQ(tClose(t), 0) << d.what;
    EXPECT_EQ(file_bytes(dir_.file("t")), bytes) << d.what;
  }
  // A damaged first block: tOpen cannot make record 1 current.
  std::vector<uint8_t> bytes = good_;
  set_word(bytes, block_at(bytes, 1) + kBlkLastRecordOffset, 3);
  EXPECT_EQ(open(bytes), nullptr);
  EXPECT_EQ(tErrno, kErrUnlink);
}

TEST_F(ChainFailure, EveryStepMustLinkBackAndTheEndsMustBeEnds) {
  enum Move { kOpen, kToLast, kNext, kPrevFromLast };
  struct LinkDamage {
    const char* what;
    size_t offset;
    uint16_t value;
    Move move;
  };
  const LinkDamage kDamages[] = {
      // Blocks 2 and 3 are valid block numbers, so only the chain rules can catch these.
      {"first block word names a middle block", kHdrFirstBlock, 2, kOpen},
      {"last block word names a middle block", kHdrLastBlock, 2, kToLast},
      {"forward step to a block naming another previous", block_at(good_, 2) + kBlkPrev, 3, kNext},
      {"backward step to a block naming another next", block_at(good_, 2) + kBlkNext, 1,
       kPrevFromLast},
  };
  for (const LinkDamage& d : kDamages) {
    std::vector<uint8_t> bytes = good_;
    set_word(bytes, d.offset, d.value);
    TableHandle* t = open(bytes);
    if (d.move == kOpen) {
      EXPECT_EQ(t, nullptr) << d.what;
      EXPECT_EQ(tErrno, kErrUnlink) << d.what;  // record 1 cannot be made current
      continue;
    }
    ASSERT_NE(t, nullptr) << d.what;
    if (d.move == kPrevFromLast) {
      ASSERT_EQ(tSeek(t, 0, 2), 3) << d.what;
    }
    const int32_t result = d.move == kToLast ? tSeek(t, 0, 2)
                           : d.move == kNext ? tNext(t)
                                             : tPrev(t);
    EXPECT_EQ(result, -1) << d.what;
    EXPECT_EQ(tErrno, kErrDamagedBlock) << d.what;
    EXPECT_EQ(tRecNo(t), 0) << d.what;
    EXPECT_EQ(tClose(t), 0) << d.what;
    EXPECT_EQ(file_bytes(dir_.file("t")), bytes) << d.what;
  }
}

TEST_F(ChainFailure, AChainShorterThanTheCountStopsAtItsEnd) {
  std::vector<uint8_t> bytes = good_;
  set_word(bytes, block_at(bytes, 1) + kBlkNext, 0);
  TableHandle* t = open(bytes);
  ASSERT_NE(t, nullptr);
  // Record 2 is as near to record 1 as to either end: the walk starts in block 1 and
  // finds no block after it.
  EXPECT_EQ(tNext(t), -1);
  EXPECT_EQ(tErrno, kErrAfterEnd);
  EXPECT_EQ(tRecNo(t), 1);
  EXPECT_EQ(current_text(t), "1");
  EXPECT_EQ(tClose(t), 0);
}

TEST_F(ChainFailure, AFailedFlushKeepsTheChangedRecordCurrent) {
  TableHandle* t = open(good_);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(tPutField(t, 1, "changed"), 1);
  for (int attempt = 0; attempt < 2; ++attempt) {
    FaultyIo io;
    io.fail(FaultyIo::kWrite, 1);
    EXPECT_EQ(tNext(t), -1);
    EXPECT_EQ(tErrno, kErrBlockWrite);
    EXPECT_EQ(tRecNo(t), 1);
    EXPECT_EQ(current_text(t), "changed");
  }
  EXPECT_EQ(tNext(t), 2);  // the flush succeeds this time
  EXPECT_EQ(tPrev(t), 1);
  EXPECT_EQ(current_text(t), "changed");
  EXPECT_EQ(tClose(t), 0);
}

TEST_F(ChainFailure, AFailedFlushWhileAddingABlockChangesNoCounts) {
  TableHandle* t = open(good_);
  ASSERT_NE(t, nullptr);
  {
    FaultyIo io;
    io.fail(FaultyIo::kWrite, 1);
    EXPECT_EQ(tAppend(t), -1);
    EXPECT_EQ(tErrno, kErrBlockWrite);
  }
  EXPECT_EQ(tRecCount(t), 3);
  EXPECT_EQ(tRecNo(t), 3);
  EXPECT_EQ(current_text(t), "3");
  EXPECT_EQ(tClose(t), 0);
  EXPECT_EQ(file_bytes(dir_.file("t")), good_);
}

TEST_F(ChainFailure, NoBlockNumberLeftForANewBlock) {
  std::vector<uint8_t> bytes = good_;
  set_word(bytes, kHdrBlockCount, 0xFFFF);
  write_bytes(dir_.file("t"), bytes);
  // The file must hold every block the header counts: made long without being written.
  const uintmax_t length = block_at(bytes, 0xFFFF) + 1024u * bytes[kHdrBlockUnits];
  std::filesystem::resize_file(dir_.file("t"), length);
  TableHandle* t = tOpen(dir_.table("t").c_str());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(tAppend(t), -1);
  EXPECT_EQ(tErrno, kErrTableFull);
  EXPECT_EQ(tRecCount(t), 3);
  EXPECT_EQ(tClose(t), 0);
  EXPECT_EQ(std::filesystem::file_size(dir_.file("t")), length);
  EXPECT_FALSE(file_exists(dir_.journal("t")));
}

TEST(Seek, AWalkRoundALoopEndsAfterAsManyStepsAsThereAreBlocks) {
  // Another program rewrites blocks 2 and 3 into a loop of one record each while block 2
  // is held: every step links back, so only the count of steps can end the walk.
  ScratchDir dir;
  make_text_table(dir.table("t"), kSmall, 50);  // five blocks of ten
  TableHandle* t = tOpen(dir.table("t").c_str());
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(tSeek(t, 10, 0), 11);
  std::vector<uint8_t> bytes = file_bytes(dir.file("t"));
  for (int block : {2, 3}) {
    set_word(bytes, block_at(bytes, block) + kBlkNext, static_cast<uint16_t>(5 - block));
    set_word(bytes, block_at(bytes, block) + kBlkPrev, static_cast<uint16_t>(5 - block));
    set_word(bytes, block_at(bytes, block) + kBlkLastRecordOffset, 0);
  }
  write_bytes(dir.file("t"), bytes);
  // Record 30 is nearest the held record 11, and ten steps away in the loop.
  EXPECT_EQ(tSeek(t, 29, 0), -1);
  EXPECT_EQ(tErrno, kErrDamagedBlock);
  EXPECT_EQ(tRecNo(t), 0);
  EXPECT_EQ(tClose(t), 0);
}

// ---- What moving and appending cost in file operations ----

TEST(Cost, MovingInsideTheHeldBlockNeitherReadsNorWrites) {
  ScratchDir dir;
  make_text_table(dir.table("t"), kSmall, 10);  // one block
  TableHandle* t = tOpen(dir.table("t").c_str());
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(tPutField(t, 1, "changed"), 1);
  FaultyIo io;
  EXPECT_EQ(tSeek(t, 0, 2), 10);
  EXPECT_EQ(tSeek(t, 4, 0), 5);
  EXPECT_EQ(tPrev(t), 4);
  EXPECT_EQ(tSeek(t, 0, 0), 1);
  char text[101];
  ASSERT_EQ(tGetField(t, 1, text), 1);
  EXPECT_STREQ(text, "changed");  // the changed block stayed in the buffer
  EXPECT_EQ(io.calls(FaultyIo::kRead), 0);
  EXPECT_EQ(io.calls(FaultyIo::kWrite), 0);
  EXPECT_EQ(tClose(t), 0);
}

TEST(Cost, AppendsWriteABlockOnlyWhenTheNextComesIn) {
  ScratchDir dir;
  TableHandle* t = create_text_table(dir.table("t"), kSmall);
  ASSERT_NE(t, nullptr);
  FaultyIo io;
  for (int i = 1; i <= 30; ++i) ASSERT_EQ(tAppend(t), i);
  // Blocks 1 and 2, written when blocks 2 and 3 came in; a new table needs no journal
  // before its first commit.
  EXPECT_EQ(io.calls(FaultyIo::kWrite), 2);
  EXPECT_EQ(io.calls(FaultyIo::kRead), 0);
  EXPECT_EQ(tClose(t), 0);
}

TEST(Cost, AWalkReadsOnlyTheBlockHeadersOfTheBlocksItStepsOnto) {
  ScratchDir dir;
  make_text_table(dir.table("t"), kLarge, 5);  // one record per block
  TableHandle* t = tOpen(dir.table("t").c_str());
  ASSERT_NE(t, nullptr);
  FaultyIo io;
  // Record 3 is as near to record 1 as to the last: from block 1, the header of block 2,
  // then block 3 whole.
  EXPECT_EQ(tSeek(t, 2, 0), 3);
  EXPECT_EQ(io.calls(FaultyIo::kRead), 2);
  EXPECT_EQ(io.bytes_read(), 6 + 1024);
  // Record 5 is nearest the last block: read whole at once.
  EXPECT_EQ(tSeek(t, 4, 0), 5);
  EXPECT_EQ(io.calls(FaultyIo::kRead), 3);
  EXPECT_EQ(tClose(t), 0);
}

}  // namespace
