/*
 * Converts between calendar dates and day counts by whole-number day arithmetic, with the hour
 * carried as a fraction of a day. Both directions switch calendar at the same point, and neither
 * keeps any state.
 */
#include "workbench/core/timlib.h"

#include <cmath>

namespace calendar {

// Intermediate arithmetic runs in long double (64-bit mantissa on x86-64); the
// values that are narrowed to double on purpose are marked, since later steps
// depend on that narrowing.
namespace {

int64_t Trunc(long double x) { return static_cast<int64_t>(x); }

} // namespace

double CalendarToMjd(int32_t day, int32_t month, int32_t year, double hour)
{
    // The date as one number, 15821004 for the last Julian day, so a single comparison picks the
    // calendar.
    const int64_t key = int64_t{year} * 10000 + int64_t{month} * 100 + day;
    int64_t m = month, y = year;
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the year's end. For 2000-01-01, m is 13, y 1999 and b 484, giving 51544.
    if (m <= 2) {
        m += 12;
        y -= 1;
    }
    int64_t b;
    if (key <= 15821004.1L)
        b = Trunc((y + 4716) / 4.0L) - 1181;
    else
        b = Trunc(y / 400.0L) - Trunc(y / 100.0L) + Trunc(y / 4.0L);
    const long double whole = 365 * y - 679004 + b + Trunc(30.6001L * (m + 1)) + day;
    return static_cast<double>(whole + static_cast<long double>(hour) / 24);
}

void MjdToCalendar(double mjd, int32_t& day, int32_t& month, int32_t& year, double& hour)
{
    const double jd = static_cast<double>(mjd + 2400000.5L);
    const double a = static_cast<double>(std::trunc(jd + 0.5L));
    long double b;
    if (a < 2299161) {
        b = a + 1524.0L;
    } else {
        const int64_t e = Trunc((a - 1867216.25L) / 36524.25L);
        b = static_cast<long double>(a) + e - Trunc(e / 4.0L) + 1525;
    }
    const int64_t c = Trunc((b - 122.1L) / 365.25L);
    const double d = static_cast<double>(365 * c + Trunc(c / 4.0L));
    const int64_t e = Trunc((b - d) / 30.6001L);
    day = static_cast<int32_t>(Trunc(b - d + 0.5L) - Trunc(30.6001L * e));
    // Here e runs from 4 for March to 15 for February: 14 gives month 1, and 4 gives month 3.
    month = static_cast<int32_t>(e - 1 - 12 * Trunc(e / 14.0L));
    year = static_cast<int32_t>(c - 4715 - Trunc((month + 7) / 10.0L));
    hour = static_cast<double>((jd + 0.5L - a) * 24);
}

} // namespace calendar
