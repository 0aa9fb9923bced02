// Sequences of table operations against a model of the table, on the in-memory file
// system: appends, field writes, moves with any origin and offset, reads compared with
// the model, closes and reopens, empties, injected failures of any file call, and
// machines that stop at a chosen call (the process killed, or the power lost with
// unsynced writes dropped, torn, or landed out of order). After every reopen the table
// must read, from the first record forwards and from the last backwards, exactly as the
// model's last save, or as the save that was in progress when something failed.
//
// Input: one byte choosing the table's shape, then operations, each an opcode byte and
// its argument bytes (zeros once the input ends).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/memory_files.h"
#include "table/table.h"

namespace {

namespace mf = memory_files;

constexpr char kTableName[] = "/mem/ops";
constexpr int16_t kShortBlank = -32768;
constexpr int kMaxOperations = 400;

// ---- Shapes: an S, an N or $, and an A field in some order and widths, and now and
// then one more A field (the fourth) that stays blank ----

constexpr int kMaxFields = 4;

struct Shape {
  int16_t field_count;
  const char* names[kMaxFields];
  const char* types[kMaxFields];
  int16_t short_field, number_field, text_field;
  int text_size;
};

// 40-byte records, 25 to a 1 KiB block; 246-byte records, 4 to a block; 265-byte
// records, 3 to a block; 515-byte records, one to a block.
const Shape kShapes[] = {
    {3, {"Count", "Price", "Name"}, {"S", "$", "A30"}, 1, 2, 3, 30},
    {3, {"Note", "Code", "Ratio"}, {"A236", "S", "N"}, 2, 3, 1, 236},
    {3, {"Ratio", "Text", "Count"}, {"N", "A255", "S"}, 3, 1, 2, 255},
    {4, {"Text", "Count", "Ratio", "Rest"}, {"A250", "S", "N", "A255"}, 2, 3, 1, 250},
};

// ---- The model ----

struct Record {
  bool short_blank = true;
  int16_t short_value = 0;
  bool number_blank = true;
  double number_value = 0;
  std::string text;  // "" is blank
  bool operator==(const Record& o) const {
    return short_blank == o.short_blank && (short_blank || short_value == o.short_value) &&
           number_blank == o.number_blank && (number_blank || number_value == o.number_value) &&
           text == o.text;
  }
};

using Table = std::vector<Record>;

[[noreturn]] void fault(const char* what, long a = 0, long b = 0) {
  std::fprintf(stderr, "table_ops_fuzzer: %s (%ld, %ld), tErrno %d\n", what, a, b, tErrno);
  std::abort();
}

void expect(bool ok, const char* what, long a = 0, long b = 0) {
  if (!ok) fault(what, a, b);
}

// ---- The input ----

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  int16_t word() { return static_cast<int16_t>(byte() | (byte() << 8)); }
  int32_t offset() {
    // Mostly small moves; now and then any 32-bit number.
    const uint8_t kind = byte();
    if (kind < 200) return static_cast<int8_t>(byte());
    if (kind < 250) return word();
    return static_cast<int32_t>(static_cast<uint32_t>(word()) << 16 |
                                static_cast<uint16_t>(word()));
  }
  // 0 to n.
  int upto(int n) { return n <= 0 ? 0 : byte() % (n + 1); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

std::string text_from(Input& in, int size) {
  const int length = in.upto(size + 2);  // a text too long for the field now and then
  std::string text;
  for (int i = 0; i < length; ++i) {
    const uint8_t b = in.byte();
    text += b % 8 == 0 ? ' ' : static_cast<char>('a' + b % 26);
  }
  return text;
}

// Mostly the three origins; now and then one of none of them (-8 to 7).
int16_t origin_from(uint8_t b) {
  constexpr uint8_t kOtherOrigins = 240;
  return static_cast<int16_t>(b < kOtherOrigins ? b % 3 : b - kOtherOrigins - 8);
}

std::string stored_text(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// ---- Reading the table ----

Record read_record(TableHandle* t, const Shape& shape) {
  Record r;
  int16_t s = 0;
  const int16_t got_short = tGetShort(t, shape.short_field, &s);
  expect(got_short != 0, "tGetShort refused a current record");
  r.short_blank = got_short == -1;
  r.short_value = got_short == 1 ? s : 0;
  double n = 0;
  const int16_t got_number = tGetNum(t, shape.number_field, &n);
  expect(got_number != 0, "tGetNum refused a current record");
  r.number_blank = got_number == -1;
  r.number_value = got_number == 1 ? n : 0;
  char text[256];
  expect(tGetField(t, shape.text_field, text) == 1, "tGetField refused a current record");
  r.text = text;
  // A field nothing writes stays blank.
  for (int16_t f = 4; f <= shape.field_count; ++f) {
    expect(tGetField(t, f, text) == 1 && text[0] == '\0', "a field never written is not blank", f);
  }
  return r;
}

// The table as read from the first record forwards and from the last backwards; false
// when a move fails or the two disagree.
bool read_table(TableHandle* t, const Shape& shape, Table* table) {
  table->clear();
  const int32_t count = tRecCount(t);
  if (count < 0) return false;
  if (count == 0) return tRecNo(t) == 0;
  if (tSeek(t, 0, 0) != 1) return false;
  for (int32_t n = 1;; ++n) {
    table->push_back(read_record(t, shape));
    if (n == count) break;
    if (tNext(t) != n + 1) return false;
  }
  if (tNext(t) != -1 || tErrno != kErrAfterEnd) return false;
  if (tSeek(t, 0, 2) != count) return false;
  for (int32_t n = count;; --n) {
    if (!(read_record(t, shape) == (*table)[static_cast<size_t>(n - 1)])) return false;
    if (n == 1) break;
    if (tPrev(t) != n - 1) return false;
  }
  return tPrev(t) == -1 && tErrno == kErrBeforeBegin;
}

// ---- One run ----

class Run {
 public:
  Run(const Shape& shape, Input& in) : shape_(shape), in_(in) {}

  void start() {
    TableHandle* t = tCreate(kTableName, shape_.field_count, shape_.names, shape_.types, 0);
    expect(t != nullptr, "tCreate failed");
    expect(tClose(t) == 0, "tClose of a new table failed");
    open();
  }

  void step() {
    const uint8_t op = in_.byte();
    if (tracing_) {
      std::fprintf(stderr, "op %d: %d records, current %d, saved %zu (+%zu)\n", op % 16, count(),
                   current_, saved_.size(), saved_or_.size());
    }
    switch (op % 16) {
      case 0:
      case 1:
        append();
        break;
      case 2:
        put_short();
        break;
      case 3:
        put_number();
        break;
      case 4:
        put_text();
        break;
      case 5:
        seek(in_.offset(), origin_from(in_.byte()));
        break;
      case 6:
        seek(1, 1);
        break;
      case 7:
        seek(-1, 1);
        break;
      case 8:
        compare_current();
        break;
      case 9:
        close_and_reopen();
        break;
      case 10:
        empty();
        break;
      case 11:
        inject_failure();
        break;
      case 12:
        stop_machine();
        break;
      case 13:
        // Many appends at once: tables of many blocks.
        for (int n = in_.upto(60); n > 0 && !mf::stopped(); --n) append();
        break;
      default:
        put_short();
        break;
    }
    after_operation();
  }

  void finish() {
    if (t_ != nullptr) close_and_reopen();
    if (t_ != nullptr && tClose(t_) != 0) tClose(t_);
    t_ = nullptr;
  }

 private:
  int32_t count() const { return static_cast<int32_t>(working_.size()); }
  Record* current() {
    return current_ == 0 ? nullptr : &working_[static_cast<size_t>(current_ - 1)];
  }
  // Results are compared only while nothing failed and the machine runs.
  bool exact() const { return !mf::stopped() && mf::failed_call() == mf::kCallCount; }

  void append() {
    const int32_t got = tAppend(t_);
    if (exact()) {
      expect(got == count() + 1, "tAppend gave", got, count() + 1);
      working_.emplace_back();
      current_ = got;
      return;
    }
    if (tRecCount(t_) == count() + 1) working_.emplace_back();
    current_ = tRecNo(t_);
  }

  void put_short() {
    int16_t value = in_.word();
    if (in_.byte() % 16 == 0) value = kShortBlank;
    const int16_t done = tPutShort(t_, shape_.short_field, value);
    expect(done == (current_ != 0 ? 1 : 0), "tPutShort gave", done);
    if (Record* r = current()) {
      r->short_blank = value == kShortBlank;
      r->short_value = value;
    }
  }

  void put_number() {
    const double value = in_.word() / 8.0 * std::pow(10.0, in_.byte() % 7 - 3);
    const int16_t done = tPutNum(t_, shape_.number_field, value);
    expect(done == (current_ != 0 ? 1 : 0), "tPutNum gave", done);
    if (Record* r = current()) {
      r->number_blank = false;
      r->number_value = value;
    }
  }

  void put_text() {
    const std::string text = text_from(in_, shape_.text_size);
    const bool fits = static_cast<int>(text.size()) <= shape_.text_size;
    const int16_t done = tPutField(t_, shape_.text_field, text.c_str());
    expect(done == (current_ != 0 && fits ? 1 : 0), "tPutField gave", done);
    if (Record* r = current(); r != nullptr && fits) r->text = stored_text(text);
  }

  // The record tSeek must reach, or the error it must give.
  int32_t expected_seek(int32_t offset, int16_t origin, int16_t* error) const {
    const int64_t n = count(), wide = offset;
    *error = kErrNone;
    if (n == 0 || (current_ == 0 && origin == 1)) {
      *error = kErrEmptyTable;
      return -1;
    }
    int64_t target = 0;
    switch (origin) {
      case 0:
        target = wide + 1;
        break;
      case 1:
        target = current_ + wide;
        break;
      case 2:
        target = n + wide;
        break;
      default:
        *error = kErrSeekOrigin;
        return -1;
    }
    if (target < 1) *error = kErrBeforeBegin;
    if (target > n) *error = kErrAfterEnd;
    return *error == kErrNone ? static_cast<int32_t>(target) : -1;
  }

  void seek(int32_t offset, int16_t origin) {
    int16_t error = 0;
    const int32_t expected = expected_seek(offset, origin, &error);
    const int32_t got = tSeek(t_, offset, origin);
    if (exact()) {
      expect(got == expected, "tSeek gave", got, expected);
      expect(tErrno == error, "tSeek's error", tErrno, error);
      if (got != -1) current_ = got;
      return;
    }
    current_ = tRecNo(t_);
  }

  void compare_current() {
    if (current_ == 0) {
      int16_t value = 0;
      expect(tGetShort(t_, shape_.short_field, &value) == 0, "a read without a current record");
      return;
    }
    expect(tRecNo(t_) == current_, "tRecNo gave", tRecNo(t_), current_);
    expect(read_record(t_, shape_) == *current(), "the current record differs", current_);
  }

  // After the handle's tClose: a stopped machine restarts with `saving` as one more state the
  // table may show (false); otherwise `saving` is the table's saved state from now on.
  bool closed_as_saved(const Table& saving) {
    t_ = nullptr;
    if (mf::stopped()) {
      saved_or_.push_back(saving);
      restart();
      return false;
    }
    note_save(saved_);
    saved_ = saving;
    saved_or_.clear();
    return true;
  }

  void close_and_reopen() {
    const Table saving = working_;
    int16_t closed = tClose(t_);
    if (tracing_) std::fprintf(stderr, "tClose: %d, failed call %d\n", closed, mf::failed_call());
    if (closed != 0) {
      expect(!exact(), "tClose failed", closed);
      // One failure at a time: the second try goes through, or (after 13) releases.
      saved_or_.push_back(saving);
      closed = tClose(t_);
      if (!mf::stopped()) expect(closed == 0, "tClose failed twice", closed);
    }
    if (!closed_as_saved(saving)) return;
    open();
  }

  void empty() {
    const Table saving = working_;
    if (tClose(t_) != 0) {
      saved_or_.push_back(saving);
      tClose(t_);
    }
    if (!closed_as_saved(saving)) return;
    mf::clear_failure();
    const int16_t done = tEmpty(kTableName);
    if (mf::stopped()) {
      saved_or_.push_back(Table{});
      restart();
      return;
    }
    if (exact()) {
      expect(done == 1, "tEmpty failed");
      saved_.clear();
    } else if (done == 1) {
      note_save(saved_);
      saved_.clear();
    } else {
      saved_or_.push_back(Table{});
    }
    open();
  }

  void inject_failure() {
    const auto call = static_cast<mf::Call>(in_.byte() % kFileOpCount);
    mf::fail(call, 1 + in_.upto(12), in_.byte() % 2 == 1);
  }

  void stop_machine() {
    const int at = 1 + in_.upto(40);
    mf::stop_at(at, in_.byte() % 2 == 1);
    loss_ = static_cast<mf::Loss>(in_.byte() % 3);
    if (loss_ == mf::Loss::kAnyOrder) fates_ = static_cast<uint32_t>(in_.word()) | 1;
  }

  // After each operation: a failure that happened is past; a stopped machine restarts
  // (the handle is gone with the process).
  void after_operation() {
    if (t_ != nullptr && exact()) {
      expect(tRecCount(t_) == count(), "tRecCount gave", tRecCount(t_), count());
      expect(tRecNo(t_) == current_, "tRecNo gave", tRecNo(t_), current_);
    }
    mf::clear_failure();
    if (mf::directory_synced()) ghosts_.clear();
    if (mf::stopped()) restart();
  }

  void restart() {
    t_ = nullptr;
    reboot();
    open();
  }

  // The machine starts again with what its disk kept.
  void reboot() {
    if (loss_ != mf::Loss::kNone) {
      for (Table& ghost : ghosts_) saved_or_.push_back(ghost);
    }
    ghosts_.clear();
    mf::restart(loss_, [this](int n) { return choose(n); });
    loss_ = mf::Loss::kNone;
  }

  // What becomes of the waiting changes at a power loss: in order from the input; in
  // any order from a small generator the input seeded, as there may be hundreds.
  int choose(int n) {
    if (loss_ != mf::Loss::kAnyOrder) return in_.upto(n);
    fates_ ^= fates_ << 13;
    fates_ ^= fates_ >> 17;
    fates_ ^= fates_ << 5;
    return static_cast<int>(fates_ % static_cast<uint32_t>(n + 1));
  }

  // A save that reported success although syncing the directory failed: its journal's
  // removal may not be on the disk, and a power loss may bring the save before back.
  void note_save(const Table& before) {
    if (mf::failed_call() == mf::kSyncDirectory) ghosts_.push_back(before);
  }

  // Opens the table and checks it against the saves it may be: the last one, or one that
  // was in progress when something failed. A failure while opening is tried again; a stop
  // while opening (in the middle of a rollback, say) restarts the machine and opens again.
  void open() {
    for (int tries = 0;; ++tries) {
      expect(tries < 8, "tOpen keeps failing");
      mf::clear_failure();
      const int64_t changes = mf::changing_calls();
      const int16_t exists = tExists(kTableName);
      if (mf::failed_call() == mf::kCallCount && !mf::stopped()) {
        expect(exists == 1, "tExists refused the table");
        expect(mf::changing_calls() == changes, "tExists changed a file");
      }
      if (mf::stopped()) {
        reboot();
        continue;
      }
      mf::clear_failure();
      t_ = tOpen(kTableName);
      if (mf::stopped()) {
        t_ = nullptr;
        reboot();
        continue;
      }
      if (t_ == nullptr) {
        expect(mf::failed_call() != mf::kCallCount, "tOpen refused the table");
        mf::disarm();
        continue;
      }
      break;
    }
    mf::disarm();
    mf::clear_failure();
    Table found;
    expect(read_table(t_, shape_, &found), "the table reads differently forwards and backwards");
    bool known = found == saved_;
    for (const Table& maybe : saved_or_) known = known || found == maybe;
    if (!known) {
      std::fprintf(stderr, "found %zu records, last save %zu, %zu in progress\n", found.size(),
                   saved_.size(), saved_or_.size());
      fault("the table is none of its saves");
    }
    saved_ = working_ = found;
    saved_or_.clear();
    current_ = count() > 0 ? 1 : 0;
    if (current_ != 0) expect(tSeek(t_, 0, 0) == 1, "tSeek to record 1 failed");
  }

  const Shape& shape_;
  Input& in_;
  TableHandle* t_ = nullptr;
  Table saved_;                  // the last save
  std::vector<Table> saved_or_;  // saves that were in progress when something failed
  Table working_;                // the table as the open handle holds it
  std::vector<Table> ghosts_;    // saves a power loss may bring back (see note_save)
  int32_t current_ = 0;
  mf::Loss loss_ = mf::Loss::kNone;  // what the next restart loses
  uint32_t fates_ = 1;
  // KRONDAL_OPS_TRACE in the environment prints each operation, to follow a finding.
  const bool tracing_ = std::getenv("KRONDAL_OPS_TRACE") != nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mf::reset();
  Input in(data, size);
  const uint8_t which = in.byte();
  const Shape& shape = kShapes[which % std::size(kShapes)];
  {
    Run run(shape, in);
    run.start();
    for (int n = 0; n < kMaxOperations && !in.done(); ++n) run.step();
    run.finish();
  }
  expect(mf::open_files() == 0, "a file was left open", mf::open_files());
  expect(mf::memory_held() == 0, "memory was left held", static_cast<long>(mf::memory_held()));
  return 0;
}
