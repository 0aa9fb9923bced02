#include "bench/figures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A figure is judged by the middle half of its rounds: a target inside that half is
// neither met nor missed, so that one round more or less cannot flip the verdict.
TEST(Figures, JudgesByTheSpreadOfTheRounds) {
  struct Case {
    std::vector<double> rounds;
    double target;
    bool at_least;
    Verdict verdict;
  };
  const Case kCases[] = {
      {{5.1, 5.3, 5.2, 5.6, 5.4}, 5.0, true, Verdict::kMeets},
      {{3.3, 4.2, 3.5, 3.9, 4.1}, 3.8, true, Verdict::kWithinSpread},
      {{3.3, 4.2, 3.5, 3.9, 4.1}, 3.5, true, Verdict::kMeets},   // the lower quartile is 3.5
      {{2.9, 2.7, 3.0, 2.8, 3.6}, 3.1, true, Verdict::kMisses},  // one good round is no spread
      {{40, 41, 39, 60, 38}, 62, false, Verdict::kMeets},
      {{40, 70, 39, 60, 65}, 62, false, Verdict::kWithinSpread},
      {{70, 71, 69, 40, 72}, 62, false, Verdict::kMisses},
      {{4.0}, 4.0, true, Verdict::kMeets},
  };
  for (const Case& c : kCases) {
    const Spread s = spread_of(c.rounds);
    EXPECT_EQ(c.verdict, judge(s, c.target, c.at_least)) << c.target;
    EXPECT_LE(s.low, s.median);
    EXPECT_LE(s.median, s.high);
  }
}

TEST(Figures, TheRunsVerdictLine) {
  struct Case {
    Tally tally;
    const char* line;
  };
  const Case kCases[] = {
      {{3, 0, 0}, "every figure meets its target"},
      {{3, 1, 0},
       "no figure misses its target; 1 figure is within its run-to-run spread of the target "
       "(more --reps may tell)"},
      {{1, 2, 1},
       "1 figure misses its target; 2 figures are within their run-to-run spread of the target "
       "(more --reps may tell)"},
      {{0, 0, 2}, "2 figures miss their targets"},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.line, c.tally.summary());
}

}  // namespace
