// Journals that are damaged, hostile or not a journal at all: what tOpen, tExists and
// tOpenRead make of each, and what they leave of the table and the journal.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "table/file_format.h"
#include "table/journal.h"
#include "table/journal_format.h"
#include "table/table.h"
#include "table/testing/table_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The first record of a journal, its head and its data (one block of 1,024 bytes).
constexpr size_t kRecord = kJnlHeaderBytes;
constexpr size_t kRecordData = kRecord + kRecHeadBytes;
constexpr size_t kBlockBytes = 1024;
// The bytes a forged record puts back beyond the table's blocks.
constexpr uint8_t kBeyondByte = 0x5C;

uint32_t u32(const Bytes& b, size_t at) { return static_cast<uint32_t>(long_at(b, at)); }
void set_u32(Bytes& b, size_t at, uint32_t v) { set_long(b, at, static_cast<int32_t>(v)); }

// Makes the journal header's checksum agree with its bytes again, as a forger would.
void seal_header(Bytes& j) {
  set_u32(j, kJnlHeaderChecksum, journal_checksum(u32(j, kJnlSalt), j.data(), kJnlHeaderChecksum));
}
// The same for the first record.
void seal_record(Bytes& j) {
  // The checksum covers the head before it, then the original bytes.
  Bytes covered(j.begin() + kRecord, j.begin() + kRecord + kRecChecksum);
  covered.insert(covered.end(), j.begin() + kRecordData,
                 j.begin() + kRecordData + u32(j, kRecord + kRecLength));
  set_u32(j, kRecord + kRecChecksum,
          journal_checksum(u32(j, kJnlSalt), covered.data(), covered.size()));
}
// A new salt, with every checksum of the header made to agree with it.
void new_salt(Bytes& j, const Bytes& table) {
  const uint32_t salt = u32(j, kJnlSalt) ^ 0x5A5A5A5Au;
  set_u32(j, kJnlSalt, salt);
  set_u32(j, kJnlTableHeaderChecksum,
          journal_checksum(salt, table.data(), word_at(table, kHdrHeaderSize)));
  seal_header(j);
}

// A journal whose original length claims `beyond` bytes after the length its header
// gives, with a record of its own after the first one (in place of the half-written
// second) that holds the bytes from `skip` bytes past that length to `short_by` bytes
// before the original length, sealed as a forger would.
Bytes claim_beyond(const Bytes& journal, uint32_t beyond, uint32_t skip, uint32_t short_by) {
  const uint32_t extent = u32(journal, kJnlOriginalLength);
  Bytes j(journal.begin(), journal.begin() + kRecordData + kBlockBytes);
  set_u32(j, kJnlOriginalLength, extent + beyond);
  seal_header(j);
  Bytes head(kRecHeadBytes);
  set_u32(head, kRecOffset, extent + skip);
  set_u32(head, kRecLength, beyond - skip - short_by);
  set_u32(head, kRecPrevious, kRecord);
  Bytes covered(head.begin(), head.begin() + kRecChecksum);
  covered.insert(covered.end(), beyond - skip - short_by, kBeyondByte);
  set_u32(head, kRecChecksum, journal_checksum(u32(j, kJnlSalt), covered.data(), covered.size()));
  j.insert(j.end(), head.begin(), head.end());
  j.insert(j.end(), covered.begin() + kRecChecksum, covered.end());
  return j;
}

// The journal in the older format (version 1: a 32-byte header without the tie, the
// same records after it), its original length changed by `longer` bytes and its first
// zero byte set to `zero_byte`, sealed.
Bytes as_version_1(const Bytes& journal, int64_t longer, uint8_t zero_byte) {
  Bytes j(journal.begin(), journal.begin() + kJnlV1HeaderBytes);
  j[kJournalMagicNameBytes] = kJournalVersion1;
  set_u32(j, kJnlOriginalLength, static_cast<uint32_t>(u32(j, kJnlOriginalLength) + longer));
  for (int i = 0; i < kJnlV1ZeroBytes; ++i) j[kJnlV1Zero + i] = 0;
  j[kJnlV1Zero] = zero_byte;
  set_u32(j, kJnlV1HeaderChecksum,
          journal_checksum(u32(j, kJnlSalt), j.data(), kJnlV1HeaderChecksum));
  j.insert(j.end(), journal.begin() + kRecord, journal.end());
  return j;
}

