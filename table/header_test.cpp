/*
 * Checks the layout of a table header and the checks made when it is read, mostly through the
 * public table calls and the bytes they leave on disk. The creation tests make a table, close it,
 * then read the file back and compare sizes, offsets and names with worked values. The damage
 * tests change a copy of one good three-record table, write it over the file and look at what
 * opening or emptying it reports. Closing comes before reading the bytes, so that the finished
 * file is judged. The change counter is tested directly, as a function of the time.
 */
#include "table/header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "table/errors.h"
#include "table/file_format.h"
#include "table/table.h"
#include "table/table_name.h"
#include "table/testing/table_fixture.h"

namespace {

// ---- Building: the settings table byte for byte ----

TEST(HeaderLayout, SettingsTableAfterCreate) {
  ScratchDir dir;
  TableHandle* t =
      tCreate(dir.table("tirveksu").c_str(), kSettingsFields, kSettingsNames, kSettingsTypes, 0);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(tClose(t), 0);

  const std::vector<uint8_t> b = file_bytes(dir.file("tirveksu"));
  // 171 bytes, 6 for each of the 18 fields and 242 bytes of names make 521. The file ends with its
  // header because no block exists before the first record.
  ASSERT_EQ(b.size(), 521u);
  // The field sizes add up: 20 + 30 + 3 * 2 + 6 * 200 + 7 * 2 = 1270.
  EXPECT_EQ(word_at(b, kHdrRecordSize), 1270);
  EXPECT_EQ(word_at(b, kHdrHeaderSize), 521);
  EXPECT_EQ(b[kHdrFileType], 2);
  EXPECT_EQ(b[kHdrBlockUnits], 2);
  EXPECT_EQ(word_at(b, kHdrFieldCount), kSettingsFields);
  EXPECT_EQ(b[kHdrFlagA], 1);
  EXPECT_EQ(b[kHdrFlagB], 1);
  EXPECT_EQ(b[kHdrVersion], 1);
  // The counter depends on the time of creation, so no exact value can be expected: only that both
  // copies agree and that a remainder by 255 stays at 254 or less.
  EXPECT_EQ(b[kHdrChangeCounterA], b[kHdrChangeCounterB]);
  EXPECT_LE(b[kHdrChangeCounterA], 254);
  for (int offset = kHdrRecordCount; offset < kHdrFileNumber; ++offset) EXPECT_EQ(b[offset], 0);
  EXPECT_EQ(word_at(b, kHdrLastAddedBlock), 0);

  // Two bytes for each field, the type and then the size: 0x14 is 20 and 0xC8 is 200. The 18 pairs
  // fill 0x58 to 0x7B.
  const uint8_t kDescriptors[] = {0x01, 0x14, 0x01, 0x1E, 0x03, 0x02, 0x03, 0x02, 0x03,
                                  0x02, 0x01, 0xC8, 0x01, 0xC8, 0x01, 0xC8, 0x01, 0xC8,
                                  0x01, 0xC8, 0x01, 0xC8, 0x03, 0x02, 0x03, 0x02, 0x03,
                                  0x02, 0x03, 0x02, 0x03, 0x02, 0x03, 0x02, 0x03, 0x02};
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 0x58, b.begin() + 0x7C),
            std::vector<uint8_t>(std::begin(kDescriptors), std::end(kDescriptors)));

  // The table name area 0xC8 to 0x116: the name in capitals, then zeros.
  std::string stored(reinterpret_cast<const char*>(&b[0xC8]));
  // The stored name is the whole path passed to tCreate, directory included, so all of it is put
  // in capitals before comparing.
  std::string expected = dir.table("TIRVEKSU");
  for (char& c : expected) c = to_capital(c);
  EXPECT_EQ(stored, expected);
  for (size_t i = 0xC8 + stored.size(); i <= 0x116; ++i) EXPECT_EQ(b[i], 0) << i;

  // The field names 0x117 to 0x208, each ended by a zero byte.
  std::string names;
  // The zero byte is added as a character, since a std::string can hold it; the comparison below
  // then covers the terminators too, up to the end of the file.
  for (const char* n : kSettingsNames) names += std::string(n) + '\0';
  EXPECT_EQ(std::string(b.begin() + 0x117, b.end()), names);
}

