// Fields of the current record by number, and the questions about fields.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "table/field_types.h"
#include "table/file_format.h"
#include "table/handle.h"
#include "table/table.h"
#include "table/testing/table_fixture.h"

namespace {

// Fields 1 to 5: one of each type the engine creates.
const char* const kNames[] = {"Text", "Date", "Short", "Money", "Number"};
// Parallel to kNames. The sizes 10, 4, 2, 8 and 8 put the fields at offsets 0, 10, 14, 16 and 24
// of a 32-byte record; the tests that look at raw bytes depend on this order.
const char* const kTypes[] = {"A10", "D", "S", "$", "N"};
constexpr int16_t kText = 1, kDate = 2, kShort = 3, kMoney = 4, kNumber = 5;

// Gives each test a fresh five-field table in a scratch directory, without a current record until
// the test calls tAppend. TearDown closes whatever handle t_ holds, so a test that closes the
// table itself must set t_ to null or to a newly opened handle.
class FieldAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    t_ = tCreate(dir_.table("t").c_str(), 5, kNames, kTypes, 0);
    ASSERT_NE(t_, nullptr);
  }
  void TearDown() override {
    if (t_ != nullptr) {
      EXPECT_EQ(tClose(t_), 0);
    }
  }
  // The put functions set this bit and do not clear it, so a test zeroes change_flags after its
  // setup to tie a set bit to the call it checks.
  bool block_changed() const { return (t_->change_flags & kBlockChanged) != 0; }

  ScratchDir dir_;
  TableHandle* t_ = nullptr;
};

// Every accessor with a field number, as one call that reports its result and whether it
// wrote the caller's buffer or variable.
struct Accessor {
  const char* name;
  // Returns 0 for a refusal, also where the function itself returns a null pointer. The put
  // entries leave *touched alone, so the caller sets it to false before each call.
  int16_t (*call)(TableHandle* t, int16_t field, bool* touched);
};

const Accessor kAccessors[] = {
    {"tGetField",
     [](TableHandle* t, int16_t f, bool* touched) -> int16_t {
       char buffer[40];
       // A successful read writes at least a zero byte, even for a blank field, so a first byte
       // that is still '#' means the buffer was left alone.
       std::memset(buffer, '#', sizeof buffer);
       const int16_t r = tGetField(t, f, buffer);
       *touched = buffer[0] != '#';
       return r;
     }},
    {"tPutField", [](TableHandle* t, int16_t f, bool*) { return tPutField(t, f, "1"); }},
    {"tGetShort",
     [](TableHandle* t, int16_t f, bool* touched) -> int16_t {
       int16_t v = 77;
       const int16_t r = tGetShort(t, f, &v);
       *touched = v != 77;
       return r;
     }},
    {"tPutShort", [](TableHandle* t, int16_t f, bool*) { return tPutShort(t, f, 5); }},
    {"tGetNum",
     [](TableHandle* t, int16_t f, bool* touched) -> int16_t {
       double v = 77;
       const int16_t r = tGetNum(t, f, &v);
       *touched = v != 77;
       return r;
     }},
    {"tPutNum", [](TableHandle* t, int16_t f, bool*) { return tPutNum(t, f, 5); }},
    {"tFieldType",
     [](TableHandle* t, int16_t f, bool* touched) -> int16_t {
       char buffer[5] = "####";
       const char* r = tFieldType(t, f, buffer);
       *touched = buffer[0] != '#';
       return r != nullptr ? 1 : 0;
     }},
    {"tFieldName",
     [](TableHandle* t, int16_t f, bool* touched) -> int16_t {
       char buffer[26] = "####";
       const char* r = tFieldName(t, f, buffer);
       *touched = buffer[0] != '#';
       return r != nullptr ? 1 : 0;
     }},
};

TEST_F(FieldAccess, InvalidFieldNumbersAreRefusedByEveryAccessor) {
  ASSERT_EQ(tAppend(t_), 1);
  t_->change_flags = 0;
  for (const Accessor& a : kAccessors) {
    // The slot lookup subtracts 1 as unsigned and compares once: 0 becomes 4294967295, the
    // negative numbers also become huge, and 6 becomes 5, which is not below the field count 5.
    for (int16_t field : {0, -1, -32768, 6, 32767}) {
      bool touched = false;
      EXPECT_EQ(a.call(t_, field, &touched), 0) << a.name << " field " << field;
      EXPECT_FALSE(touched) << a.name << " field " << field;
      EXPECT_FALSE(block_changed()) << a.name << " field " << field;
    }
  }
  EXPECT_EQ(tFieldNumber(t_, "Nothing"), -1);
}

