#include "table/journal.h"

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

void fill_header(uint8_t* header, uint32_t original_length, uint32_t salt) {
  std::memset(header, 0, kJnlHeaderBytes);
  std::memcpy(header + kJnlMagic, kJournalMagic, kJournalMagicBytes);
  put_u32(header + kJnlOriginalLength, original_length);
  put_u32(header + kJnlSalt, salt);
  put_u32(header + kJnlHeaderChecksum, crc_update(salt, header, kJnlHeaderChecksum));
}

bool header_checks(const uint8_t* header) {
  if (std::memcmp(header + kJnlMagic, kJournalMagic, kJournalMagicBytes) != 0) return false;
  const uint32_t salt = get_u32(header + kJnlSalt);
  return get_u32(header + kJnlHeaderChecksum) == crc_update(salt, header, kJnlHeaderChecksum);
}

// Checks the record at `position`, after the record at `previous`: its head, its bounds
// and its checksum. Sets *length. A record that cannot be read whole does not check.
bool record_checks(const JournalView* view, uint32_t position, uint32_t previous,
                   uint32_t* length) {
  const FileIo& io = file_io();
  uint8_t head[kRecHeadBytes];
  if (io.read_at(view->file, head, kRecHeadBytes, position) != kRecHeadBytes) return false;
  const uint32_t offset = get_u32(head + kRecOffset);
  const uint32_t count = get_u32(head + kRecLength);
  if (get_u32(head + kRecPrevious) != previous || count == 0) return false;
  if (offset > view->original_length || count > view->original_length - offset) return false;
  uint32_t crc = crc_update(view->salt, head, kRecChecksum);
  uint8_t chunk[kCopyBytes];
  for (uint32_t done = 0; done < count;) {
    const int32_t n = static_cast<int32_t>(std::min<uint32_t>(count - done, kCopyBytes));
    if (io.read_at(view->file, chunk, n, int64_t{position} + kRecHeadBytes + done) != n) {
      return false;
    }
    crc = crc_update(crc, chunk, static_cast<size_t>(n));
    done += static_cast<uint32_t>(n);
  }
  if (crc != get_u32(head + kRecChecksum)) return false;
  *length = count;
  return true;
}

// Finds the last record that checks; every record before it checks as well.
uint32_t last_whole_record(const JournalView* view) {
  uint32_t position = kJnlHeaderBytes;
  uint32_t last = 0;
  uint32_t length = 0;
  while (record_checks(view, position, last, &length)) {
    last = position;
    position += kRecHeadBytes + length;
  }
  return last;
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

// Puts every record of `view` back into `table`, the last first.
int16_t put_back(const JournalView* view, int table) {
  const FileIo& io = file_io();
  for (uint32_t position = view->last_record; position != 0;) {
    uint8_t head[kRecHeadBytes];
    if (io.read_at(view->file, head, kRecHeadBytes, position) != kRecHeadBytes) {
      return os_failure(kErrBlockRead, nullptr);
    }
    if (const int16_t error = copy_bytes(view->file, int64_t{position} + kRecHeadBytes, table,
                                         get_u32(head + kRecOffset), get_u32(head + kRecLength));
        error != kErrNone) {
      return error;
    }
    position = get_u32(head + kRecPrevious);
  }
  return kErrNone;
}

}  // namespace

bool journal_name(const char* table_file, char* journal, size_t size) {
  const size_t length = std::strlen(table_file);
  if (length + sizeof(kJournalSuffix) > size) return false;
  std::memcpy(journal, table_file, length);
  std::memcpy(journal + length, kJournalSuffix, sizeof(kJournalSuffix));
  return true;
}

JournalWriter idle_journal() { return JournalWriter{kNoJournal, 0, 0, 0, 0}; }

int16_t journal_start(JournalWriter* writer, const char* journal, int64_t original_length) {
  const FileIo& io = file_io();
  const int file = io.create(journal);
  if (file < 0) return os_failure(kErrFileOpen, journal);
  writer->file = static_cast<int16_t>(file);
  writer->salt = new_salt();
  writer->original_length = original_length;
  writer->last_record = 0;
  writer->end = kJnlHeaderBytes;
  uint8_t header[kJnlHeaderBytes];
  fill_header(header, static_cast<uint32_t>(original_length), writer->salt);
  if (io.write_at(file, header, kJnlHeaderBytes, 0) != kJnlHeaderBytes) {
    os_failure(kErrBlockWrite, journal);
    journal_close(writer);
    return kErrBlockWrite;
  }
  return kErrNone;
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
  io.sync_directory(journal);  // where it fails, the removal is as safe as the system makes it
  return kErrNone;
}

void journal_close(JournalWriter* writer) {
  if (writer->file == kNoJournal) return;
  file_io().close(writer->file);
  writer->file = kNoJournal;
}

int16_t open_journal(const char* journal, JournalView* view, bool* incomplete) {
  const FileIo& io = file_io();
  *incomplete = false;
  view->file = kNoJournal;
  const int file = io.open_reading(journal);
  if (file == kFileMissing) return kErrNone;
  if (file < 0) return os_failure(kErrFileOpen, journal);
  uint8_t header[kJnlHeaderBytes];
  const int32_t got = io.read_at(file, header, kJnlHeaderBytes, 0);
  if (got < 0) {
    os_failure(kErrBlockRead, journal);
    io.close(file);
    return kErrBlockRead;
  }
  if (got != kJnlHeaderBytes || !header_checks(header)) {
    io.close(file);
    *incomplete = true;
    return kErrNone;
  }
  view->file = file;
  view->original_length = get_u32(header + kJnlOriginalLength);
  view->salt = get_u32(header + kJnlSalt);
  view->last_record = last_whole_record(view);
  return kErrNone;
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

int16_t recover_table(const char* table_file) {
  char journal[kMaxFileNameBytes + sizeof(kJournalSuffix)];
  if (!journal_name(table_file, journal, sizeof journal)) return kErrNone;
  const FileIo& io = file_io();
  JournalView view{};
  bool incomplete = false;
  if (const int16_t error = open_journal(journal, &view, &incomplete); error != kErrNone) {
    return error;
  }
  if (view.file == kNoJournal && !incomplete) return kErrNone;
  if (view.file != kNoJournal) {
    const int table = io.open_existing(table_file);
    if (table < 0) {
      const int probe = io.open_reading(table_file);
      if (probe >= 0) io.close(probe);
      close_journal(&view);
      // A table that is gone has nothing to roll back into; its journal goes with it.
      if (probe != kFileMissing) return os_failure(kErrFileOpen, table_file);
    } else {
      // A file marked read-only, or not a regular file, is not written, not even to put
      // it back.
      FileFacts facts{};
      int16_t error = kErrNone;
      if (io.facts(table, &facts) != 0) {
        error = os_failure(kErrFileOpen, table_file);
      } else if (!facts.regular || !facts.writable) {
        error = content_failure(kErrFileOpen, table_file);
      }
      if (error == kErrNone) {
        error = put_back(&view, table);
        failure_about(error, error == kErrBlockRead ? journal : table_file);
      }
      if (error == kErrNone && io.truncate(table, rolled_back_length(&view)) != 0) {
        error = os_failure(kErrBlockWrite, table_file);
      }
      if (error == kErrNone && io.sync(table) != 0) error = os_failure(kErrBlockWrite, table_file);
      io.close(table);
      close_journal(&view);
      if (error != kErrNone) return error;
    }
  }
  if (io.remove(journal) != 0) return os_failure(kErrUnlink, journal);
  io.sync_directory(journal);
  return kErrNone;
}
