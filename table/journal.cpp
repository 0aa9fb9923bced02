#include "table/journal.h"

#include <errno.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "table/errors.h"
#include "table/file_io.h"
#include "table/journal_format.h"

namespace {

// Original bytes move between the table and the journal through a buffer of this size.
constexpr int32_t kCopyBytes = 4096;

// ---- CRC-32 ----

constexpr uint32_t kCrcPolynomial = 0xEDB88320u;

struct CrcTable {
  uint32_t entry[256];
};

constexpr CrcTable make_crc_table() {
  CrcTable table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) != 0 ? kCrcPolynomial ^ (c >> 1) : c >> 1;
    table.entry[i] = c;
  }
  return table;
}

constexpr CrcTable kCrcTable = make_crc_table();

uint32_t crc_update(uint32_t crc, const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) crc = kCrcTable.entry[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

// A salt that differs from one journal to the next: the clock's nanoseconds and the
// process, never 0.
uint32_t new_salt() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const auto salt = static_cast<uint32_t>(now.tv_nsec) ^ static_cast<uint32_t>(now.tv_sec) ^
                    (static_cast<uint32_t>(getpid()) << 16);
  return salt != 0 ? salt : 1;
}

void put_u64(uint8_t* p, uint64_t v) {
  put_u32(p, static_cast<uint32_t>(v));
  put_u32(p + 4, static_cast<uint32_t>(v >> 32));
}

uint64_t get_u64(const uint8_t* p) {
  return get_u32(p) | (static_cast<uint64_t>(get_u32(p + 4)) << 32);
}

// The checksum of the table's first `size` bytes (at least its header's fixed part), read
// through `view` when not null, and the extent that header gives (when `extent` is not
// null).
int16_t header_checksum(const JournalView* view, int table, uint32_t salt, int size, uint32_t* crc,
                        int64_t* extent) {
  uint8_t* bytes = static_cast<uint8_t*>(file_io().allocate(static_cast<size_t>(size)));
  if (bytes == nullptr) return kErrNoMemory;
  const int32_t got = read_table(view, table, bytes, size, 0);
  if (got == size) {
    *crc = crc_update(salt, bytes, static_cast<size_t>(size));
    if (extent != nullptr) *extent = header_extent(bytes);
  }
  file_io().release(bytes);
  if (got == size) return kErrNone;
  return got < 0 ? os_failure(kErrBlockRead, nullptr) : content_failure(kErrBlockRead, nullptr);
}

void fill_header(uint8_t* header, uint32_t original_length, uint32_t salt, uint64_t inode,
                 uint32_t table_header_crc) {
  std::memset(header, 0, kJnlHeaderBytes);
  std::memcpy(header + kJnlMagic, kJournalMagic, kJournalMagicBytes);
  put_u32(header + kJnlOriginalLength, original_length);
  put_u32(header + kJnlSalt, salt);
  put_u64(header + kJnlInode, inode);
  put_u32(header + kJnlTableHeaderChecksum, table_header_crc);
  put_u32(header + kJnlHeaderChecksum, crc_update(salt, header, kJnlHeaderChecksum));
}

bool header_checks(const uint8_t* header) {
  if (std::memcmp(header + kJnlMagic, kJournalMagic, kJournalMagicBytes) != 0) return false;
  const uint32_t salt = get_u32(header + kJnlSalt);
  return get_u32(header + kJnlHeaderChecksum) == crc_update(salt, header, kJnlHeaderChecksum);
}

// What no journal of this engine has for its format version.
constexpr int kNotAJournal = -1;

// The format version of a journal of this engine ("KRJRNL" and its version byte, from
// `got` bytes read), or kNotAJournal for anything else.
int version_of(const uint8_t* header, int32_t got) {
  if (got <= kJournalMagicNameBytes) return kNotAJournal;
  if (std::memcmp(header + kJnlMagic, kJournalMagic, kJournalMagicNameBytes) != 0) {
    return kNotAJournal;
  }
  return header[kJnlMagic + kJournalMagicNameBytes];
}

