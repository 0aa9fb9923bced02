// The layout of a table's rollback journal: the file beside the table that holds the
// original bytes of everything a save overwrites, until the save is complete.
//
// The journal of the table file "DIR/NAME.db" lies beside the file's real path (every link
// resolved), so that every name of the table finds the same journal: "REALDIR/NAME.db-
// journal". It exists only while a save is in progress (from the first write to the
// table after it was opened, to the end of tClose) or after a save was cut short. Removing
// it is the commit of the save: a journal that is still there when the table is next
// opened means the save did not finish, and the table is rolled back to the state the
// journal holds.
//
// Before the engine overwrites a byte that the file held when it was opened (the header,
// a block that was already there, or the part tEmpty cuts away), it appends the original
// bytes to the journal and syncs it. Blocks added beyond the file's original end need no
// copy: rolling back cuts the file to its original length. A file longer than its header
// says (bytes another writer added after the blocks) has those bytes, from the header's
// extent to the original length, as the journal's first record, written and synced before
// the journal header, so that every journal whose header checks holds them. The journal
// header goes in with the first write of a save and is never rewritten, so a journal whose
// header is whole is a journal whose table may have been changed; one whose header is
// short or does not check (the machine stopped before it was synced) belongs to a table
// that was not touched yet and is discarded. Each record checks itself, and the records
// count up to the first one that is short or does not check: that one was being written
// when the save stopped, and the bytes it protects were not yet overwritten. A record that
// cannot be read (an I/O error) stops the rollback: nothing is put back.
//
// A journal is tied to its table: it records the table file's number on its file system
// (the inode) and a checksum of the table's header as the save found it, and its original
// length must be the length that header gives (its extent: header size + block count x
// block size, the header at least its fixed part), or longer only when one whole record
// holds every byte from the extent up to the original length: rolling back never cuts
// the blocks that header counts, and never grows or keeps a byte beyond them that the
// journal does not put back. A journal whose header checks but which does not fit the
// table it lies beside (copied beside another table, left from a table since replaced, or
// made up) is refused, never applied and never removed; so is anything at the journal's
// name that is not a regular file (a link, a pipe, a directory).
//
// Every number is little-endian. Checksums are CRC-32 (the reflected polynomial
// 0xEDB88320) started from the header's salt instead of 0xFFFFFFFF, so that records left
// behind by an earlier journal of the same name never check.
//
// Journal header (40 bytes, at offset 0):
//
//   OFFSET  SIZE  MEANING
//   0x00    8     magic: "KRJRNL" followed by the format version 2 and a zero byte
//   0x08    4     original length of the table file in bytes
//   0x0C    4     salt: a value new for every journal, the start of every checksum
//   0x10    8     the table file's inode number
//   0x18    4     checksum of the table's header (header size bytes from offset 0) as the
//                 save found it
//   0x1C    8     zero
//   0x24    4     checksum of bytes 0x00 to 0x23
//
// Record (16 bytes + its length, records follow each other from offset 40):
//
//   OFFSET  SIZE    MEANING
//   0x00    4       offset in the table file of the original bytes
//   0x04    4       length n of the original bytes
//   0x08    4       journal offset of the record before this one, 0 for the first
//   0x0C    4       checksum of bytes 0x00 to 0x0B and the n original bytes
//   0x10    n       the original bytes
//
// Rolling back puts the records' bytes back from the last record to the first, so that
// where a region was copied twice in one save (written, moved away from, and changed
// again) its earliest copy, the one the last commit left, wins. Then the file is cut to
// its original length and synced, and the journal is removed.
//
// Version 1, the format of the engine's builds before journals were tied to their table,
// has a 32-byte header and the same records, from offset 32:
//
//   OFFSET  SIZE  MEANING
//   0x00    8     magic: "KRJRNL" followed by the format version 1 and a zero byte
//   0x08    4     original length of the table file in bytes
//   0x0C    4     salt
//   0x10    12    zero
//   0x1C    4     checksum of bytes 0x00 to 0x1B
//
// It holds no tie, so it is put back only where it fits the table as far as it can
// show: a header that does not check is discarded as in version 2 (its save never
// synced), and one that checks must have its zero bytes zero and an original length that
// the table header it puts back allows, by the rule above (header size + block count x
// block size, the header at least its fixed part, or beyond only with one record holding
// every byte beyond); its records lie inside that length, as every record's do. Any other
// is refused. A journal of a later version is refused: it is not understood.
#ifndef KRONDAL_TABLE_JOURNAL_FORMAT_H_
#define KRONDAL_TABLE_JOURNAL_FORMAT_H_

#include <cstdint>

#include "table/file_format.h"
#include "table/table_name.h"

// ---- Journal header ----
constexpr int kJnlMagic = 0x00;
constexpr int kJnlOriginalLength = 0x08;
constexpr int kJnlSalt = 0x0C;
constexpr int kJnlInode = 0x10;
constexpr int kJnlTableHeaderChecksum = 0x18;
constexpr int kJnlZero = 0x1C;
constexpr int kJnlZeroBytes = 8;
constexpr int kJnlHeaderChecksum = 0x24;
constexpr int kJnlHeaderBytes = 0x28;
constexpr uint8_t kJournalMagic[8] = {'K', 'R', 'J', 'R', 'N', 'L', 2, 0};
constexpr int kJournalMagicBytes = sizeof kJournalMagic;
// The magic's name part; the byte after it is the format version.
constexpr int kJournalMagicNameBytes = 6;

// ---- Journal header of version 1 ----
constexpr uint8_t kJournalVersion1 = 1;
constexpr int kJnlV1Zero = 0x10;
constexpr int kJnlV1ZeroBytes = 12;
constexpr int kJnlV1HeaderChecksum = 0x1C;
constexpr int kJnlV1HeaderBytes = 0x20;

// ---- Record ----
constexpr int kRecOffset = 0x00;
constexpr int kRecLength = 0x04;
constexpr int kRecPrevious = 0x08;
constexpr int kRecChecksum = 0x0C;
constexpr int kRecHeadBytes = 0x10;

#endif  // KRONDAL_TABLE_JOURNAL_FORMAT_H_
