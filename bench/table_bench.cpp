// The engine beside SQLite and beside the raw file limits, on the same work.
//
// Every row is one kind of work on one table shape, done by each side in turn; all rows
// run once per repetition, interleaved, so that a shared machine's load falls on every
// side alike. Each ratio is the median over the repetitions of (the other side's time /
// the engine's time): above 1 the engine is faster. Then one counted run of each work
// gives the engine's system calls and heap.
//
//   table_bench [--reps N] [--dir DIR]
//
// DIR (default /dev/shm when it is writable, else /tmp) holds the files; on a memory file
// system the comparison is of the work itself, not of one disk's syncs.
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "bench/counting_io.h"
#include "bench/engine_work.h"
#include "bench/limit_work.h"
#include "bench/shapes.h"
#include "bench/sqlite_work.h"
#include "table/file_format.h"
#include "table/handle.h"
#include "table/table.h"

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

using Clock = std::chrono::steady_clock;

[[noreturn]] void die(const char* what) {
  std::fprintf(stderr, "table_bench: %s\n", what);
  std::exit(1);
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs `work` once and returns its time in nanoseconds per unit; a failure ends the run.
double timed(const std::function<bool()>& work, double units) {
  const Clock::time_point start = Clock::now();
  if (!work()) die("a side failed (see above)");
  return seconds_since(start) * 1e9 / units;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::vector<uint8_t> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A target for one ratio: at least `at_least`, or none (printed for the record only).
struct Target {
  double at_least = 0;
  bool set() const { return at_least > 0; }
};

struct Side {
  std::string name;             // "engine", "sqlite", "sqlite-durable", "limit"
  std::function<double()> run;  // ns per unit
  Target target;                // for the engine's ratio against this side
  std::vector<double> times;
  std::vector<double> ratios;  // this side's time / the engine's, per repetition
};

struct Row {
  std::string work, shape, what;  // "append", "narrow", "100k records"
  std::string unit;               // "ns/record", "us/lookup", ...
  double unit_scale = 1;          // ns per printed unit
  std::vector<Side> sides;        // the engine first
};

void run_row(Row& row, int repetition) {
  const size_t n = row.sides.size();
  std::vector<double> times(n);
  // The order turns with the repetition, so that no side always runs first.
  for (size_t i = 0; i < n; ++i) {
    const size_t s = (i + static_cast<size_t>(repetition)) % n;
    times[s] = row.sides[s].run();
  }
  for (size_t s = 0; s < n; ++s) {
    row.sides[s].times.push_back(times[s]);
    row.sides[s].ratios.push_back(times[s] / times[0]);
  }
}

// Two decimals, or two significant digits for small numbers.
std::string number_text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, value >= 100 ? "%.0f" : (value >= 0.1 ? "%.2f" : "%.2g"), value);
  return text;
}