// A version 1 header whose checksum and magic check.
bool v1_header_checks(const uint8_t* header) {
  const uint32_t salt = get_u32(header + kJnlSalt);
  return header[kJournalMagicNameBytes + 1] == 0 &&
         get_u32(header + kJnlV1HeaderChecksum) == crc_update(salt, header, kJnlV1HeaderChecksum);
}

// What a record at `position` after the record at `previous` is: whole (and *length), or
// the journal's end (short, or not checking), or unreadable.
enum class Record { kWhole, kEnd, kUnreadable };

Record read_record(const JournalView* view, uint32_t position, uint32_t previous,
                   uint32_t* length) {
  const FileIo& io = file_io();
  uint8_t head[kRecHeadBytes];
  const int32_t got = io.read_at(view->file, head, kRecHeadBytes, position);
  if (got < 0) return Record::kUnreadable;
  if (got != kRecHeadBytes) return Record::kEnd;
  const uint32_t offset = get_u32(head + kRecOffset);
  const uint32_t count = get_u32(head + kRecLength);
  if (get_u32(head + kRecPrevious) != previous) return Record::kEnd;
  if (offset > view->original_length || count > view->original_length - offset) {
    return Record::kEnd;
  }
  uint32_t crc = crc_update(view->salt, head, kRecChecksum);
  uint8_t chunk[kCopyBytes];
  for (uint32_t done = 0; done < count;) {
    const int32_t n = static_cast<int32_t>(std::min<uint32_t>(count - done, kCopyBytes));
    const int32_t read = io.read_at(view->file, chunk, n, int64_t{position} + kRecHeadBytes + done);
    if (read != n) return read < 0 ? Record::kUnreadable : Record::kEnd;
    crc = crc_update(crc, chunk, static_cast<size_t>(n));
    done += static_cast<uint32_t>(n);
  }
  if (crc != get_u32(head + kRecChecksum)) return Record::kEnd;
  *length = count;
  return Record::kWhole;
}

// Finds the last whole record; every record before it is whole as well. kErrNone or
// kErrBlockRead (a record cannot be read: the journal is not read whole).
int16_t find_last_record(JournalView* view, uint32_t first) {
  uint32_t position = first;
  uint32_t last = 0;
  uint32_t length = 0;
  for (;;) {
    const Record record = read_record(view, position, last, &length);
    if (record == Record::kUnreadable) return os_failure(kErrBlockRead, nullptr);
    if (record == Record::kEnd) break;
    last = position;
    position += kRecHeadBytes + length;
  }
  view->last_record = last;
  return kErrNone;
}

// Whether one whole record of `view` puts back every byte from `extent` up to the
// original length, into *restored. kErrNone or kErrBlockRead.
int16_t restores_beyond_extent(const JournalView* view, int64_t extent, bool* restored) {
  *restored = false;
  for (uint32_t position = view->last_record; position != 0 && !*restored;) {
    uint8_t head[kRecHeadBytes];
    if (file_io().read_at(view->file, head, kRecHeadBytes, position) != kRecHeadBytes) {
      return os_failure(kErrBlockRead, nullptr);
    }
    const int64_t start = get_u32(head + kRecOffset);
    *restored = start <= extent && start + get_u32(head + kRecLength) >= view->original_length;
    position = get_u32(head + kRecPrevious);
  }
  return kErrNone;
}

// Whether the original length of `view` is one that rolling back may cut the table to:
// the extent of the header it puts back, or beyond it when one record restores every
// byte beyond, so that nothing the journal does not put back is grown or kept.
int16_t check_original_length(const JournalView* view, int64_t extent) {
  if (extent > view->original_length) return content_failure(kErrJournalRefused, nullptr);
  if (extent == view->original_length) return kErrNone;
  bool restored = false;
  if (const int16_t error = restores_beyond_extent(view, extent, &restored); error != kErrNone) {
    return error;
  }
  return restored ? kErrNone : content_failure(kErrJournalRefused, nullptr);
}

