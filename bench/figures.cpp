/*
 * Turns repeated timings into medians, ratios and verdicts. run_row appends one time and one ratio
 * per side to the row it is given; print_row later reduces those vectors, prints them and feeds
 * the verdict on each ratio that has a target to the Tally. A ratio divides a side's time by that
 * of side 0 in the same round, so load that slows a whole round largely cancels out. At least one
 * round must be run before printing, because a median or quartile of no values has no element to
 * read.
 */
#include "bench/figures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The value at fraction `q` of the sorted values, between neighbours as needed.
double quantile(const std::vector<double>& sorted, double q) {
  // Five values put q = 0.25 exactly at index 1; four put it at 0.75, three quarters of the way
  // from the first value to the second. The vector must not be empty, or size() - 1 would wrap.
  const double at = q * static_cast<double>(sorted.size() - 1);
  const size_t below = static_cast<size_t>(at);
  // The last value, or a single one, has no right-hand neighbour to interpolate towards.
  if (below + 1 >= sorted.size()) return sorted.back();
  return sorted[below] + (at - static_cast<double>(below)) * (sorted[below + 1] - sorted[below]);
}

// The words bring their own leading space. Only 1 takes the singular, so 0 would read as a plural.
std::string counted(int n, const char* one, const char* many) {
  return std::to_string(n) + (n == 1 ? one : many);
}

}  // namespace

void die(const char* what) {
  std::fprintf(stderr, "table_bench: %s\n", what);
  std::exit(1);
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double timed(const std::function<bool()>& work, double units) {
  const Clock::time_point start = Clock::now();
  // Failed work ends the process here, so no time is ever returned for it.
  if (!work()) die("a side failed (see above)");
  // Seconds become nanoseconds, then a share per unit: 0.002 s over 1000 units gives 2000.
  return seconds_since(start) * 1e9 / units;
}

double median(std::vector<double> values) {
  // Sorts the by-value copy, so the caller's rounds keep their order.
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string number_text(double value) {
  char text[32];
  // 123.4 prints as 123, 5.678 as 5.68 and 0.01234 as 0.012.
  std::snprintf(text, sizeof text, value >= 100 ? "%.0f" : (value >= 0.1 ? "%.2f" : "%.2g"), value);
  return text;
}

Spread spread_of(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {quantile(values, 0.5), quantile(values, 0.25), quantile(values, 0.75)};
}

Verdict judge(const Spread& spread, double target, bool at_least) {
  const auto good = [target, at_least](double value) {
    return at_least ? value >= target : value <= target;
  };
  // The quartile nearer to failure decides whether the target is met, the other one whether it is
  // missed. With quartiles 3.5 and 4.1 and a target of at least 3.8, 3.5 fails and 4.1 passes,
  // which gives kWithinSpread. A quartile equal to the target counts as good.
  const double worse = at_least ? spread.low : spread.high;
  const double better = at_least ? spread.high : spread.low;
  if (good(worse)) return Verdict::kMeets;
  if (!good(better)) return Verdict::kMisses;
  return Verdict::kWithinSpread;
}

std::string verdict_text(Verdict verdict, const Spread& spread, const char* missed) {
  switch (verdict) {
    case Verdict::kMeets:
      return "ok";
    case Verdict::kMisses:
      return missed;
    case Verdict::kWithinSpread:
      break;
  }
  return "within its run-to-run spread (" + number_text(spread.low) + " to " +
         number_text(spread.high) + ")";
}

void Tally::add(Verdict verdict) {
  switch (verdict) {
    case Verdict::kMeets:
      ++meets;
      break;
    case Verdict::kWithinSpread:
      ++within;
      break;
    case Verdict::kMisses:
      ++misses;
      break;
  }
}

std::string Tally::summary() const {
  const std::string spread = counted(within, " figure is within its", " figures are within their") +
                             " run-to-run spread of the target (more --reps may tell)";
  // Misses lead the line. The meets count is not consulted, so a tally to which nothing was added
  // also reports that every figure meets its target.
  if (misses > 0) {
    return counted(misses, " figure misses its target", " figures miss their targets") +
           (within > 0 ? "; " + spread : "");
  }
  if (within > 0) return "no figure misses its target; " + spread;
  return "every figure meets its target";
}

void Row::add(std::string name, std::function<double()> run, Target target) {
  sides.push_back({std::move(name), std::move(run), target, {}, {}});
}

void run_row(Row& row, int round) {
  const size_t n = row.sides.size();
  std::vector<double> times(n);
  for (size_t i = 0; i < n; ++i) {
    // With three sides, round 1 runs sides 1, 2, 0. Times are stored by side, not by turn.
    const size_t s = (i + static_cast<size_t>(round)) % n;
    times[s] = row.sides[s].run();
  }
  // Ratios wait until all sides have run, because side 0 is not the first to run in every round.
  for (size_t s = 0; s < n; ++s) {
    row.sides[s].times.push_back(times[s]);
    row.sides[s].ratios.push_back(times[s] / times[0]);
  }
}

void print_row(const Row& row, Tally* tally) {
  std::printf("%s %s %s (%s, median of %zu):", row.work.c_str(), row.shape.c_str(),
              row.what.c_str(), row.unit.c_str(), row.sides[0].times.size());
  for (const Side& side : row.sides) {
    std::printf(" %s %s", side.name.c_str(),
                number_text(median(side.times) / row.unit_scale).c_str());
  }
  std::printf("\n");
  for (size_t s = 1; s < row.sides.size(); ++s) {
    const Side& side = row.sides[s];
    // The median of the per-round ratios, which can differ from the quotient of the two median
    // times printed above.
    const Spread ratio = spread_of(side.ratios);
    std::printf("ratio %s %s vs %s = %s", row.work.c_str(), row.shape.c_str(), side.name.c_str(),
                number_text(ratio.median).c_str());
    // The tally is touched only for a side with a target, so it may be null for a row that has
    // none.
    if (side.target.set()) {
      const Verdict v = judge(ratio, side.target.at_least, true);
      tally->add(v);
      std::printf("  target >= %.2f  %s", side.target.at_least,
                  verdict_text(v, ratio, "below").c_str());
    }
    std::printf("\n");
  }
}