enum Outcome {
  kRolledBack,  // tOpen puts the journal back: the committed table, no journal
  kDiscarded,   // tOpen removes the journal without putting a record back
  kRefused,     // 28 from every opening; table and journal (or whatever is there) stay
};

struct Scene {
  std::string name, table, journal;
  Bytes committed, crashed, journal_bytes;
};

struct JournalCase {
  const char* what;
  // Changes the journal (and, where it needs, the table) before the table is opened.
  void (*change)(Scene& s);
  Outcome outcome;
};

void write_journal(Scene& s, const Bytes& j) { write_bytes(s.journal, j); }

const JournalCase kCases[] = {
    {"the journal as the save left it", [](Scene&) {}, kRolledBack},
    // A header that does not check is one the save never synced: nothing was overwritten.
    {"its magic",
     [](Scene& s) {
       Bytes j = s.journal_bytes;
       j[kJnlMagic] ^= 1;
       write_journal(s, j);
     },
     kDiscarded},
    {"its header checksum",
     [](Scene& s) {
       Bytes j = s.journal_bytes;
       j[kJnlHeaderChecksum] ^= 1;
       write_journal(s, j);
     },
     kDiscarded},
    {"an original length one block too long",
     [](Scene& s) {
       Bytes j = s.journal_bytes;
       set_u32(j, kJnlOriginalLength, u32(j, kJnlOriginalLength) + kBlockBytes);
       seal_header(j);
       write_journal(s, j);
     },
     kRefused},
    // Beyond the header's blocks, only what one record puts back is kept or grown.
    {"an original length beyond the blocks, every byte beyond in a record",
     [](Scene& s) {
       write_journal(s, claim_beyond(s.journal_bytes, 100, 0, 0));
       s.committed.insert(s.committed.end(), 100, kBeyondByte);
     },
     kRolledBack},
    {"an original length beyond the blocks, the first byte beyond in no record",
     [](Scene& s) { write_journal(s, claim_beyond(s.journal_bytes, 100, 1, 0)); }, kRefused},
    {"an original length beyond the blocks, the last byte in no record",
     [](Scene& s) { write_journal(s, claim_beyond(s.journal_bytes, 100, 0, 1)); }, kRefused},
    {"an original length one byte short",
     [](Scene& s) {
       Bytes j = s.journal_bytes;
       set_u32(j, kJnlOriginalLength, u32(j, kJnlOriginalLength) - 1);
       seal_header(j);
       write_journal(s, j);
     },
     kRefused},
    {"an original length that cuts blocks, at the end of a record",
     [](Scene& s) {
       Bytes j = s.journal_bytes;
       set_u32(j, kJnlOriginalLength, u32(j, kRecord + kRecOffset) + u32(j, kRecord + kRecLength));
       seal_header(j);
       write_journal(s, j);
     },
     kRefused},
    {"an original length of 0",
     [](Scene& s) {
       Bytes j = s.journal_bytes;
       set_u32(j, kJnlOriginalLength, 0);
       seal_header(j);
       write_journal(s, j);
     },
     kRefused},
    {"another salt",
     [](Scene& s) {
       Bytes j = s.journal_bytes;
       set_u32(j, kJnlSalt, u32(j, kJnlSalt) + 1);
       seal_header(j);
       write_journal(s, j);
     },
     kRefused},
    {"another inode",
     [](Scene& s) {
       Bytes j = s.journal_bytes;
       j[kJnlInode] ^= 1;
       seal_header(j);
       write_journal(s, j);
     },
     kRefused},
    {"another header checksum of the table",
     [](Scene& s) {
       Bytes j = s.journal_bytes;
       j[kJnlTableHeaderChecksum] ^= 1;
       seal_header(j);
       write_journal(s, j);
     },
     kRefused},
    {"a byte in the zero bytes",
     [](Scene& s) {
       Bytes j = s.journal_bytes;
       j[kJnlZero + kJnlZeroBytes - 1] = 1;
       seal_header(j);
       write_journal(s, j);
     },
     kRefused},
    {"the table's header changed since",
     [](Scene& s) {
       Bytes t = s.crashed;
       t[kHdrChangeCounterA] ^= 1;
       write_bytes(s.table, t);
       s.crashed = t;
     },
     kRefused},
    // A record that does not check was being written when the save stopped: it and
    // everything after it end the journal.
    {"its record's offset",
     [](Scene& s) {
       Bytes j = s.journal_bytes;
       j[kRecord + kRecOffset] ^= 1;
       write_journal(s, j);
     },
     kDiscarded},
    {"its record's length",
     [](Scene& s) {
       Bytes j = s.journal_bytes;
       j[kRecord + kRecLength] ^= 1;
       write_journal(s, j);
     },
     kDiscarded},
    {"its record's checksum",
     [](Scene& s) {
       Bytes j = s.journal_bytes;
       j[kRecord + kRecChecksum] ^= 1;
       write_journal(s, j);
     },
     kDiscarded},
    {"a byte of its record's original bytes",
     [](Scene& s) {
       Bytes j = s.journal_bytes;
       j[kRecordData + 7] ^= 1;
       write_journal(s, j);
     },
     kDiscarded},
    {"its record's previous offset, checksummed",
     [](Scene& s) {
       Bytes j = s.journal_bytes;
       set_u32(j, kRecord + kRecPrevious, kRecord);
       seal_record(j);
       write_journal(s, j);
     },
     kDiscarded},
    {"its record reaching past the original length, checksummed",
     [](Scene& s) {
       Bytes j = s.journal_bytes;
       set_u32(j, kRecord + kRecOffset, u32(j, kJnlOriginalLength) - 8);
       seal_record(j);
       write_journal(s, j);
     },
     kDiscarded},
    {"its record cut short",
     [](Scene& s) {
       Bytes j(s.journal_bytes.begin(), s.journal_bytes.begin() + kRecordData + 500);
       write_journal(s, j);
     },
     kDiscarded},
    {"stale records under a new salt",
     [](Scene& s) {
       Bytes j = s.journal_bytes;
       new_salt(j, s.crashed);
       write_journal(s, j);
     },
     kDiscarded},
    {"a journal of another table of the same bytes",
     [](Scene& s) {
       const std::string other = s.name + "x";
       std::filesystem::copy_file(s.table + ".committed", other + kTableFileSuffix);
       ASSERT_TRUE(crash_a_save(other, "the other table's save"));
       std::filesystem::copy_file(other + kTableFileSuffix + kJournalSuffix, s.journal,
                                  std::filesystem::copy_options::overwrite_existing);
       s.journal_bytes = file_bytes(s.journal);
     },
     kRefused},
    {"a journal of a later format, checksummed",
     [](Scene& s) {
       Bytes j = s.journal_bytes;
       j[kJournalMagicNameBytes] = 3;
       seal_header(j);
       write_journal(s, j);
     },
     kRefused},
    {"a journal of format version 0, checksummed",
     [](Scene& s) {
       Bytes j = s.journal_bytes;
       j[kJournalMagicNameBytes] = 0;
       seal_header(j);
       write_journal(s, j);
     },
     kRefused},
    {"a journal of a format unlike any, checksummed",
     [](Scene& s) {
       Bytes j = s.journal_bytes;
       j[kJnlMagic] = 'X';
       seal_header(j);
       write_journal(s, j);
     },
     kDiscarded},
    // The older format holds no tie: it is put back where the header it restores allows
    // its original length, and refused otherwise.
    {"a journal of the older format",
     [](Scene& s) { write_journal(s, as_version_1(s.journal_bytes, 0, 0)); }, kRolledBack},
    {"a journal of the older format, its header checksum",
     [](Scene& s) {
       Bytes j = as_version_1(s.journal_bytes, 0, 0);
       j[kJnlV1HeaderChecksum] ^= 1;
       write_journal(s, j);
     },
     kDiscarded},
    {"a journal of the older format, an original length one block too long",
     [](Scene& s) { write_journal(s, as_version_1(s.journal_bytes, kBlockBytes, 0)); }, kRefused},
    {"a journal of the older format, an original length one byte short",
     [](Scene& s) { write_journal(s, as_version_1(s.journal_bytes, -1, 0)); }, kRefused},
    {"a journal of the older format, a byte that must be zero",
     [](Scene& s) { write_journal(s, as_version_1(s.journal_bytes, 0, 1)); }, kRefused},
    {"a link",
     [](Scene& s) {
       std::filesystem::rename(s.journal, s.name + ".elsewhere");
       ASSERT_EQ(symlink((s.name + ".elsewhere").c_str(), s.journal.c_str()), 0);
     },
     kRefused},
    {"a pipe",
     [](Scene& s) {
       std::filesystem::remove(s.journal);
       ASSERT_EQ(mkfifo(s.journal.c_str(), 0600), 0);
     },
     kRefused},
    {"a directory",
     [](Scene& s) {
       std::filesystem::remove(s.journal);
       ASSERT_EQ(mkdir(s.journal.c_str(), 0700), 0);
     },
     kRefused},
};