// Whether `count` bytes from `at` of `header` are all zero.
bool all_zero(const uint8_t* header, int at, int count) {
  for (int i = 0; i < count; ++i) {
    if (header[at + i] != 0) return false;
  }
  return true;
}

// Whether the table header that the journal of `view` puts back into `table` allows its
// original length (check_original_length); its header size into *size. kErrNone,
// kErrJournalRefused, or the errors of reading.
int16_t check_restored_header(const JournalView* view, int table, int* size) {
  if (view->original_length < static_cast<uint32_t>(kHdrFixedSize)) {
    return content_failure(kErrJournalRefused, nullptr);
  }
  uint8_t fixed[kHdrFixedSize];
  if (read_table(view, table, fixed, kHdrFixedSize, 0) != kHdrFixedSize) {
    return os_failure(kErrBlockRead, nullptr);
  }
  *size = get_u16(fixed + kHdrHeaderSize);
  if (*size < kHdrFixedSize) return content_failure(kErrJournalRefused, nullptr);
  return check_original_length(view, header_extent(fixed));
}

// Whether the journal of `view` with header `header` fits the open table `table`: the
// table's inode, a header as the save found it, and an original length that header
// allows (check_original_length). kErrNone, kErrJournalRefused, or the errors of reading.
int16_t check_fit(const JournalView* view, const uint8_t* header, int table) {
  FileFacts facts{};
  if (file_io().facts(table, &facts) != 0) return os_failure(kErrFileOpen, nullptr);
  if (get_u64(header + kJnlInode) != facts.inode)
    return content_failure(kErrJournalRefused, nullptr);
  if (!all_zero(header, kJnlZero, kJnlZeroBytes)) {
    return content_failure(kErrJournalRefused, nullptr);
  }
  int size = 0;
  if (const int16_t error = check_restored_header(view, table, &size); error != kErrNone) {
    return error;
  }
  uint32_t crc = 0;
  if (const int16_t error = header_checksum(view, table, view->salt, size, &crc, nullptr);
      error != kErrNone) {
    return error;
  }
  if (crc != get_u32(header + kJnlTableHeaderChecksum)) {
    return content_failure(kErrJournalRefused, nullptr);
  }
  return kErrNone;
}

// Copies `count` bytes from `from` at `from_offset` to `to` at `to_offset`.
int16_t copy_bytes(int from, int64_t from_offset, int to, int64_t to_offset, int64_t count) {
  const FileIo& io = file_io();
  uint8_t chunk[kCopyBytes];
  for (int64_t done = 0; done < count;) {
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(count - done, kCopyBytes));
    if (io.read_at(from, chunk, n, from_offset + done) != n) {
      return os_failure(kErrBlockRead, nullptr);
    }
    if (io.write_at(to, chunk, n, to_offset + done) != n)
      return os_failure(kErrBlockWrite, nullptr);
    done += n;
  }
  return kErrNone;
}

// Puts every record of `view` back into `table`, the last first. A failed read names the
// journal, a failed write the table.
int16_t put_back(const JournalView* view, int table, const TableFiles& files) {
  const FileIo& io = file_io();
  for (uint32_t position = view->last_record; position != 0;) {
    uint8_t head[kRecHeadBytes];
    if (io.read_at(view->file, head, kRecHeadBytes, position) != kRecHeadBytes) {
      return os_failure(kErrBlockRead, files.journal);
    }
    const int16_t error = copy_bytes(view->file, int64_t{position} + kRecHeadBytes, table,
                                     get_u32(head + kRecOffset), get_u32(head + kRecLength));
    if (error != kErrNone) {
      return failure_about(error, error == kErrBlockRead ? files.journal : files.file);
    }
    position = get_u32(head + kRecPrevious);
  }
  return kErrNone;
}