TEST_F(FieldAccess, TypedAccessorsRefuseOtherTypes) {
  ASSERT_EQ(tAppend(t_), 1);
  t_->change_flags = 0;
  struct TypeCase {
    const char* accessor;
    int16_t field;
  };
  // The descriptor word has to match exactly. Money and number are absent from the tGetNum and
  // tPutNum rows because those two functions take both types.
  const TypeCase kRefused[] = {
      {"tGetShort", kText}, {"tGetShort", kDate},   {"tGetShort", kMoney}, {"tGetShort", kNumber},
      {"tPutShort", kText}, {"tPutShort", kNumber}, {"tGetNum", kShort},   {"tGetNum", kText},
      {"tGetNum", kDate},   {"tPutNum", kShort},    {"tPutNum", kText},
  };
  for (const TypeCase& c : kRefused) {
    for (const Accessor& a : kAccessors) {
      if (std::strcmp(a.name, c.accessor) != 0) continue;
      bool touched = false;
      EXPECT_EQ(a.call(t_, c.field, &touched), 0) << c.accessor << " field " << c.field;
      EXPECT_FALSE(touched);
      EXPECT_FALSE(block_changed()) << c.accessor << " field " << c.field;
    }
  }
}

TEST_F(FieldAccess, WithoutACurrentRecordNothingIsReadOrWritten) {
  ASSERT_EQ(tRecNo(t_), 0);
  // The 16 bytes are the 6-byte block header and the ten bytes of record 1's text field. Writing
  // them straight into the buffer leaves change_flags at 0, which is checked below.
  std::memset(t_->block, 0x55, 16);  // what a read would deliver
  for (const Accessor& a : kAccessors) {
    if (std::strncmp(a.name, "tField", 6) == 0) continue;
    for (int16_t field = 1; field <= 5; ++field) {
      bool touched = false;
      EXPECT_EQ(a.call(t_, field, &touched), 0) << a.name << " field " << field;
      EXPECT_FALSE(touched) << a.name;
    }
  }
  EXPECT_EQ(t_->change_flags, 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(t_->block[i], 0x55);
  // The questions about fields need no record.
  char buffer[26];
  EXPECT_STREQ(tFieldType(t_, kText, buffer), "A10");
  EXPECT_STREQ(tFieldName(t_, kMoney, buffer), "Money");
  EXPECT_EQ(tFieldNumber(t_, "Number"), kNumber);
  EXPECT_EQ(tFieldCount(t_), 5);
}

// A blank field holds zero bytes. tGetField reports it as success with an empty text, while
// tGetShort and tGetNum return -1 and leave the caller's variable as it was, here 77.
TEST_F(FieldAccess, AFreshRecordIsBlankInEveryField) {
  ASSERT_EQ(tAppend(t_), 1);
  for (int16_t field = 1; field <= 5; ++field) {
    char buffer[40] = "unset";
    EXPECT_EQ(tGetField(t_, field, buffer), 1);
    EXPECT_STREQ(buffer, "") << field;
  }
  int16_t s = 77;
  double d = 77;
  EXPECT_EQ(tGetShort(t_, kShort, &s), -1);
  EXPECT_EQ(s, 77);
  EXPECT_EQ(tGetNum(t_, kNumber, &d), -1);
  EXPECT_EQ(tGetNum(t_, kMoney, &d), -1);
  EXPECT_EQ(d, 77);
}

TEST_F(FieldAccess, TypedValuesRoundTrip) {
  ASSERT_EQ(tAppend(t_), 1);
  t_->change_flags = 0;
  ASSERT_EQ(tPutShort(t_, kShort, -32767), 1);
  EXPECT_TRUE(block_changed());
  int16_t s = 0;
  EXPECT_EQ(tGetShort(t_, kShort, &s), 1);
  EXPECT_EQ(s, -32767);
  // The short form flips the sign bit and puts the high byte first: 1 is 80 01, -32767 is 00 01
  // and -32768 is 00 00. The last is also the blank pattern, so the put succeeds but the value
  // reads back as blank.
  ASSERT_EQ(tPutShort(t_, kShort, -32768), 1);
  s = 5;
  EXPECT_EQ(tGetShort(t_, kShort, &s), -1);
  EXPECT_EQ(s, 5);

  ASSERT_EQ(tPutNum(t_, kMoney, -12.5), 1);
  // A stored zero is distinct from a blank: tGetNum takes eight zero bytes as blank, so the
  // encoded 0.0 must have a nonzero byte somewhere.
  ASSERT_EQ(tPutNum(t_, kNumber, 0.0), 1);
  double d = 1;
  EXPECT_EQ(tGetNum(t_, kMoney, &d), 1);
  EXPECT_EQ(d, -12.5);
  EXPECT_EQ(tGetNum(t_, kNumber, &d), 1);
  EXPECT_EQ(d, 0.0);
  char buffer[40];
  EXPECT_EQ(tGetField(t_, kMoney, buffer), 1);
  EXPECT_STREQ(buffer, "-12.50");
  EXPECT_EQ(tGetField(t_, kNumber, buffer), 1);
  EXPECT_STREQ(buffer, "0");
}

TEST_F(FieldAccess, TextsAreCheckedBeforeTheyAreStored) {
  ASSERT_EQ(tAppend(t_), 1);
  ASSERT_EQ(tPutField(t_, kText, "old"), 1);
  ASSERT_EQ(tPutField(t_, kDate, "3/5/88"), 1);
  t_->change_flags = 0;

  struct PutCase {
    int16_t field;
    const char* text;
    int16_t result;
    const char* reads;  // what tGetField gives afterwards
  };
  // The rows run in order on one record: a refused text must leave what an earlier row or the
  // setup stored, so moving a row can change what later ones read.
  const PutCase kCases[] = {
      {kText, "abcdefghijk", 0, "old"},        // one longer than the field
      {kText, "abcdefghij", 1, "abcdefghij"},  // exactly the field's size
      {kText, "", 1, ""},
      {kDate, "13/1/88", 0, "3/05/88"},
      {kDate, "12/31/2000", 1, "12/31/2000"},
      {kShort, "5.0", 0, ""},
      {kShort, " -5", 1, "-5"},
      {kMoney, "12.50$", 0, ""},
      {kMoney, "$12.50", 1, "12.50"},
      {kNumber, "1e5", 0, ""},
      {kNumber, ".5", 1, ".5"},
      {kDate, "", 1, ""},
  };
  for (const PutCase& c : kCases) {
    // The bit stays set after the first accepted text, so a refusal is checked against the flags
    // from just before the call, not against 0.
    const uint8_t flags = t_->change_flags;
    EXPECT_EQ(tPutField(t_, c.field, c.text), c.result) << c.text;
    EXPECT_EQ(t_->change_flags, c.result == 1 ? (flags | kBlockChanged) : flags) << c.text;
    char buffer[40];
    ASSERT_EQ(tGetField(t_, c.field, buffer), 1);
    EXPECT_STREQ(buffer, c.reads) << c.text;
  }
  EXPECT_EQ(tPutField(t_, kText, nullptr), 0);
}

TEST_F(FieldAccess, AFullTextFieldHasNoZeroByteInsideIt) {
  ASSERT_EQ(tAppend(t_), 1);
  ASSERT_EQ(tPutField(t_, kText, "abcdefghij"), 1);
  ASSERT_EQ(tPutShort(t_, kShort, 1), 1);
  // Closing brings the record into the file, where the raw bytes can be checked. t_ is cleared so
  // that TearDown does not close the handle again should a later assertion fail.
  ASSERT_EQ(tClose(t_), 0);
  t_ = nullptr;
  const std::vector<uint8_t> b = file_bytes(dir_.file("t"));
  const size_t record = word_at(b, kHdrHeaderSize) + kBlockHeaderBytes;
  EXPECT_EQ(std::string(b.begin() + static_cast<long>(record),
                        b.begin() + static_cast<long>(record) + 10),
            "abcdefghij");
  EXPECT_EQ(b[record + 10], 0);     // the first byte of the date field
  EXPECT_EQ(b[record + 14], 0x80);  // the short 1, most significant byte first
  EXPECT_EQ(b[record + 15], 0x01);

  t_ = tOpen(dir_.table("t").c_str());
  ASSERT_NE(t_, nullptr);
  char buffer[11];
  EXPECT_EQ(tGetField(t_, kText, buffer), 1);
  EXPECT_STREQ(buffer, "abcdefghij");
}

// A text is copied up to the first zero byte of its field, whatever follows that byte, and
// nothing after its own zero byte reaches the buffer. The field sizes lie on both sides of
// the steps of the copy (8, 16 and 32 bytes); the record (509 bytes) is half a block, so
// record 2's last field, a short one, ends where the block buffer ends.
TEST(TextReads, StopAtTheFirstZeroByteAndWriteNothingAfterIt) {
  ScratchDir dir;
  const char* names[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K"};
  // The sizes add up to 509, and field K starts at 477. In record 2 it lies at 6 + 509 + 477 = 992
  // of the block buffer and ends at 992 + 32 = 1024, so the 32-byte look-ahead just fits.
  const char* types[] = {"A1", "A7", "A8", "A9", "A15", "A16", "A17", "A31", "A255", "A118", "A32"};
  constexpr int kSizes[] = {1, 7, 8, 9, 15, 16, 17, 31, 255, 118, 32};
  constexpr int16_t kFields = 11;
  TableHandle* t = tCreate(dir.table("t").c_str(), kFields, names, types, 0);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(tAppend(t), 1);
  ASSERT_EQ(tAppend(t), 2);
  ASSERT_EQ(t->record_offset, 509);
  for (int16_t f = 1; f <= kFields; ++f) {
    const int size = kSizes[f - 1];
    // The bytes are set in the block buffer itself, because a text given to tPutField ends at its
    // first zero byte and could not place letters after it.
    uint8_t* bytes = t->block + kBlockHeaderBytes + t->record_offset + t->field_slots[f - 1].offset;
    for (int length = 0; length <= size; ++length) {
      // Another writer's bytes: letters, one zero byte, letters again.
      for (int i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>('a' + i % 26);
      // With length equal to size the field holds no zero byte, and the size alone ends the text.
      if (length < size) bytes[length] = 0;
      // The longest text, its zero byte and one guard byte: 257 bytes, so even a full A255 field
      // leaves a '#' to check.
      char buffer[kMaxTextSize + 2];
      std::memset(buffer, '#', sizeof buffer);
      ASSERT_EQ(tGetField(t, f, buffer), 1);
      EXPECT_EQ(std::string(buffer),
                std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)))
          << "size " << size << ", length " << length;
      for (size_t i = static_cast<size_t>(length) + 1; i < sizeof buffer; ++i) {
        ASSERT_EQ(buffer[i], '#') << "size " << size << ", length " << length << ", byte " << i;
      }
    }
  }
  EXPECT_EQ(tClose(t), 0);
}

// ---- The settings table ----

TEST(SettingsFields, OffsetsTypesNamesAndNumbers) {
  ScratchDir dir;
  TableHandle* t =
      tCreate(dir.table("tirveksu").c_str(), kSettingsFields, kSettingsNames, kSettingsTypes, 0);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(tAppend(t), 1);
  // A mark at the start of every field: "#" in text fields, the field number in S fields.
  for (int16_t f = 1; f <= kSettingsFields; ++f) {
    char type[5];
    ASSERT_NE(tFieldType(t, f, type), nullptr);
    EXPECT_STREQ(type, kSettingsTypes[f - 1]);
    if (type[0] == 'A') {
      ASSERT_EQ(tPutField(t, f, "#"), 1);
    } else {
      ASSERT_EQ(tPutShort(t, f, f), 1);
    }
    char name[26];
    EXPECT_STREQ(tFieldName(t, f, name), kSettingsNames[f - 1]);
    EXPECT_EQ(tFieldNumber(t, kSettingsNames[f - 1]), f);
  }
  EXPECT_EQ(tFieldNumber(t, "Mouse"), 3);
  EXPECT_EQ(tFieldNumber(t, "mouse"), -1);
  EXPECT_EQ(tFieldCount(t), kSettingsFields);
  ASSERT_EQ(tClose(t), 0);

  constexpr int kOffsets[] = {0,   20,   50,   52,   54,   56,   256,  456,  656,
                              856, 1056, 1256, 1258, 1260, 1262, 1264, 1266, 1268};
  const std::vector<uint8_t> b = file_bytes(dir.file("tirveksu"));
  // A 521-byte header and one block of 2048 bytes, because this record is longer than 1018 bytes,
  // the most that one 1024-byte unit holds.
  ASSERT_EQ(b.size(), 2569u);
  for (int f = 1; f <= kSettingsFields; ++f) {
    // 521 header bytes and 6 block header bytes come before record 1.
    const size_t at = 527 + kOffsets[f - 1];
    if (kSettingsTypes[f - 1][0] == 'A') {
      EXPECT_EQ(b[at], '#') << "field " << f;
    } else {
      EXPECT_EQ(b[at], 0x80) << "field " << f;
      EXPECT_EQ(b[at + 1], f) << "field " << f;
    }
  }
}

// ---- Fields that another writer made ----

TEST(ForeignFields, UnknownDescriptorsAreReadButNeverWritten) {
  ScratchDir dir;
  // Written as A255, A250, A2 and S (509 bytes: two records fill a 1024-byte block
  // exactly), then fields 3 and 4 become type 7 and a date of 2 bytes: the last field of
  // record 2 ends where the block buffer ends.
  const char* names[] = {"Text", "More", "Odd", "Short date"};
  const char* types[] = {"A255", "A250", "A2", "S"};
  TableHandle* t = tCreate(dir.table("t").c_str(), 4, names, types, 0);
  ASSERT_NE(t, nullptr);
  for (int r = 1; r <= 2; ++r) {
    ASSERT_EQ(tAppend(t), r);
    ASSERT_EQ(tPutField(t, 3, "xy"), 1);
    ASSERT_EQ(tPutShort(t, 4, 1), 1);
  }
  ASSERT_EQ(tClose(t), 0);
  std::vector<uint8_t> b = file_bytes(dir.file("t"));
  ASSERT_EQ(b.size(), word_at(b, kHdrHeaderSize) + 1024u);
  // descriptor_offset counts from 0, so 2 is field 3. The size byte stays 2 in both words, which
  // keeps the field offsets and the record size of 509 valid.
  set_word(b, descriptor_offset(2), 0x0207);
  set_word(b, descriptor_offset(3), 0x0202);
  write_bytes(dir.file("t"), b);

  t = tOpen(dir.table("t").c_str());
  ASSERT_NE(t, nullptr);
  // Opening makes record 1 current. Record 2's field 4 starts at 6 + 509 + 507 = 1022, so reading
  // it as a full four-byte date would run two bytes past the buffer.
  ASSERT_EQ(tNext(t), 2);
  char buffer[40];
  for (int16_t f = 3; f <= 4; ++f) {
    EXPECT_EQ(tFieldType(t, f, buffer), nullptr) << f;
    EXPECT_EQ(tPutField(t, f, ""), 0) << f;
    int16_t s = 0;
    EXPECT_EQ(tGetShort(t, f, &s), 0) << f;
    EXPECT_EQ(tGetField(t, f, buffer), 1) << f;  // the formatter's text, from inside the block
  }
  EXPECT_EQ(tClose(t), 0);
  EXPECT_EQ(file_bytes(dir.file("t")), b);
}

// The block size is the header's, in bytes: the fewest units a record fits when the engine
// wrote the table, and whatever another writer chose otherwise.
TEST(BlockSize, IsTheHeadersBlockUnitsInBytes) {
  ScratchDir dir;
  struct Case {
    int record_size;
    int16_t block_size;
  };
  // A block needs the record size plus its 6-byte header: 1018 + 6 = 1024 fits one unit, 1019 + 6
  // = 1025 takes two, and 31738 + 6 = 31744 fills the largest block, 31 units.
  const Case kCases[] = {{1, 1024}, {1018, 1024}, {1019, 2048}, {31738, 31744}};
  for (const Case& c : kCases) {
    std::vector<std::string> types;
    for (int left = c.record_size; left > 0; left -= 255) {
      char type[8];
      std::snprintf(type, sizeof type, "A%d", left < 255 ? left : 255);
      types.emplace_back(type);
    }
    std::vector<std::string> names;
    for (size_t i = 0; i < types.size(); ++i) {
      char name[24];
      std::snprintf(name, sizeof name, "F%zu", i);
      names.emplace_back(name);
    }
    // The pointers are taken after both string vectors are complete, since a vector that grows
    // moves its strings and would leave earlier pointers dangling.
    std::vector<const char*> name_list, type_list;
    for (size_t i = 0; i < types.size(); ++i) {
      name_list.push_back(names[i].c_str());
      type_list.push_back(types[i].c_str());
    }
    const auto count = static_cast<int16_t>(types.size());
    TableHandle* t = tCreate(dir.table("t").c_str(), count, name_list.data(), type_list.data(), 0);
    ASSERT_NE(t, nullptr) << c.record_size;
    EXPECT_EQ(tBlockSize(t), c.block_size) << c.record_size;
    ASSERT_EQ(tClose(t), 0);
  }
  std::vector<uint8_t> b = file_bytes(dir.file("t"));
  b[kHdrBlockUnits] = kMaxBlockUnits;
  write_bytes(dir.file("t"), b);
  TableHandle* t = tOpen(dir.table("t").c_str());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(tBlockSize(t), 31744);
  EXPECT_EQ(tClose(t), 0);
}

}  // namespace