// What is at a path: its bytes, or a mark for what is not a regular file.
Bytes what_is_at(const std::string& path) {
  std::error_code ignored;
  const auto status = std::filesystem::symlink_status(path, ignored);
  if (status.type() == std::filesystem::file_type::regular) return file_bytes(path);
  return Bytes{static_cast<uint8_t>(status.type())};
}

TEST(JournalRefusal, EachDamagedJournalHasItsOutcome) {
  for (const JournalCase& c : kCases) {
    ScratchDir dir;
    Scene s;
    s.name = dir.table("t");
    s.table = dir.file("t");
    s.journal = s.table + kJournalSuffix;
    ASSERT_TRUE(make_numbered_table(s.name));
    s.committed = file_bytes(s.table);
    write_bytes(s.table + ".committed", s.committed);
    ASSERT_TRUE(crash_a_save(s.name, "half saved"));
    s.crashed = file_bytes(s.table);
    s.journal_bytes = file_bytes(s.journal);
    ASSERT_NE(s.crashed, s.committed);
    c.change(s);
    const Bytes table_before = file_bytes(s.table);
    const Bytes journal_before = what_is_at(s.journal);

    if (c.outcome == kRefused) {
      EXPECT_EQ(tExists(s.name.c_str()), 0) << c.what;
      EXPECT_EQ(tErrno, kErrJournalRefused) << c.what;
      EXPECT_EQ(tOpenRead(s.name.c_str()), nullptr) << c.what;
      EXPECT_EQ(tErrno, kErrJournalRefused) << c.what;
    }
    TableHandle* t = tOpen(s.name.c_str());
    switch (c.outcome) {
      case kRolledBack:
      case kDiscarded:
        ASSERT_NE(t, nullptr) << c.what << ": " << tErrno;
        EXPECT_EQ(tClose(t), 0) << c.what;
        EXPECT_EQ(file_bytes(s.table), c.outcome == kRolledBack ? s.committed : s.crashed)
            << c.what;
        EXPECT_FALSE(file_exists(s.journal)) << c.what;
        break;
      case kRefused:
        EXPECT_EQ(t, nullptr) << c.what;
        EXPECT_EQ(tErrno, kErrJournalRefused) << c.what;
        EXPECT_EQ(tOsErrno, c.what == std::string("a link") ? ELOOP : 0) << c.what;
        EXPECT_EQ(std::string(tErrFile()), s.journal) << c.what;
        EXPECT_EQ(file_bytes(s.table), table_before) << c.what;
        EXPECT_EQ(what_is_at(s.journal), journal_before) << c.what;
        break;
    }
    if (c.what == std::string("a link")) {
      EXPECT_EQ(file_bytes(s.name + ".elsewhere"), s.journal_bytes) << c.what;
    }
  }
}