// Appends the record of the table's bytes from `extent` to `original_length` and syncs
// the journal. kErrNone, kErrBlockRead (the note names no file) or kErrBlockWrite (the
// note names the journal).
int16_t keep_beyond_extent(JournalWriter* writer, const char* journal, int table_file,
                           int64_t extent, int64_t original_length) {
  const int16_t error = journal_copy(writer, table_file, extent, original_length - extent);
  if (error != kErrNone) return error == kErrBlockWrite ? failure_about(error, journal) : error;
  if (file_io().sync(writer->file) != 0) return os_failure(kErrBlockWrite, journal);
  return kErrNone;
}

}  // namespace

uint32_t journal_checksum(uint32_t salt, const uint8_t* bytes, size_t count) {
  return crc_update(salt, bytes, count);
}

JournalWriter idle_journal() { return JournalWriter{kNoJournal, 0, 0, 0, 0}; }

int16_t journal_start(JournalWriter* writer, const char* journal, int table_file,
                      int64_t original_length, int header_size) {
  const FileIo& io = file_io();
  FileFacts table{};
  if (io.facts(table_file, &table) != 0) return os_failure(kErrFileOpen, nullptr);
  const uint32_t salt = new_salt();
  uint32_t table_header_crc = 0;
  int64_t extent = 0;
  if (const int16_t error =
          header_checksum(nullptr, table_file, salt, header_size, &table_header_crc, &extent);
      error != kErrNone) {
    return error;
  }
  const int file = io.create_new(journal, &table);
  if (file < 0) return os_failure(kErrFileOpen, journal);
  writer->file = static_cast<int16_t>(file);
  writer->salt = salt;
  writer->original_length = original_length;
  writer->last_record = 0;
  writer->end = kJnlHeaderBytes;
  uint8_t header[kJnlHeaderBytes];
  fill_header(header, static_cast<uint32_t>(original_length), salt, table.inode, table_header_crc);
  // The bytes beyond the header's extent (another writer's) are the first record, on the
  // disk before the header that makes the journal count: a journal whose header checks
  // restores them all, so its original length is one rolling back may cut the table to.
  int16_t error = kErrNone;
  if (original_length > extent) {
    error = keep_beyond_extent(writer, journal, table_file, extent, original_length);
  }
  if (error == kErrNone && io.write_at(file, header, kJnlHeaderBytes, 0) != kJnlHeaderBytes) {
    error = os_failure(kErrBlockWrite, journal);
  }
  if (error != kErrNone) {
    journal_close(writer);
    io.remove(journal);  // its header never synced: nothing relies on it
  }
  return error;
}

int16_t journal_copy(JournalWriter* writer, int table_file, int64_t offset, int64_t length) {
  const FileIo& io = file_io();
  uint8_t head[kRecHeadBytes];
  put_u32(head + kRecOffset, static_cast<uint32_t>(offset));
  put_u32(head + kRecLength, static_cast<uint32_t>(length));
  put_u32(head + kRecPrevious, writer->last_record);
  uint32_t crc = crc_update(writer->salt, head, kRecChecksum);
  uint8_t chunk[kCopyBytes];
  const int64_t data = int64_t{writer->end} + kRecHeadBytes;
  for (int64_t done = 0; done < length;) {
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(length - done, kCopyBytes));
    if (const int32_t got = io.read_at(table_file, chunk, n, offset + done); got != n) {
      return got < 0 ? os_failure(kErrBlockRead, nullptr) : content_failure(kErrBlockRead, nullptr);
    }
    if (io.write_at(writer->file, chunk, n, data + done) != n) {
      return os_failure(kErrBlockWrite, nullptr);
    }
    crc = crc_update(crc, chunk, static_cast<size_t>(n));
    done += n;
  }
  put_u32(head + kRecChecksum, crc);
  if (io.write_at(writer->file, head, kRecHeadBytes, writer->end) != kRecHeadBytes) {
    return os_failure(kErrBlockWrite, nullptr);
  }
  writer->last_record = writer->end;
  writer->end += static_cast<uint32_t>(kRecHeadBytes + length);
  return kErrNone;
}

