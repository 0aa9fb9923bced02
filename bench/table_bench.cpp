// The engine beside SQLite and beside the raw file limits, on the same work.
//
// Every row is one kind of work on one table shape, done by each side in turn; all rows
// run once per repetition (round), interleaved, so that a shared machine's load falls on
// every side alike. Each ratio is the median over the rounds of (the other side's time /
// the engine's time): above 1 the engine is faster; a target is judged by the spread of
// the rounds (bench/figures.h). SQLite runs with its connection kept open and, beside it,
// reopened for each round, as a program that runs once per change always meets it. Then
// one counted run of each work gives the engine's system calls and heap, and the durable
// save (open, one field changed, close) is set beside SQLite's with its rollback journal
// and full syncs, on the directory given.
//
// The work is a table of workloads (kWorkloads), each adding its rows, judging what its
// rows alone do not, and counting one run of itself.
//
//   table_bench [--reps N] [--dir DIR]
//
// DIR (default /dev/shm when it is writable, else /tmp) holds the files; on a memory file
// system the comparison is of the work itself, not of one disk's syncs.
#include <sqlite3.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/counting_io.h"
#include "bench/engine_work.h"
#include "bench/figures.h"
#include "bench/limit_work.h"
#include "bench/shapes.h"
#include "bench/sqlite_counting_vfs.h"
#include "bench/sqlite_work.h"
#include "table/file_format.h"
#include "table/handle.h"
#include "table/table.h"
#include "table/table_name.h"

