// tOsErrno and tErrFile(): what a failure's number alone does not say.
#include <errno.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/table.h"
#include "table/testing/make_table.h"
#include "table/testing/table_fixture.h"

namespace {

TEST(FailureReport, NamesTheSystemsErrorAndTheFile) {
  struct Case {
    const char* what;
    FaultyIo::Op op;  // the call that fails, kCount for none
    const char* base;
    void (*damage)(const std::string& file);
    int16_t error;
    int os_errno;
    const char* file;  // the base name of the file named, "" for none
  };
  const Case kCases[] = {
      {"missing table", FaultyIo::kCount, "none", nullptr, kErrFileOpen, ENOENT, "none.db"},
      {"name rule", FaultyIo::kCount, "toolongname", nullptr, kErrTableName, 0, ""},
      {"failed header read", FaultyIo::kRead, "t", nullptr, kErrHeaderRead, EIO, "t.db"},
      {"failed fstat", FaultyIo::kFacts, "t", nullptr, kErrFileOpen, EIO, "t.db"},
      {"header cut short", FaultyIo::kCount, "t",
       [](const std::string& f) { write_bytes(f, std::vector<uint8_t>(20, 0)); }, kErrHeaderRead, 0,
       "t.db"},
      {"blocks cut off", FaultyIo::kCount, "t",
       [](const std::string& f) {
         std::vector<uint8_t> b = file_bytes(f);
         b.resize(b.size() - 10);
         write_bytes(f, b);
       },
       kErrDamagedHeader, 0, "t.db"},
      // Record 1's block cannot be read: 1, and the failed call behind it.
      {"failed block read", FaultyIo::kRead, "t", nullptr, kErrUnlink, EIO, "t.db"},
  };
  for (const Case& c : kCases) {
    ScratchDir dir;
    make_table(dir.table("t"), kTextFields, 1);
    if (c.damage != nullptr) c.damage(dir.file("t"));
    {
      FaultyIo io;
      // The header takes two reads (its fixed part, then all of it); record 1's block the
      // third.
      if (c.op != FaultyIo::kCount) io.fail(c.op, c.error == kErrUnlink ? 3 : 1);
      EXPECT_EQ(tOpen(dir.table(c.base).c_str()), nullptr) << c.what;
    }
    EXPECT_EQ(tErrno, c.error) << c.what;
    EXPECT_EQ(tOsErrno, c.os_errno) << c.what;
    EXPECT_EQ(std::string(tErrFile()), *c.file == '\0' ? "" : dir.table(c.file)) << c.what;
    // A success says nothing of the failure before it.
    EXPECT_EQ(tExists(dir.table("t").c_str()), c.damage == nullptr ? 1 : 0);
    if (c.damage == nullptr) {
      EXPECT_EQ(tOsErrno, 0);
      EXPECT_STREQ(tErrFile(), "");
    }
  }
}

}  // namespace