// Prints the row's times and ratios; false when a ratio misses its target.
bool print_row(const Row& row) {
  bool all_ok = true;
  std::printf("%s %s %s (%s, median of %zu):", row.work.c_str(), row.shape.c_str(),
              row.what.c_str(), row.unit.c_str(), row.sides[0].times.size());
  for (const Side& side : row.sides) {
    std::printf(" %s %s", side.name.c_str(),
                number_text(median(side.times) / row.unit_scale).c_str());
  }
  std::printf("\n");
  for (size_t s = 1; s < row.sides.size(); ++s) {
    const Side& side = row.sides[s];
    const double ratio = median(side.ratios);
    std::printf("ratio %s %s vs %s = %s", row.work.c_str(), row.shape.c_str(), side.name.c_str(),
                number_text(ratio).c_str());
    if (side.target.set()) {
      const bool ok = ratio >= side.target.at_least;
      all_ok = all_ok && ok;
      std::printf("  target >= %.2f  %s", side.target.at_least, ok ? "ok" : "below");
    }
    std::printf("\n");
  }
  return all_ok;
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

// ---- Rows ----

struct Sums {
  double engine = 0, sqlite = 0, limit = 0;
};

Row append_row(const Files& files, const Shape& shape, const std::string& base, int32_t records,
               Target vs_sqlite, Target vs_limit, const std::vector<uint8_t>* engine_file) {
  const double units = records;
  Row row{"append", shape.name, std::to_string(records / 1000) + "k records", "ns/record", 1, {}};
  row.sides.push_back(
      {"engine",
       [&files, &shape, base, records, units] {
         return timed([&] { return engine_append(shape, files.table(base), records); }, units);
       },
       {},
       {},
       {}});
  row.sides.push_back(
      {"sqlite",
       [&files, &shape, base, records, units] {
         return timed(
             [&] { return sqlite_append(shape, files.sqlite(base), records, Durability::kNone); },
             units);
       },
       vs_sqlite,
       {},
       {}});
  row.sides.push_back({"sqlite-durable",
                       [&files, &shape, base, records, units] {
                         return timed(
                             [&] {
                               return sqlite_append(shape, files.sqlite(base + "d"), records,
                                                    Durability::kDefault);
                             },
                             units);
                       },
                       {},
                       {},
                       {}});
  row.sides.push_back(
      {"limit",
       [&files, base, units, engine_file] {
         return timed([&] { return limit_write(files.db(base + "l"), *engine_file); }, units);
       },
       vs_limit,
       {},
       {}});
  return row;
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
  Files files{pattern};
  std::printf("files in %s (%s), %d repetitions, sqlite %s\n", files.dir.c_str(),
              file_system_kind(files.dir), repetitions, sqlite3_libversion());
  const Clock::time_point began = Clock::now();

  const Shape& narrow = narrow_shape();
  const Shape& wide = hundred_byte_shape();
  const Shape& settings = settings_shape();

  // The tables that scans and lookups read, made once: narrow ones of each seek size,
  // the settings layout at its size, each by the engine and by SQLite.
  std::fprintf(stderr, "making the tables...\n");
  std::vector<std::string> seek_bases;
  for (int32_t size : kSeekSizes) {
    const std::string base = "seek" + std::to_string(size / 1000);
    seek_bases.push_back(base);
    if (!engine_append(narrow, files.table(base), size) ||
        !sqlite_append(narrow, files.sqlite(base), size, Durability::kNone)) {
      die("cannot make the seek tables");
    }
  }
  if (!engine_append(settings, files.table("scanset"), kSettingsRecords) ||
      !sqlite_append(settings, files.sqlite("scanset"), kSettingsRecords, Durability::kNone)) {
    die("cannot make the settings table");
  }
  // The bytes the limit writes: the engine's own file of each shape.
  std::vector<uint8_t> narrow_file, wide_file, settings_file;
  if (!engine_append(narrow, files.table("appn"), kAppendRecords) ||
      !engine_append(wide, files.table("appw"), kAppendRecords) ||
      !engine_append(settings, files.table("apps"), kSettingsRecords)) {
    die("cannot make the append tables");
  }
  narrow_file = file_bytes(files.db("appn"));
  wide_file = file_bytes(files.db("appw"));
  settings_file = file_bytes(files.db("apps"));

  std::vector<Row> rows;
  rows.push_back(append_row(files, narrow, "appn", kAppendRecords, {5}, {0.4}, &narrow_file));
  rows.push_back(append_row(files, wide, "appw", kAppendRecords, {3}, {0.4}, &wide_file));
  const size_t settings_append_row = rows.size();
  rows.push_back(append_row(files, settings, "apps", kSettingsRecords, {}, {0.8}, &settings_file));

  // Scans.
  struct Scan {
    const Shape* shape;
    std::string base;
    int32_t records;
    Target vs_sqlite;
    TableHandle* table = nullptr;
    SqliteTable sqlite;
    LimitFile limit;
    Sums sums;
  };
  std::vector<std::unique_ptr<Scan>> scans;
  const auto add_scan = [&scans](const Shape* shape, std::string base, int32_t records,
                                 Target vs_sqlite) {
    auto scan = std::make_unique<Scan>();
    scan->shape = shape;
    scan->base = std::move(base);
    scan->records = records;
    scan->vs_sqlite = vs_sqlite;
    scans.push_back(std::move(scan));
  };
  add_scan(&narrow, seek_bases[1], kSeekSizes[1], {4});
  add_scan(&settings, "scanset", kSettingsRecords, {0.9});
  const size_t settings_scan_row = rows.size() + 1;  // the rows of the scans follow
  for (auto& scan : scans) {
    scan->table = tOpenRead(files.table(scan->base).c_str());
    if (scan->table == nullptr || !scan->sqlite.open(*scan->shape, files.sqlite(scan->base)) ||
        !scan->limit.open(*scan->shape, files.db(scan->base))) {
      die("cannot open a scan table");
    }
    Scan* s = scan.get();
    const double units = s->records;
    Row row{"scan", s->shape->name, std::to_string(s->records / 1000) + "k records", "ns/record", 1,
            {}};
    row.sides.push_back(
        {"engine",
         [s, units] {
           return timed([s] { return engine_scan(s->table, *s->shape, &s->sums.engine); }, units);
         },
         {},
         {},
         {}});
    row.sides.push_back(
        {"sqlite",
         [s, units] { return timed([s] { return s->sqlite.scan(&s->sums.sqlite); }, units); },
         s->vs_sqlite,
         {},
         {}});
    row.sides.push_back(
        {"limit",
         [s, units] { return timed([s] { return s->limit.scan(&s->sums.limit); }, units); },
         {0.7},
         {},
         {}});
    rows.push_back(std::move(row));
  }

  // Random lookups: the same record numbers on every side.
  const size_t first_seek_row = rows.size();
  struct Seek {
    int32_t size;
    double before_micros;
    std::vector<int32_t> numbers;
    TableHandle* table = nullptr;
    SqliteTable sqlite;
    LimitFile limit;
    Sums sums;
  };
  std::vector<std::unique_ptr<Seek>> seeks;
  std::mt19937 random(kLookupSeed);
  for (size_t i = 0; i < std::size(kSeekSizes); ++i) {
    auto seek = std::make_unique<Seek>();
    seek->size = kSeekSizes[i];
    seek->before_micros = kSeekBeforeMicros[i];
    std::uniform_int_distribution<int32_t> pick(1, seek->size);
    for (int n = 0; n < kLookups[i]; ++n) seek->numbers.push_back(pick(random));
    seek->table = tOpenRead(files.table(seek_bases[i]).c_str());
    if (seek->table == nullptr || !seek->sqlite.open(narrow, files.sqlite(seek_bases[i])) ||
        !seek->limit.open(narrow, files.db(seek_bases[i]))) {
      die("cannot open a seek table");
    }
    Seek* s = seek.get();
    const double units = static_cast<double>(s->numbers.size());
    const std::string label = seek->size >= 1000000 ? std::to_string(s->size / 1000000) + "M"
                                                    : std::to_string(s->size / 1000) + "k";
    Row row{"seek", "narrow-" + label, "tSeek(k, 0) + one field", "us/lookup", 1000, {}};
    row.sides.push_back(
        {"engine",
         [s, units] {
           return timed([s] { return engine_lookups(s->table, s->numbers, 1, &s->sums.engine); },
                        units);
         },
         {},
         {},
         {}});
    row.sides.push_back(
        {"sqlite",
         [s, units] {
           return timed([s] { return s->sqlite.lookups(s->numbers, &s->sums.sqlite); }, units);
         },
         {},
         {},
         {}});
    row.sides.push_back({"limit",
                         [s, units] {
                           return timed(
                               [s] { return s->limit.lookups(s->numbers, &s->sums.limit); }, units);
                         },
                         {},
                         {},
                         {}});
    rows.push_back(std::move(row));
    seeks.push_back(std::move(seek));
  }

  // The cost of each block a walk steps over: walks from block 1 to a far block less walks
  // to a near one, per block between them; beside one 6-byte read of a block header.
  TableHandle* walk_table = seeks[1]->table;
  const int32_t per_block =
      (narrow_file[kHdrBlockUnits] * kBlockUnitBytes - kBlockHeaderBytes) / narrow.record_size;
  const auto walks_to = [per_block](int block) {
    std::vector<int32_t> numbers;
    for (int i = 0; i < kWalkPairs; ++i) {
      numbers.push_back(1);
      numbers.push_back((block - 1) * per_block + 1);
    }
    return numbers;
  };
  const std::vector<int32_t> near_walks = walks_to(kNearBlock), far_walks = walks_to(kFarBlock);
  std::vector<int32_t> header_blocks;
  for (int i = 0; i < kWalkPairs; ++i) {
    for (int b = kNearBlock; b < kFarBlock; ++b) header_blocks.push_back(b);
  }
  const double stepped = static_cast<double>(kWalkPairs) * (kFarBlock - kNearBlock);
  {
    Row row{"step", "narrow", "per block a walk steps over", "ns/block", 1, {}};
    row.sides.push_back({"engine",
                         [walk_table, &near_walks, &far_walks, stepped] {
                           const double near =
                               timed([&] { return engine_seeks(walk_table, near_walks); }, 1);
                           const double far =
                               timed([&] { return engine_seeks(walk_table, far_walks); }, 1);
                           return std::max(far - near, 1.0) / stepped;
                         },
                         {},
                         {},
                         {}});
    Seek* s = seeks[1].get();
    row.sides.push_back({"limit",
                         [s, &header_blocks] {
                           return timed([&] { return s->limit.block_headers(header_blocks); },
                                        static_cast<double>(header_blocks.size()));
                         },
                         {1 / kMaxStepCostOverRead},
                         {},
                         {}});
    rows.push_back(std::move(row));
  }

  for (int rep = 0; rep < repetitions; ++rep) {
    std::fprintf(stderr, "repetition %d of %d\n", rep + 1, repetitions);
    for (Row& row : rows) run_row(row, rep);
  }

  std::printf("\n");
  bool all_ok = true;
  for (const Row& row : rows) all_ok = print_row(row) && all_ok;
  // The settings layout's A200 fields make its file many times SQLite's: even the limits
  // are slower there.
  for (const auto& [index, work, what] : {std::tuple{settings_append_row, "append", "write"},
                                          std::tuple{settings_scan_row, "scan", "read"}}) {
    const Row& row = rows[index];
    std::printf("ratio %s-limit settings vs sqlite = %.2f  (the %s limit itself)\n", work,
                median(row.sides[1].times) / median(row.sides.back().times), what);
  }
  for (size_t i = 0; i < seeks.size(); ++i) {
    const double micros = median(rows[first_seek_row + i].sides[0].times) / 1000;
    const double target = seeks[i]->before_micros / 2;
    const bool ok = micros <= target;
    all_ok = all_ok && ok;
    std::printf("seek %s: engine %.1f us, before %.0f us  target <= %.0f us  %s\n",
                rows[first_seek_row + i].shape.c_str(), micros, seeks[i]->before_micros, target,
                ok ? "ok" : "below");
  }

  // Every side must have read the same values.
  for (const auto& scan : scans) {
    if (scan->sums.engine != scan->sums.sqlite || scan->sums.engine != scan->sums.limit) {
      die("the scans read different values");
    }
  }
  for (const auto& seek : seeks) {
    if (seek->sums.engine != seek->sums.sqlite || seek->sums.engine != seek->sums.limit) {
      die("the lookups read different values");
    }
  }
  for (auto& scan : scans) tClose(scan->table);
  for (auto& seek : seeks) tClose(seek->table);

  std::printf("\nthe engine's system calls and heap (one counted run of each work):\n");
  for (const auto& [shape, base, records] :
       {std::tuple{&narrow, "cntn", kAppendRecords}, std::tuple{&wide, "cntw", kAppendRecords},
        std::tuple{&settings, "cnts", kSettingsRecords}}) {
    CountingIo io;
    if (!engine_append(*shape, files.table(base), records)) die("the counted append failed");
    all_ok =
        report_counts("append " + shape->name, io.counts(), "record", records, files.db(base)) &&
        all_ok;
  }
  for (const auto& scan : scans) {
    CountingIo io;
    TableHandle* t = tOpen(files.table(scan->base).c_str());
    double sum = 0;
    if (t == nullptr || !engine_scan(t, *scan->shape, &sum) || tClose(t) != 0) {
      die("the counted scan failed");
    }
    all_ok = report_counts("scan " + scan->shape->name, io.counts(), "record", scan->records,
                           files.db(scan->base)) &&
             all_ok;
  }
  for (size_t i = 0; i < seeks.size(); ++i) {
    CountingIo io;
    TableHandle* t = tOpen(files.table(seek_bases[i]).c_str());
    double sum = 0;
    if (t == nullptr || !engine_lookups(t, seeks[i]->numbers, 1, &sum) || tClose(t) != 0) {
      die("the counted lookups failed");
    }
    all_ok =
        report_counts("seek " + rows[first_seek_row + i].shape, io.counts(), "lookup",
                      static_cast<int64_t>(seeks[i]->numbers.size()), files.db(seek_bases[i])) &&
        all_ok;
  }
  {
    CountingIo io;
    TableHandle* t = tOpen(files.table(seek_bases[1]).c_str());
    if (t == nullptr || !engine_seeks(t, near_walks)) die("the counted walks failed");
    const int64_t near_calls = io.counts().system_calls();
    if (!engine_seeks(t, far_walks)) die("the counted walks failed");
    const int64_t far_calls = io.counts().system_calls() - near_calls;
    tClose(t);
    std::printf("step narrow: %.2f system calls per block a walk steps over\n",
                static_cast<double>(far_calls - near_calls) / stepped);
  }
  {
    // One save of the settings table with its one record, as the setup program does it.
    const std::string name = files.table("tirveksu");
    if (!engine_append(settings, name, 1)) die("cannot make the settings table");
    CountingIo io;
    if (!engine_save(name, 2, "Another Name")) die("the counted save failed");
    const IoCounts& n = io.counts();
    std::printf(
        "save settings (tOpen, one field, tClose): %lld system calls (%s), %lld syncs, %lld "
        "bytes written to the table, %lld to %lld journal(s)\n",
        static_cast<long long>(n.system_calls()), call_list(n).c_str(),
        static_cast<long long>(n.syncs()), static_cast<long long>(n.table_bytes_written),
        static_cast<long long>(n.journal_bytes_written), static_cast<long long>(n.journal_files));
  }

  std::printf("\n%s, took %.0f s\n",
              !all_ok ? "some figures miss their targets" : "every figure meets its target",
              seconds_since(began));
  std::error_code ignored;
  std::filesystem::remove_all(files.dir, ignored);
  return 0;
}