namespace {

constexpr int kDefaultRepetitions = 11;
constexpr int32_t kAppendRecords = 100000;
constexpr int32_t kSettingsRecords = 10000;
constexpr int32_t kSeekSizes[] = {10000, 100000, 1000000};
// Random lookups per repetition at each size: fewer where each costs more.
constexpr int kLookups[] = {2000, 500, 100};
// What tSeek + one field took at each size (µs) before walks started near their target
// and read only the headers of the blocks they step over; the target is half of it.
constexpr double kSeekBeforeMicros[] = {124, 1461, 12863};
// Walks of the block step measure: from block 1 to a near and to a far block.
constexpr int kNearBlock = 3, kFarBlock = 1003, kWalkPairs = 20;
constexpr uint32_t kLookupSeed = 20261221;
constexpr double kMaxStepCostOverRead = 1.5;
// Saves per round of the durable save, and the two names it writes in turn.
constexpr int kSaves = 20;
constexpr const char* kSaveTexts[] = {"Another Name", "Ann Example"};

std::vector<uint8_t> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- The files ----

struct Files {
  std::string dir;
  std::string table(const std::string& base) const { return dir + "/" + base; }
  std::string db(const std::string& base) const { return table(base) + kTableFileSuffix; }
  std::string sqlite(const std::string& base) const { return dir + "/" + base + ".sqlite"; }
};

std::string default_dir() { return access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp"; }

const char* file_system_kind(const std::string& dir) {
  struct statfs info {};
  if (statfs(dir.c_str(), &info) != 0) return "unknown";
  constexpr long kTmpfsMagic = 0x01021994;
  return info.f_type == kTmpfsMagic ? "memory (tmpfs)" : "disk";
}

// ---- Counts ----

std::string call_list(const IoCounts& counts) {
  std::string list;
  for (int op = 0; op < IoCounts::kOpCount; ++op) {
    if (counts.calls[op] == 0) continue;
    if (!list.empty()) list += ", ";
    list += std::to_string(counts.calls[op]) + " " + kFileOpNames[op];
  }
  return list;
}

// What one table may hold on the heap: its header, one block and the handle.
int64_t allowed_heap(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  uint8_t head[kHdrFixedSize];
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) die("cannot read a table's header");
  return get_u16(head + kHdrHeaderSize) + head[kHdrBlockUnits] * kBlockUnitBytes +
         static_cast<int64_t>(sizeof(TableHandle));
}

// Prints the counts of one work; false when the heap grew past one table's share.
bool report_counts(const std::string& what, const IoCounts& counts, const char* unit, int64_t units,
                   const std::string& path) {
  const int64_t allowed = allowed_heap(path);
  const bool ok = counts.heap_peak <= allowed;
  std::printf(
      "%s: %s system calls per %s (%s); heap at most %lld bytes in %lld blocks, "
      "header + block + handle = %lld  %s\n",
      what.c_str(),
      number_text(static_cast<double>(counts.system_calls()) / static_cast<double>(units)).c_str(),
      unit, call_list(counts).c_str(), static_cast<long long>(counts.heap_peak),
      static_cast<long long>(counts.allocations), static_cast<long long>(allowed),
      ok ? "ok" : "above");
  return ok;
}

// ---- The state the workloads share ----

struct Sums {
  double engine = 0, sqlite = 0, sqlite_reopened = 0, limit = 0;
  bool agree() const { return engine == sqlite && engine == sqlite_reopened && engine == limit; }
};

// A table every side reads, open on each side for the whole run.
struct Reader {
  const Shape* shape = nullptr;
  std::string base;
  int32_t records = 0;
  TableHandle* table = nullptr;
  SqliteTable sqlite;
  LimitFile limit;
  Sums sums;
  std::vector<int32_t> numbers;  // a seek's record numbers
  double before_micros = 0;      // a seek's time before its walks were shortened
  size_t row = 0;                // its row in Bench::rows
};

struct Bench {
  Files files;
  const Shape& narrow = narrow_shape();
  const Shape& wide = hundred_byte_shape();
  const Shape& settings = settings_shape();
  std::vector<Row> rows;
  std::vector<std::unique_ptr<Reader>> scans, seeks;
  // The step measure's walks and the block headers the limit reads for them.
  std::vector<int32_t> near_walks, far_walks, header_blocks;
  double stepped = 0;
  size_t settings_append_row = 0;
  std::string save_table, save_db;
};

// Opens `reader` on every side; the run ends when one cannot.
void open_reader(Bench& b, Reader& reader) {
  // Read-only: a table has one writer at a time, and the counted runs open it beside.
  reader.table = tOpenRead(b.files.table(reader.base).c_str());
  if (reader.table == nullptr || !reader.sqlite.open(*reader.shape, b.files.sqlite(reader.base)) ||
      !reader.limit.open(*reader.shape, b.files.db(reader.base))) {
    die("cannot open a table to read");
  }
}

// SQLite opened anew for one round of `work`, as a program that runs once meets it.
std::function<double()> sqlite_reopened(const Bench& b, Reader* r, double units,
                                        bool (*work)(SqliteTable&, Reader*)) {
  const std::string path = b.files.sqlite(r->base);
  return [r, path, units, work] {
    return timed(
        [&] {
          SqliteTable fresh;
          return fresh.open(*r->shape, path) && work(fresh, r);
        },
        units);
  };
}

// ---- Workloads ----

void append_row(Bench& b, const Shape& shape, const std::string& base, int32_t records,
                Target vs_sqlite, Target vs_limit) {
  const Files& files = b.files;
  if (!engine_append(shape, files.table(base), records)) die("cannot make the append tables");
  // The bytes the limit writes: the engine's own file of the shape.
  auto engine_file = std::make_shared<std::vector<uint8_t>>(file_bytes(files.db(base)));
  const double units = records;
  Row row{"append", shape.name, std::to_string(records / 1000) + "k records", "ns/record", 1, {}};
  row.add("engine", [&files, &shape, base, records, units] {
    return timed([&] { return engine_append(shape, files.table(base), records); }, units);
  });
  row.add(
      "sqlite",
      [&files, &shape, base, records, units] {
        return timed(
            [&] { return sqlite_append(shape, files.sqlite(base), records, Durability::kNone); },
            units);
      },
      vs_sqlite);
  row.add("sqlite-durable", [&files, &shape, base, records, units] {
    return timed(
        [&] {
          return sqlite_append(shape, files.sqlite(base + "d"), records, Durability::kDefault);
        },
        units);
  });
  row.add(
      "limit",
      [&files, base, units, engine_file] {
        return timed([&] { return limit_write(files.db(base + "l"), *engine_file); }, units);
      },
      vs_limit);
  b.rows.push_back(std::move(row));
}

void add_appends(Bench& b) {
  append_row(b, b.narrow, "appn", kAppendRecords, {5}, {0.4});
  append_row(b, b.wide, "appw", kAppendRecords, {3}, {0.4});
  b.settings_append_row = b.rows.size();
  append_row(b, b.settings, "apps", kSettingsRecords, {}, {0.8});
}

// The settings layout's A200 fields make its file many times SQLite's: even the limits
// are slower there.
void print_limit_itself(const Row& row, const char* work, const char* what) {
  std::printf("ratio %s-limit settings vs sqlite = %.2f  (the %s limit itself)\n", work,
              median(row.sides[1].times) / median(row.sides.back().times), what);
}

void judge_appends(Bench& b, Tally*) {
  print_limit_itself(b.rows[b.settings_append_row], "append", "write");
}

void count_appends(Bench& b, Tally* tally) {
  struct Counted {
    const Shape* shape;
    const char* base;
    int32_t records;
  };
  for (const Counted& c :
       {Counted{&b.narrow, "cntn", kAppendRecords}, Counted{&b.wide, "cntw", kAppendRecords},
        Counted{&b.settings, "cnts", kSettingsRecords}}) {
    CountingIo io;
    if (!engine_append(*c.shape, b.files.table(c.base), c.records)) {
      die("the counted append failed");
    }
    tally->add(report_counts("append " + c.shape->name, io.counts(), "record", c.records,
                             b.files.db(c.base)));
  }
}

std::string seek_base(size_t i) { return "seek" + std::to_string(kSeekSizes[i] / 1000); }

// The narrow tables of each seek size (the scan and the step read them too), and the
// settings table of the scan, by the engine and by SQLite.
void make_read_tables(Bench& b) {
  std::fprintf(stderr, "making the tables...\n");
  for (size_t i = 0; i < std::size(kSeekSizes); ++i) {
    const std::string base = seek_base(i);
    if (!engine_append(b.narrow, b.files.table(base), kSeekSizes[i]) ||
        !sqlite_append(b.narrow, b.files.sqlite(base), kSeekSizes[i], Durability::kNone)) {
      die("cannot make the seek tables");
    }
  }
  if (!engine_append(b.settings, b.files.table("scanset"), kSettingsRecords) ||
      !sqlite_append(b.settings, b.files.sqlite("scanset"), kSettingsRecords, Durability::kNone)) {
    die("cannot make the settings table");
  }
}

bool sqlite_scan(SqliteTable& t, Reader* r) { return t.scan(&r->sums.sqlite_reopened); }

void add_scans(Bench& b) {
  make_read_tables(b);
  struct Scanned {
    const Shape* shape;
    std::string base;
    int32_t records;
    Target vs_sqlite;
  };
  for (const Scanned& s : {Scanned{&b.narrow, seek_base(1), kSeekSizes[1], {4}},
                           Scanned{&b.settings, "scanset", kSettingsRecords, {0.9}}}) {
    auto reader = std::make_unique<Reader>();
    Reader* r = reader.get();
    r->shape = s.shape;
    r->base = s.base;
    r->records = s.records;
    open_reader(b, *r);
    const double units = r->records;
    Row row{"scan", r->shape->name, std::to_string(r->records / 1000) + "k records", "ns/record", 1,
            {}};
    row.add("engine", [r, units] {
      return timed([r] { return engine_scan(r->table, *r->shape, &r->sums.engine); }, units);
    });
    row.add(
        "sqlite",
        [r, units] { return timed([r] { return r->sqlite.scan(&r->sums.sqlite); }, units); },
        s.vs_sqlite);
    row.add("sqlite-reopened", sqlite_reopened(b, r, units, sqlite_scan));
    row.add("limit",
            [r, units] { return timed([r] { return r->limit.scan(&r->sums.limit); }, units); },
            {0.7});
    r->row = b.rows.size();
    b.rows.push_back(std::move(row));
    b.scans.push_back(std::move(reader));
  }
}

void judge_scans(Bench& b, Tally*) {
  print_limit_itself(b.rows[b.scans.back()->row], "scan", "read");
  for (const auto& scan : b.scans) {
    if (!scan->sums.agree()) die("the scans read different values");
  }
}

// One counted run of the engine's side of each reader's row: `work` on its table, per
// record of a scan and per lookup of a seek.
void count_readers(Bench& b, const std::vector<std::unique_ptr<Reader>>& readers,
                   bool (*work)(TableHandle* t, const Reader& r, double* sum), Tally* tally) {
  for (const auto& reader : readers) {
    CountingIo io;
    TableHandle* t = tOpen(b.files.table(reader->base).c_str());
    double sum = 0;
    if (t == nullptr || !work(t, *reader, &sum) || tClose(t) != 0) die("a counted run failed");
    const bool lookups = !reader->numbers.empty();
    const Row& row = b.rows[reader->row];
    tally->add(
        report_counts(row.work + " " + row.shape, io.counts(), lookups ? "lookup" : "record",
                      lookups ? static_cast<int64_t>(reader->numbers.size()) : reader->records,
                      b.files.db(reader->base)));
  }
}

void count_scans(Bench& b, Tally* tally) {
  count_readers(
      b, b.scans,
      [](TableHandle* t, const Reader& r, double* sum) { return engine_scan(t, *r.shape, sum); },
      tally);
}

bool sqlite_lookups(SqliteTable& t, Reader* r) {
  return t.lookups(r->numbers, &r->sums.sqlite_reopened);
}

// Random lookups: the same record numbers on every side.
void add_seeks(Bench& b) {
  std::mt19937 random(kLookupSeed);
  for (size_t i = 0; i < std::size(kSeekSizes); ++i) {
    auto reader = std::make_unique<Reader>();
    Reader* r = reader.get();
    r->shape = &b.narrow;
    r->base = seek_base(i);
    r->records = kSeekSizes[i];
    r->before_micros = kSeekBeforeMicros[i];
    std::uniform_int_distribution<int32_t> pick(1, r->records);
    for (int n = 0; n < kLookups[i]; ++n) r->numbers.push_back(pick(random));
    open_reader(b, *r);
    const double units = static_cast<double>(r->numbers.size());
    const std::string label = r->records >= 1000000 ? std::to_string(r->records / 1000000) + "M"
                                                    : std::to_string(r->records / 1000) + "k";
    Row row{"seek", "narrow-" + label, "tSeek(k, 0) + one field", "us/lookup", 1000, {}};
    row.add("engine", [r, units] {
      return timed([r] { return engine_lookups(r->table, r->numbers, 1, &r->sums.engine); }, units);
    });
    row.add("sqlite", [r, units] {
      return timed([r] { return r->sqlite.lookups(r->numbers, &r->sums.sqlite); }, units);
    });
    row.add("sqlite-reopened", sqlite_reopened(b, r, units, sqlite_lookups));
    row.add("limit", [r, units] {
      return timed([r] { return r->limit.lookups(r->numbers, &r->sums.limit); }, units);
    });
    r->row = b.rows.size();
    b.rows.push_back(std::move(row));
    b.seeks.push_back(std::move(reader));
  }
}

void judge_seeks(Bench& b, Tally* tally) {
  for (const auto& seek : b.seeks) {
    const Row& row = b.rows[seek->row];
    std::vector<double> micros = row.sides[0].times;
    for (double& m : micros) m /= 1000;
    const Spread spread = spread_of(micros);
    const double target = seek->before_micros / 2;
    const Verdict v = judge(spread, target, false);
    tally->add(v);
    std::printf("seek %s: engine %.1f us, before %.0f us  target <= %.0f us  %s\n",
                row.shape.c_str(), spread.median, seek->before_micros, target,
                verdict_text(v, spread, "above").c_str());
    if (!seek->sums.agree()) die("the lookups read different values");
  }
}

void count_seeks(Bench& b, Tally* tally) {
  count_readers(
      b, b.seeks,
      [](TableHandle* t, const Reader& r, double* sum) {
        return engine_lookups(t, r.numbers, 1, sum);
      },
      tally);
}

// The cost of each block a walk steps over: walks from block 1 to a far block less walks
// to a near one, per block between them; beside one 6-byte read of a block header.
void add_step(Bench& b) {
  Reader* walked = b.seeks[1].get();
  const std::vector<uint8_t> head = file_bytes(b.files.db(walked->base));
  const int32_t per_block =
      (head[kHdrBlockUnits] * kBlockUnitBytes - kBlockHeaderBytes) / b.narrow.record_size;
  const auto walks_to = [per_block](int block) {
    std::vector<int32_t> numbers;
    for (int i = 0; i < kWalkPairs; ++i) {
      numbers.push_back(1);
      numbers.push_back((block - 1) * per_block + 1);
    }
    return numbers;
  };
  b.near_walks = walks_to(kNearBlock);
  b.far_walks = walks_to(kFarBlock);
  for (int i = 0; i < kWalkPairs; ++i) {
    for (int block = kNearBlock; block < kFarBlock; ++block) b.header_blocks.push_back(block);
  }
  b.stepped = static_cast<double>(kWalkPairs) * (kFarBlock - kNearBlock);
  Row row{"step", "narrow", "per block a walk steps over", "ns/block", 1, {}};
  row.add("engine", [&b, walked] {
    const double near = timed([&] { return engine_seeks(walked->table, b.near_walks); }, 1);
    const double far = timed([&] { return engine_seeks(walked->table, b.far_walks); }, 1);
    return std::max(far - near, 1.0) / b.stepped;
  });
  row.add("limit",
          [&b, walked] {
            return timed([&] { return walked->limit.block_headers(b.header_blocks); },
                         static_cast<double>(b.header_blocks.size()));
          },
          {1 / kMaxStepCostOverRead});
  b.rows.push_back(std::move(row));
}

void count_step(Bench& b, Tally*) {
  CountingIo io;
  TableHandle* t = tOpen(b.files.table(b.seeks[1]->base).c_str());
  if (t == nullptr || !engine_seeks(t, b.near_walks)) die("the counted walks failed");
  const int64_t near_calls = io.counts().system_calls();
  if (!engine_seeks(t, b.far_walks)) die("the counted walks failed");
  const int64_t far_calls = io.counts().system_calls() - near_calls;
  tClose(t);
  std::printf("step narrow: %.2f system calls per block a walk steps over\n",
              static_cast<double>(far_calls - near_calls) / b.stepped);
}

// The durable save of the settings table's one record: open, one field changed, close;
// the engine with its journal, SQLite with its rollback journal and full syncs.
void add_save(Bench& b) {
  b.save_table = b.files.table("tirsave");
  b.save_db = b.files.sqlite("tirsave");
  if (!engine_append(b.settings, b.save_table, 1) ||
      !sqlite_append(b.settings, b.save_db, 1, Durability::kDefault)) {
    die("cannot make the tables of the save");
  }
  Row row{"save", "settings", "(open, one field changed, close)", "us/save", 1000, {}};
  const auto saves = [](bool (*save)(const std::string&, const char*), const std::string& path) {
    return [save, path] {
      return timed(
          [&] {
            for (int n = 0; n < kSaves; ++n) {
              if (!save(path, kSaveTexts[n % 2])) return false;
            }
            return true;
          },
          kSaves);
    };
  };
  row.add("engine", saves([](const std::string& path,
                             const char* text) { return engine_save(path, 2, text); },
                          b.save_table));
  row.add("sqlite-durable",
          saves([](const std::string& path,
                   const char* text) { return sqlite_save(path, 2, text, nullptr); },
                b.save_db));
  b.rows.push_back(std::move(row));
}

void count_save(Bench& b, Tally*) {
  CountingIo io;
  if (!engine_save(b.save_table, 2, kSaveTexts[0])) die("the counted save failed");
  const IoCounts n = io.counts();
  reset_sqlite_counts();
  if (!sqlite_save(b.save_db, 2, kSaveTexts[0], counting_vfs_name())) {
    die("the counted SQLite save failed");
  }
  const SqliteCounts& q = sqlite_counts();
  std::printf(
      "save settings (open, one field changed, close) in %s (%s), per save:\n"
      "  engine: %lld fsyncs, %lld bytes written (%lld to the table, %lld to %lld journal), "
      "%lld system calls (%s)\n"
      "  sqlite-durable: %lld fsyncs, %lld bytes written, %lld system calls (as its VFS "
      "counts them, %lld files opened)\n",
      b.files.dir.c_str(), file_system_kind(b.files.dir), static_cast<long long>(n.syncs()),
      static_cast<long long>(n.table_bytes_written + n.journal_bytes_written),
      static_cast<long long>(n.table_bytes_written),
      static_cast<long long>(n.journal_bytes_written), static_cast<long long>(n.journal_files),
      static_cast<long long>(n.system_calls()), call_list(n).c_str(),
      static_cast<long long>(q.syncs), static_cast<long long>(q.bytes_written),
      static_cast<long long>(q.calls), static_cast<long long>(q.files_opened));
}

// One kind of work: it adds its rows (making its tables), then, after the rounds, judges
// what its rows alone do not (may be none), and prints the counts of one run of itself.
struct Workload {
  void (*add)(Bench& b);
  void (*judge)(Bench& b, Tally* tally);
  void (*count)(Bench& b, Tally* tally);
};

// In this order: the scans make the tables that the seeks and the step read.
constexpr Workload kWorkloads[] = {
    {add_appends, judge_appends, count_appends},
    {add_scans, judge_scans, count_scans},
    {add_seeks, judge_seeks, count_seeks},
    {add_step, nullptr, count_step},
    {add_save, nullptr, count_save},
};

}  // namespace