int16_t journal_sync(JournalWriter* writer, const char* journal, bool created) {
  const FileIo& io = file_io();
  if (io.sync(writer->file) != 0) return os_failure(kErrBlockWrite, journal);
  if (created && io.sync_directory(journal) != 0) return os_failure(kErrBlockWrite, journal);
  return kErrNone;
}

int16_t journal_commit(JournalWriter* writer, const char* journal) {
  const FileIo& io = file_io();
  journal_close(writer);
  if (io.remove(journal) != 0) return os_failure(kErrUnlink, journal);
  if (io.sync_directory(journal) != 0) return os_failure(kErrBlockWrite, journal);
  return kErrNone;
}

void journal_close(JournalWriter* writer) {
  if (writer->file == kNoJournal) return;
  file_io().close(writer->file);
  writer->file = kNoJournal;
}

namespace {

// read_journal for a journal of version 1 with the `got` bytes of `header` read: it is
// tied to no table, so it fits where the table header it puts back allows its original
// length (journal_format.h).
int16_t read_version_1(int file, int table, const uint8_t* header, int32_t got,
                       JournalView* view, bool* incomplete) {
  if (got < kJnlV1HeaderBytes || !v1_header_checks(header)) {
    *incomplete = true;
    return kErrNone;
  }
  if (!all_zero(header, kJnlV1Zero, kJnlV1ZeroBytes)) {
    return content_failure(kErrJournalRefused, nullptr);
  }
  view->file = file;
  view->original_length = get_u32(header + kJnlOriginalLength);
  view->salt = get_u32(header + kJnlSalt);
  if (const int16_t error = find_last_record(view, kJnlV1HeaderBytes); error != kErrNone) {
    return error;
  }
  int size = 0;
  return check_restored_header(view, table, &size);
}

// open_journal once the journal is open as `file`; the notes name no file.
int16_t read_journal(int file, int table, JournalView* view, bool* incomplete) {
  const FileIo& io = file_io();
  FileFacts facts{};
  if (io.facts(file, &facts) != 0) return os_failure(kErrFileOpen, nullptr);
  if (!facts.regular) return content_failure(kErrJournalRefused, nullptr);
  uint8_t header[kJnlHeaderBytes];
  const int32_t got = io.read_at(file, header, kJnlHeaderBytes, 0);
  if (got < 0) return os_failure(kErrBlockRead, nullptr);
  const int version = version_of(header, got);
  if (version == kJournalVersion1) {
    return read_version_1(file, table, header, got, view, incomplete);
  }
  if (version != kNotAJournal && version != kJournalMagic[kJournalMagicNameBytes]) {
    return content_failure(kErrJournalRefused, nullptr);
  }
  if (got != kJnlHeaderBytes || !header_checks(header)) {
    *incomplete = true;
    return kErrNone;
  }
  view->file = file;
  view->original_length = get_u32(header + kJnlOriginalLength);
  view->salt = get_u32(header + kJnlSalt);
  if (const int16_t error = find_last_record(view, kJnlHeaderBytes); error != kErrNone) {
    return error;
  }
  return check_fit(view, header, table);
}

}  // namespace

int16_t open_journal(const char* journal, int table, JournalView* view, bool* incomplete) {
  const FileIo& io = file_io();
  *incomplete = false;
  view->file = kNoJournal;
  const int file = io.open_reading(journal);
  if (file == kFileMissing) return kErrNone;
  if (file < 0) {
    // A symbolic link at the journal's name is refused, never followed.
    return os_failure(errno == ELOOP ? kErrJournalRefused : kErrFileOpen, journal);
  }
  const int16_t error = read_journal(file, table, view, incomplete);
  if (error != kErrNone || view->file == kNoJournal) {
    view->file = kNoJournal;
    io.close(file);
  }
  return failure_about(error, journal);
}