TEST(HeaderLayout, SettingsTableAfterOneAppend) {
  ScratchDir dir;
  TableHandle* t =
      tCreate(dir.table("tirveksu").c_str(), kSettingsFields, kSettingsNames, kSettingsTypes, 0);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(tAppend(t), 1);
  ASSERT_EQ(tClose(t), 0);

  const std::vector<uint8_t> b = file_bytes(dir.file("tirveksu"));
  // The 521 header bytes plus one block of two 1024-byte units: 521 + 2048 = 2569.
  ASSERT_EQ(b.size(), 2569u);
  EXPECT_EQ(long_at(b, kHdrRecordCount), 1);
  // A single block is first, last and last added at once, so all five words are 1.
  for (int offset :
       {kHdrBlocksInUse, kHdrBlockCount, kHdrFirstBlock, kHdrLastBlock, kHdrLastAddedBlock}) {
    EXPECT_EQ(word_at(b, offset), 1) << offset;
  }
  // Block 1 at 521: next 0, previous 0, last record offset 0, and nothing but zeros.
  for (size_t i = 521; i < b.size(); ++i) ASSERT_EQ(b[i], 0) << i;
}

// Only a plain letter in first place changes: an accented letter or a digit stays, and later
// letters keep their case.
TEST(HeaderLayout, FieldNamesGetACapitalFirstLetterOnly) {
  ScratchDir dir;
  const char* names[] = {"mouse", "éclair", "1st", "mIxEd"};
  const char* types[] = {"S", "S", "S", "S"};
  TableHandle* t = tCreate(dir.table("caps").c_str(), 4, names, types, 0);
  ASSERT_NE(t, nullptr);
  // Room for the longest field name, 25 characters, and its zero byte.
  char buffer[26];
  EXPECT_STREQ(tFieldName(t, 1, buffer), "Mouse");
  EXPECT_STREQ(tFieldName(t, 2, buffer), "éclair");
  EXPECT_STREQ(tFieldName(t, 3, buffer), "1st");
  EXPECT_STREQ(tFieldName(t, 4, buffer), "MIxEd");
  EXPECT_EQ(tClose(t), 0);
}

// ---- Sizes and block units ----

TEST(HeaderLayout, SizesFollowTheFields) {
  struct SizeCase {
    std::vector<const char*> types;
    int record_size;
    int units;
  };
  // A block holds 6 bytes of its own before the records, so the units are (record size + 6) / 1024
  // rounded up. 1018 + 6 fills one unit exactly and 1019 needs a second; 2042 and 2043 straddle
  // the next step the same way.
  const SizeCase kCases[] = {
      {{"A1"}, 1, 1},
      {{"A255", "A255", "A255", "A253"}, 1018, 1},
      {{"A255", "A255", "A255", "A254"}, 1019, 2},
      {{"A255", "A255", "A255", "A255", "A255", "A255", "A255", "A255", "A2"}, 2042, 2},
      {{"A255", "A255", "A255", "A255", "A255", "A255", "A255", "A255", "A3"}, 2043, 3},
      {{"D", "S", "N", "$"}, 22, 1},
  };
  for (const SizeCase& c : kCases) {
    ScratchDir dir;
    std::vector<std::string> names;
    for (size_t i = 0; i < c.types.size(); ++i)
      names.push_back(std::string("F").append(std::to_string(i)));
    // The pointers are taken only once `names` is complete: a later push_back could move the
    // strings and leave them dangling.
    std::vector<const char*> name_ptrs;
    for (const auto& n : names) name_ptrs.push_back(n.c_str());
    TableHandle* t = tCreate(dir.table("s").c_str(), static_cast<int16_t>(c.types.size()),
                             name_ptrs.data(), c.types.data(), 0);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(tClose(t), 0);
    const std::vector<uint8_t> b = file_bytes(dir.file("s"));
    size_t name_bytes = 0;
    for (const auto& n : names) name_bytes += n.size() + 1;
    // Each field costs 6 bytes besides its name: a 2-byte descriptor and a 4-byte entry in the
    // name pointer table.
    EXPECT_EQ(b.size(), 171 + 6 * c.types.size() + name_bytes);
    EXPECT_EQ(word_at(b, kHdrHeaderSize), b.size());
    EXPECT_EQ(word_at(b, kHdrRecordSize), c.record_size);
    EXPECT_EQ(b[kHdrBlockUnits], c.units) << c.record_size;
  }
}

TEST(HeaderLayout, SmallestTable) {
  ScratchDir dir;
  const char* names[] = {"x"};
  const char* types[] = {"A1"};
  TableHandle* t = tCreate(dir.table("t").c_str(), 1, names, types, 0);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(tClose(t), 0);
  const std::vector<uint8_t> b = file_bytes(dir.file("t"));
  // 171 + 6 + 2 bytes for "x" and its zero.
  EXPECT_EQ(b.size(), 179u);
  EXPECT_EQ(word_at(b, kHdrRecordSize), 1);
  EXPECT_EQ(b[kHdrBlockUnits], 1);
}