int main(int argc, char** argv) {
  int repetitions = kDefaultRepetitions;
  std::string where = default_dir();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc) {
      repetitions = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc) {
      where = argv[++i];
    } else {
      std::fprintf(stderr, "Usage: table_bench [--reps N] [--dir DIR]\n");
      return 2;
    }
  }
  std::string pattern = where + "/kbXXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) die("cannot make a directory for the files");
  Bench bench;
  bench.files = {pattern};
  std::printf("files in %s (%s), %d repetitions, sqlite %s\n", bench.files.dir.c_str(),
              file_system_kind(bench.files.dir), repetitions, sqlite3_libversion());
  const Clock::time_point began = Clock::now();

  for (const Workload& w : kWorkloads) w.add(bench);
  for (int round = 0; round < repetitions; ++round) {
    std::fprintf(stderr, "repetition %d of %d\n", round + 1, repetitions);
    for (Row& row : bench.rows) run_row(row, round);
  }

  std::printf("\n");
  Tally tally;
  for (const Row& row : bench.rows) print_row(row, &tally);
  for (const Workload& w : kWorkloads) {
    if (w.judge != nullptr) w.judge(bench, &tally);
  }
  for (const auto& reader : bench.scans) tClose(reader->table);
  for (const auto& reader : bench.seeks) tClose(reader->table);

  std::printf("\nthe engine's system calls and heap (one counted run of each work):\n");
  for (const Workload& w : kWorkloads) w.count(bench, &tally);

  std::printf("\n%s; took %.0f s\n", tally.summary().c_str(), seconds_since(began));
  std::error_code ignored;
  std::filesystem::remove_all(bench.files.dir, ignored);
  return 0;
}
