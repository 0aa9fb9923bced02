/*
 * Checks tDayNumber against fixed examples, then runs tCalendarDate over consecutive days and
 * converts the dates back. The sweep compares each date with the one before, so it starts from a
 * checked day 1. A last table pins span ends and a day beyond the sweep.
 */
#include <gtest/gtest.h>

#include "table/value_codec.h"

namespace {

struct DateCase {
  int16_t month, day, year;
  int32_t day_number;
};

// Years below 100 count from 1900, so 88 gives the number of 1988. A day past its month's end runs
// on: 31 February 1988 is day 31 + 31 = 62, as is 2 March (59 + 2 + 1 leap day).
TEST(DayNumber, OfExamples) {
  const DateCase kCases[] = {
      {1, 1, 1, 693961},      {3, 5, 1988, 725801},   {3, 5, 88, 725801},
      {1, 1, 1900, 693596},   {1, 1, 0, 693596},      {2, 31, 1988, 725798},
      {3, 2, 1988, 725798},   {12, 30, 1988, 726101}, {12, 31, 1988, 726102},
      {2, 29, 1900, 693655},  {3, 1, 1900, 693655},   {2, 29, 2000, 730179},
      {12, 31, 2100, 767009}, {1, 1, 100, 36160},     {12, 31, 99 + 1900, 730119},
  };
  for (const DateCase& c : kCases) {
    EXPECT_EQ(c.day_number, tDayNumber(c.month, c.day, c.year))
        << c.month << "/" << c.day << "/" << c.year;
  }
}

TEST(CalendarDate, IsTheInverseOfEveryDayNumber) {
  // Every day from 1 January of year 1 to the end of 2400 (all kinds of leap years, the
  // last days of 400-, 100- and 4-year spans): each is the day after the one before, each
  // month ends at its length, and the day number comes back.
  const int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int32_t last = tDayNumber(12, 31, 2400);
  int16_t month = 0, day = 0;
  int32_t year = 0;
  tCalendarDate(1, &month, &day, &year);
  ASSERT_EQ(1, month);
  ASSERT_EQ(1, day);
  ASSERT_EQ(1, year);
  for (int32_t n = 2; n <= last; ++n) {
    int16_t m = 0, d = 0;
    int32_t y = 0;
    tCalendarDate(n, &m, &d, &y);
    // Anything but the next day number means a month ended, so the previous day must have been its
    // last.
    if (d != day + 1) {
      const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
      ASSERT_EQ(kLengths[month - 1] + (month == 2 && leap ? 1 : 0), day) << n;
      ASSERT_EQ(1, d) << n;
      ASSERT_EQ(month == 12 ? 1 : month + 1, m) << n;
      ASSERT_EQ(month == 12 ? year + 1 : year, y) << n;
    } else {
      ASSERT_EQ(month, m) << n;
      ASSERT_EQ(year, y) << n;
    }
    // tDayNumber reads year 99 as 1999, so the way back holds only from year 100 on.
    if (y >= 100) {
      ASSERT_EQ(n, tDayNumber(m, d, static_cast<int16_t>(y))) << n;
    }
    month = m;
    day = d;
    year = y;
  }
  EXPECT_EQ(12, month);
  EXPECT_EQ(31, day);
  EXPECT_EQ(2400, year);
}

TEST(CalendarDate, LastDaysOfLeapYearsAndFarDays) {
  struct Case {
    int32_t day_number;
    int16_t month, day;
    int32_t year;
  };
  // Day 146097 needs both caps: 146096 / 36524 gives 4 centuries, cut to 3, and later 1460 / 365
  // gives 4 years, cut to 3.
  const Case kCases[] = {
      {726101, 12, 30, 1988},  {726102, 12, 31, 1988}, {730120, 1, 1, 2000},
      {730485, 12, 31, 2000},  {146097, 12, 31, 400},  {1, 1, 1, 1},
      {3652059, 12, 31, 9999},
  };
  for (const Case& c : kCases) {
    int16_t m = 0, d = 0;
    int32_t y = 0;
    tCalendarDate(c.day_number, &m, &d, &y);
    EXPECT_EQ(c.month, m) << c.day_number;
    EXPECT_EQ(c.day, d) << c.day_number;
    EXPECT_EQ(c.year, y) << c.day_number;
  }
}

}  // namespace
