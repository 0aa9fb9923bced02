#include <cstdint>

#include "table/value_codec.h"

namespace {

constexpr int kMonthsPerYear = 12;
constexpr int kMonthLengths[kMonthsPerYear] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// The days of the months before each month in a common year; the last entry is the year.
constexpr int kDaysBeforeMonth[kMonthsPerYear + 1] = {0,   31,  59,  90,  120, 151, 181,
                                                      212, 243, 273, 304, 334, 365};
constexpr int kFebruary = 2;        // whole months past February hold its leap day
constexpr int kCenturyBase = 1900;  // a year below 100 counts from here
constexpr int kShortYearLimit = 100;
constexpr int64_t kDaysPerYear = 365;
constexpr int64_t kDaysPer400Years = 146097;
constexpr int64_t kDaysPer100Years = 36524;
constexpr int64_t kDaysPer4Years = 1461;

// Division rounding towards minus infinity, so that years before year 1 follow the same
// calendar.
int64_t floor_div(int64_t a, int64_t b) {
  return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}

bool is_leap_year(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int month_length(int64_t year, int month) {
  return (month == 2 && is_leap_year(year)) ? 29 : kMonthLengths[month - 1];
}

// Days before 1 January of `year` since the start of the count.
int64_t days_before_year(int64_t year) {
  const int64_t y = year - 1;
  if (y >= 0) {
    // Years from 1 on (every stored date): unsigned division, which needs no rounding.
    const uint64_t u = static_cast<uint64_t>(y);
    return static_cast<int64_t>(kDaysPerYear * u + u / 4 - u / 100 + u / 400);
  }
  return kDaysPerYear * y + floor_div(y, 4) - floor_div(y, 100) + floor_div(y, 400);
}

}  // namespace

int32_t tDayNumber(int16_t month, int16_t day, int16_t year) {
  int64_t full_year = year;
  if (full_year < kShortYearLimit) full_year += kCenturyBase;
  // Months outside 1 to 12 count as far as the calendar goes: none before January, all
  // twelve after December.
  const int whole_months = month < 1 ? 0 : month > kMonthsPerYear ? kMonthsPerYear : month - 1;
  int64_t day_of_year = day + kDaysBeforeMonth[whole_months];
  if (whole_months >= kFebruary && is_leap_year(full_year)) ++day_of_year;
  return static_cast<int32_t>(days_before_year(full_year) + day_of_year);
}

void tCalendarDate(int32_t day_number, int16_t* month, int16_t* day, int32_t* year) {
  // Days since 1 January of year 1, split into 400-, 100-, 4- and 1-year spans.
  int64_t n = static_cast<int64_t>(day_number) - 1;
  const int64_t cycles = floor_div(n, kDaysPer400Years);
  n -= cycles * kDaysPer400Years;
  int64_t centuries = n / kDaysPer100Years;
  if (centuries == 4) centuries = 3;  // the last day of a 400-year span
  n -= centuries * kDaysPer100Years;
  const int64_t quads = n / kDaysPer4Years;
  n -= quads * kDaysPer4Years;
  int64_t years = n / kDaysPerYear;
  if (years == 4) years = 3;  // the last day of a leap year
  n -= years * kDaysPerYear;
  const int64_t full_year = 1 + 400 * cycles + 100 * centuries + 4 * quads + years;
  int m = 1;
  while (m < kMonthsPerYear && n >= month_length(full_year, m)) {
    n -= month_length(full_year, m);
    ++m;
  }
  *month = static_cast<int16_t>(m);
  *day = static_cast<int16_t>(n + 1);
  *year = static_cast<int32_t>(full_year);
}