// A save cut short by a build that wrote the older format, and the table opened by this
// one: readers read the last commit through it without writing, and tOpen puts it back.
TEST(JournalRefusal, AJournalOfTheOlderFormatIsReadThroughThenPutBack) {
  ScratchDir dir;
  const std::string name = dir.table("t");
  ASSERT_TRUE(make_numbered_table(name));
  const Bytes committed = file_bytes(dir.file("t"));
  ASSERT_TRUE(crash_a_save(name, "half saved"));
  const Bytes crashed = file_bytes(dir.file("t"));
  const Bytes journal = as_version_1(file_bytes(dir.journal("t")), 0, 0);
  write_bytes(dir.journal("t"), journal);
  TableHandle* r = tOpenRead(name.c_str());
  ASSERT_NE(r, nullptr) << tErrno;
  char text[101] = "";
  EXPECT_EQ(tGetField(r, 1, text), 1);
  EXPECT_STREQ(text, "record 1");
  EXPECT_EQ(tRecCount(r), 25);
  EXPECT_EQ(tClose(r), 0);
  EXPECT_EQ(file_bytes(dir.file("t")), crashed);
  EXPECT_EQ(file_bytes(dir.journal("t")), journal);
  TableHandle* t = tOpen(name.c_str());
  ASSERT_NE(t, nullptr) << tErrno;
  EXPECT_EQ(tClose(t), 0);
  EXPECT_EQ(file_bytes(dir.file("t")), committed);
  EXPECT_FALSE(file_exists(dir.journal("t")));
}