void close_journal(JournalView* view) {
  if (view->file == kNoJournal) return;
  file_io().close(view->file);
  view->file = kNoJournal;
}

int32_t read_rolled_back(const JournalView* view, int table_file, void* buffer, int32_t count,
                         int64_t offset) {
  const FileIo& io = file_io();
  const int64_t left = std::max<int64_t>(0, int64_t{view->original_length} - offset);
  const auto wanted = static_cast<int32_t>(std::min<int64_t>(count, left));
  auto* bytes = static_cast<uint8_t*>(buffer);
  const int32_t got = io.read_at(table_file, bytes, wanted, offset);
  if (got < 0) return -1;
  // Rolling back cuts the file to its original length, or lengthens it with zeros.
  std::memset(bytes + got, 0, static_cast<size_t>(wanted - got));
  for (uint32_t position = view->last_record; position != 0;) {
    uint8_t head[kRecHeadBytes];
    if (io.read_at(view->file, head, kRecHeadBytes, position) != kRecHeadBytes) return -1;
    const int64_t start = get_u32(head + kRecOffset);
    const int64_t end = start + get_u32(head + kRecLength);
    const int64_t from = std::max(start, offset);
    const int64_t to = std::min(end, offset + wanted);
    if (from < to) {
      const auto n = static_cast<int32_t>(to - from);
      const int64_t at = int64_t{position} + kRecHeadBytes + (from - start);
      if (io.read_at(view->file, bytes + (from - offset), n, at) != n) return -1;
    }
    position = get_u32(head + kRecPrevious);
  }
  return wanted;
}

namespace {

// A file marked read-only, or not a regular file, is not written, not even to put it back.
int16_t check_writable(int table, const char* path) {
  FileFacts facts{};
  if (file_io().facts(table, &facts) != 0) return os_failure(kErrFileOpen, path);
  if (!facts.regular || !facts.writable) return content_failure(kErrFileOpen, path);
  return kErrNone;
}

// Removes the journal (put back, or never completed) and syncs its directory.
int16_t remove_journal(const char* journal) {
  const FileIo& io = file_io();
  if (io.remove(journal) != 0) return os_failure(kErrUnlink, journal);
  if (io.sync_directory(journal) != 0) return os_failure(kErrBlockWrite, journal);
  return kErrNone;
}

// Puts the records of `view` back into `table`, cuts it to its original length and syncs
// it. Readers see the table through the journal until it is gone: none may read while
// the file changes under them, so the reader lock is held until the journal is removed.
// The view is closed.
int16_t roll_back(const TableFiles& files, int table, JournalView* view) {
  const FileIo& io = file_io();
  int16_t error = check_writable(table, files.file);
  if (error == kErrNone)
    error = take_lock(table, kReaderLockByte, LockKind::kExclusive, files.file);
  const bool locked = error == kErrNone;
  if (error == kErrNone) error = put_back(view, table, files);
  if (error == kErrNone && io.truncate(table, rolled_back_length(view)) != 0) {
    error = os_failure(kErrBlockWrite, files.file);
  }
  if (error == kErrNone && io.sync(table) != 0) error = os_failure(kErrBlockWrite, files.file);
  close_journal(view);
  if (error == kErrNone) error = remove_journal(files.journal);
  if (locked) io.lock(table, kReaderLockByte, LockKind::kUnlock);
  return error;
}

}  // namespace

int16_t recover_table(const TableFiles& files, int table) {
  JournalView view{};
  bool incomplete = false;
  if (const int16_t error = open_journal(files.journal, table, &view, &incomplete);
      error != kErrNone) {
    return error;
  }
  if (view.file != kNoJournal) return roll_back(files, table, &view);
  // A journal whose header was never completed: the table was not touched.
  if (incomplete) return remove_journal(files.journal);
  return kErrNone;
}
