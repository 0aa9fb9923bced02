// The benchmark's figures: rows of sides timed in interleaved rounds, each figure the
// median of its rounds, judged against its target by the spread of those rounds.
//
// A figure with a target meets it when the middle half of its rounds (from the lower to
// the upper quartile) lies on the target's good side, misses it when that half lies on
// the other side, and is within its run-to-run spread when the target lies inside it: a
// verdict that one run's load cannot flip.
#ifndef KRONDAL_BENCH_FIGURES_H_
#define KRONDAL_BENCH_FIGURES_H_

#include <chrono>
#include <functional>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

// Ends the run with "table_bench: WHAT" on standard error.
[[noreturn]] void die(const char* what);

double seconds_since(Clock::time_point start);

// Runs `work` once and returns its time in nanoseconds per unit; a failure ends the run.
double timed(const std::function<bool()>& work, double units);

double median(std::vector<double> values);

// Two decimals, or two significant digits for small numbers.
std::string number_text(double value);

// The median of a figure's rounds and the quartiles that hold its middle half.
struct Spread {
  double median = 0, low = 0, high = 0;
};
Spread spread_of(std::vector<double> values);

enum class Verdict { kMeets, kWithinSpread, kMisses };

// A figure against its target: at least the target (higher is better) or at most.
Verdict judge(const Spread& spread, double target, bool at_least);

// "ok", `missed` ("below", "above"), or the spread that holds the target.
std::string verdict_text(Verdict verdict, const Spread& spread, const char* missed);

// The verdicts of a run, and the run's verdict in one line.
struct Tally {
  int meets = 0, within = 0, misses = 0;
  void add(Verdict verdict);
  void add(bool ok) { add(ok ? Verdict::kMeets : Verdict::kMisses); }
  std::string summary() const;
};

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
  std::vector<double> ratios;  // this side's time / the engine's, per round
};

struct Row {
  std::string work, shape, what;  // "append", "narrow", "100k records"
  std::string unit;               // "ns/record", "us/lookup", ...
  double unit_scale = 1;          // ns per printed unit
  std::vector<Side> sides;        // the engine first

  // Adds a side without a target, or with one.
  void add(std::string name, std::function<double()> run, Target target = {});
};

// Runs every side of the row once; the order turns with the round, so that no side
// always runs first.
void run_row(Row& row, int round);

// Prints the row's times and ratios, and judges the ratios that have a target.
void print_row(const Row& row, Tally* tally);

#endif  // KRONDAL_BENCH_FIGURES_H_