TEST(HeaderLayout, RecordSizeLimit) {
  ScratchDir dir;
  // 124 fields of 255 bytes and one of 118: 31,738 bytes, the largest record.
  std::vector<std::string> names;
  std::vector<const char*> name_ptrs, types;
  for (int i = 0; i < 125; ++i) names.push_back(std::string("F").append(std::to_string(i)));
  for (const auto& n : names) name_ptrs.push_back(n.c_str());
  types.assign(124, "A255");
  types.push_back("A118");
  TableHandle* t = tCreate(dir.table("big").c_str(), 125, name_ptrs.data(), types.data(), 0);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(tAppend(t), 1);
  ASSERT_EQ(tAppend(t), 2);  // a block each
  ASSERT_EQ(tClose(t), 0);
  const std::vector<uint8_t> b = file_bytes(dir.file("big"));
  EXPECT_EQ(b[kHdrBlockUnits], 31);
  // 31,738 + 6 = 31,744 is exactly 31 units, so a block has room for one record and two appends
  // give two blocks.
  EXPECT_EQ(b.size(), word_at(b, kHdrHeaderSize) + 2u * 31744u);

  // One byte more would need 32 units, over the limit of 31. The refusal must also leave no file
  // behind.
  types.back() = "A119";
  EXPECT_EQ(tCreate(dir.table("big2").c_str(), 125, name_ptrs.data(), types.data(), 0), nullptr);
  EXPECT_EQ(tErrno, kErrRecordTooLarge);
  EXPECT_FALSE(file_exists(dir.file("big2")));
}

// ---- Reading: damaged files are refused ----

// Three records of 30 bytes in one 1024-byte block; header size 206.
class DamagedHeader : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* names[] = {"Name", "Count", "Price"};
    const char* types[] = {"A20", "S", "$"};
    TableHandle* t = tCreate(dir_.table("t").c_str(), 3, names, types, 0);
    ASSERT_NE(t, nullptr);
    for (int i = 1; i <= 3; ++i) ASSERT_EQ(tAppend(t), i);
    ASSERT_EQ(tClose(t), 0);
    good_ = file_bytes(dir_.file("t"));
    // The damage table edits fixed positions such as 205 and 206, which are right only for this
    // header size. A failure here keeps the test body from running.
    ASSERT_EQ(word_at(good_, kHdrHeaderSize), 206);
  }

  ScratchDir dir_;
  std::vector<uint8_t> good_;
};

struct Damage {
  const char* what;
  // A plain function pointer, which the lambdas below convert to because they capture nothing.
  void (*apply)(std::vector<uint8_t>& bytes);
  int16_t error;  // kErrNone: the file opens
};

// Each entry is applied to a fresh copy of the good file. The limits follow from its sizes: 20 + 2
// + 8 = 30 bytes a record, and (1024 - 6) / 30 = 33 records in the block, so a count of 34 is too
// many.
const Damage kDamages[] = {
    {"field count 0", [](auto& b) { set_word(b, kHdrFieldCount, 0); }, kErrDamagedHeader},
    {"field count 256", [](auto& b) { set_word(b, kHdrFieldCount, 256); }, kErrDamagedHeader},
    {"header size below the layout",
     [](auto& b) { set_word(b, kHdrHeaderSize, field_names_offset(3) + 2); }, kErrDamagedHeader},
    {"last field name runs past the header", [](auto& b) { set_word(b, kHdrHeaderSize, 205); },
     kErrDamagedHeader},
    {"a field name of 26 characters",
     [](auto& b) {
       // "Price" is the last name and ends the header: make it 26 characters long.
       b.insert(b.begin() + 205, 21, 'x');
       // The header size grows with the 21 inserted bytes, 206 + 21 = 227, so the name still ends
       // inside the header and only its length is wrong.
       set_word(b, kHdrHeaderSize, 227);
     },
     kErrDamagedHeader},
    {"a field name of 25 characters",
     [](auto& b) {
       b.insert(b.begin() + 205, 20, 'x');
       set_word(b, kHdrHeaderSize, 226);
     },
     kErrNone},
    {"block size 0", [](auto& b) { b[kHdrBlockUnits] = 0; }, kErrDamagedHeader},
    {"block size 32", [](auto& b) { b[kHdrBlockUnits] = 32; }, kErrDamagedHeader},
    {"record size not the sum", [](auto& b) { set_word(b, kHdrRecordSize, 31); },
     kErrDamagedHeader},
    {"record size 0", [](auto& b) { set_word(b, kHdrRecordSize, 0); }, kErrDamagedHeader},
    {"record larger than a block", [](auto& b) { set_word(b, kHdrRecordSize, 1019); },
     kErrDamagedHeader},
    {"negative record count", [](auto& b) { set_long(b, kHdrRecordCount, -1); }, kErrDamagedHeader},
    {"more records than the blocks hold", [](auto& b) { set_long(b, kHdrRecordCount, 34); },
     kErrDamagedHeader},
    {"first block beyond the block count", [](auto& b) { set_word(b, kHdrFirstBlock, 2); },
     kErrDamagedHeader},
    {"last block beyond the block count", [](auto& b) { set_word(b, kHdrLastBlock, 2); },
     kErrDamagedHeader},
    {"records without a first block", [](auto& b) { set_word(b, kHdrFirstBlock, 0); },
     kErrDamagedHeader},
    {"records without a last block", [](auto& b) { set_word(b, kHdrLastBlock, 0); },
     kErrDamagedHeader},
    {"a chain without records", [](auto& b) { set_long(b, kHdrRecordCount, 0); },
     kErrDamagedHeader},
    {"encryption word", [](auto& b) { b[kHdrEncryption + 1] = 1; }, kErrPassword},
    {"encryption word over other damage",
     [](auto& b) {
       // Both faults are present, and the password error must win: the encryption word is judged
       // before the block size.
       b[kHdrEncryption] = 1;
       b[kHdrBlockUnits] = 0;
     },
     kErrPassword},
    {"file shorter than the fixed part", [](auto& b) { b.resize(kHdrFixedSize - 1); },
     kErrHeaderRead},
    {"file shorter than the header", [](auto& b) { b.resize(205); }, kErrHeaderRead},
    // Bytes that are not interpreted.
    {"encryption bytes 0x27 and 0x28",
     [](auto& b) { b[kHdrEncryption + 2] = b[kHdrEncryption + 3] = 9; }, kErrNone},
    {"another file type and version",
     [](auto& b) {
       b[kHdrFileType] = 7;
       b[kHdrVersion] = 9;
       b[kHdrFlagA] = b[kHdrFlagB] = 0;
     },
     kErrNone},
    {"header padded by another writer",
     [](auto& b) {
       // 16 more header bytes: the blocks move along.
       b.insert(b.begin() + 206, 16, 0);
       // The first block is found from the stored header size, not from the size the fields would
       // give, so extra header bytes do no harm.
       set_word(b, kHdrHeaderSize, 222);
     },
     kErrNone},
};