// A record that cannot be read stops the rollback before anything is put back.
TEST(JournalRefusal, AJournalThatCannotBeReadWholeChangesNothing) {
  ScratchDir dir;
  const std::string name = dir.table("t");
  ASSERT_TRUE(make_numbered_table(name));
  ASSERT_TRUE(crash_a_save(name, "half saved"));
  const Bytes crashed = file_bytes(dir.file("t"));
  const Bytes journal = file_bytes(dir.journal("t"));
  // The reads of tOpen: the journal's header, its record's head, then its data.
  for (int nth : {2, 3}) {
    {
      FaultyIo io;
      io.fail(FaultyIo::kRead, nth);
      EXPECT_EQ(tOpen(name.c_str()), nullptr) << nth;
    }
    EXPECT_EQ(tErrno, kErrBlockRead) << nth;
    EXPECT_EQ(tOsErrno, EIO) << nth;
    EXPECT_EQ(file_bytes(dir.file("t")), crashed) << nth;
    EXPECT_EQ(file_bytes(dir.journal("t")), journal) << nth;
  }
  TableHandle* t = tOpen(name.c_str());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(tClose(t), 0);
}

// A failed call while a leftover journal is read or put back (a read, a file's facts, an
// open, a lock) fails as the system's error, never as damage, whatever the error.
TEST(JournalRefusal, ATransientErrorIsNeverTakenForDamage) {
  const int kErrors[] = {EIO, EINTR, ENOMEM};
  const FaultyIo::Op kOps[] = {FaultyIo::kRead, FaultyIo::kFacts, FaultyIo::kOpen, FaultyIo::kLock};
  for (auto* open : {&tOpenRead, &tOpen}) {
    for (const int error : kErrors) {
      for (const FaultyIo::Op op : kOps) {
        ScratchDir dir;
        const std::string name = dir.table("t");
        ASSERT_TRUE(make_numbered_table(name));
        ASSERT_TRUE(crash_a_save(name, "half saved"));
        TableHandle* t = nullptr;
        for (int nth = 1; t == nullptr && nth < 20; ++nth) {
          {
            FaultyIo io;
            io.fail(op, nth, false, error);
            t = open(name.c_str());
          }
          if (t == nullptr) {
            EXPECT_EQ(tOsErrno, error) << op << " " << nth << " " << tErrno;
          }
        }
        ASSERT_NE(t, nullptr) << op << " " << error;
        char text[101] = "";
        EXPECT_EQ(tGetField(t, 1, text), 1);
        EXPECT_STREQ(text, "record 1");
        EXPECT_EQ(tClose(t), 0);
      }
    }
  }
}

}  // namespace