TEST_F(DamagedHeader, IsRefusedNeverUsed) {
  for (const Damage& d : kDamages) {
    std::vector<uint8_t> bytes = good_;
    d.apply(bytes);
    write_bytes(dir_.file("t"), bytes);
    TableHandle* t = tOpen(dir_.table("t").c_str());
    // Checked before tExists, which may set tErrno itself. An accepted file must leave it at
    // kErrNone.
    EXPECT_EQ(tErrno, d.error) << d.what;
    if (d.error != kErrNone) {
      EXPECT_EQ(t, nullptr) << d.what;
      EXPECT_EQ(tExists(dir_.table("t").c_str()), 0) << d.what;
      continue;
    }
    ASSERT_NE(t, nullptr) << d.what;
    // Moving to the end lands on record 3, which shows that the records are still reached and not
    // just that the header passed.
    EXPECT_EQ(tSeek(t, 0, 2), 3) << d.what;
    EXPECT_EQ(tClose(t), 0) << d.what;
  }
}

TEST_F(DamagedHeader, EmptyRefusesItToo) {
  std::vector<uint8_t> bytes = good_;
  bytes[kHdrBlockUnits] = 0;
  write_bytes(dir_.file("t"), bytes);
  EXPECT_EQ(tEmpty(dir_.table("t").c_str()), 0);
  EXPECT_EQ(tErrno, kErrDamagedHeader);
  // Emptying rewrites a table, so the refusal has to come before anything is written: the file
  // stays the same byte for byte.
  EXPECT_EQ(file_bytes(dir_.file("t")), bytes);
}

TEST(ChangeCounter, FollowsTheTimeOfDay) {
  struct CounterCase {
    int minutes, seconds, hundredths;
    int value;
  };
  // The three parts are multiplied, then reduced by 10,000 and then by 255, so a zero part gives
  // 0. The order matters: 59 * 59 * 99 = 344,619 becomes 4,619 and then 29, while reducing by 255
  // alone would give 114.
  constexpr CounterCase kCases[] = {
      {0, 30, 50, 0},   {30, 0, 50, 0}, {30, 30, 0, 0},  {1, 1, 1, 1},
      {1, 1, 254, 254}, {1, 1, 255, 0}, {10, 20, 50, 0},  // 10,000 mod 10,000
      {59, 59, 99, 29},                                   // 4,619 mod 255
  };
  for (const CounterCase& c : kCases) {
    EXPECT_EQ(change_counter(c.minutes, c.seconds, c.hundredths), c.value)
        << c.minutes << ":" << c.seconds << "." << c.hundredths;
  }
}

}  // namespace
