/*
 * Checks the conversions between calendar dates and Modified Julian Dates, and between degrees,
 * minutes and seconds and one decimal value. The functions are first tested alone against tables,
 * then chained in SlotBefore, which takes a clock time back by the slot delay. The last test runs
 * that chain over a whole year and compares it with whole-millisecond arithmetic, so a rounding
 * slip in a single minute shows.
 */
#include "platform/clock.h"
#include "workbench/core/matlib.h"
#include "workbench/core/timlib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using namespace angles;
using namespace calendar;

namespace {

// Gathers the four output parameters of MjdToCalendar; hour is a decimal hour, so 18.5 means
// 18:30.
struct Calendar {
    int32_t day = 0, month = 0, year = 0;
    double hour = 0;
};

Calendar Back(double mjd)
{
    Calendar c;
    MjdToCalendar(mjd, c.day, c.month, c.year, c.hour);
    return c;
}

} // namespace

// Compares for exact equality, which works because the hours used (0, 6 and 12) give day fractions
// that a double holds exactly: 6 / 24 = 0.25.
TEST(CalendarToMjd, KnownDates)
{
    const struct {
        int32_t day, month, year;
        double hour;
        double mjd;
    } cases[] = {
        {17, 11, 1858, 0, 0},          // the MJD's own origin
        {1, 1, 2000, 0, 51544},        // JD 2451544.5
        {1, 1, 2000, 12, 51544.5},
        {4, 10, 1582, 0, -100841},     // last Julian day
        {15, 10, 1582, 0, -100840},    // first Gregorian day, the next one
        {29, 2, 2024, 6, 60369.25},
        {1, 3, 2024, 0, 60370},
        {32, 1, 2000, 0, 51575},       // not checked: same as 1 February
        {1, 2, 2000, 0, 51575},
        {1, 13, 2000, 0, 51910},       // month 13 runs on into the next year
        {1, 1, 2001, 0, 51910},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalendarToMjd(c.day, c.month, c.year, c.hour), c.mjd)
            << c.year << "-" << c.month << "-" << c.day << " h" << c.hour;
}

TEST(MjdToCalendar, GivesTheDateBack)
{
    // The -0.25 row needs rounding down, not towards zero: the day is -1, 16 November 1858, and
    // the remaining 0.75 day is 18 h.
    const struct {
        double mjd;
        int32_t day, month, year;
        double hour;
    } cases[] = {
        {0, 17, 11, 1858, 0},
        {51544.5, 1, 1, 2000, 12},
        {-100841, 4, 10, 1582, 0},
        {-100840, 15, 10, 1582, 0},
        {60369.25, 29, 2, 2024, 6},
        {-0.25, 16, 11, 1858, 18},
    };
    for (const auto& c : cases) {
        const Calendar got = Back(c.mjd);
        EXPECT_EQ(got.day, c.day) << c.mjd;
        EXPECT_EQ(got.month, c.month) << c.mjd;
        EXPECT_EQ(got.year, c.year) << c.mjd;
        EXPECT_NEAR(got.hour, c.hour, 1e-6) << c.mjd;
    }
}

TEST(DmsToDeg, SignFromAnyPart)
{
    // A minus on one part makes the whole value negative: -12 and 30 give -(12 + 30 / 60) = -12.5,
    // not -11.5.
    const struct {
        int32_t deg, min;
        double sec, value;
    } cases[] = {
        {0, -30, 0, -0.5}, {-12, 30, 0, -12.5}, {12, -30, 0, -12.5}, {0, 0, -3.6, -0.001},
        {12, 30, 0, 12.5}, {23, 59, 60, 24},
    };
    for (const auto& c : cases) {
        // Starts at a value that no case expects, so an output left unwritten fails the check.
        double v = 99;
        DmsToDeg(c.deg, c.min, c.sec, v);
        EXPECT_NEAR(v, c.value, 1e-12) << c.deg << " " << c.min << " " << c.sec;
    }
}

TEST(DegToDms, SignOnFirstNonZeroPartAndNoRoundingUp)
{
    // An integer zero cannot carry a sign, so -0.5 puts it on the minutes: 0, -30, 0. Just under
    // 24 the seconds stay at 59.99964 instead of carrying up to 24, 0, 0.
    const struct {
        double value;
        int32_t deg, min;
        double sec;
    } cases[] = {
        {-0.5, 0, -30, 0},        {-0.001, 0, 0, -3.6},     {-12.5, -12, 30, 0},
        {23.9999999, 23, 59, 59.99964}, {12.5, 12, 30, 0}, {0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        int32_t d = 99, m = 99;
        double s = 99;
        DegToDms(c.value, d, m, s);
        EXPECT_EQ(d, c.deg) << c.value;
        EXPECT_EQ(m, c.min) << c.value;
        EXPECT_NEAR(s, c.sec, 1e-6) << c.value;
    }
}

// The live modes' chain: clock hour and minute as a decimal hour, to an MJD, less
// the slot delay, back to a date and an hour split into hours and minutes.
struct SlotTime {
    Calendar date;
    int32_t h = 0, m = 0;
    double s = 0;
};

// The delay of 0.0065 day is 9 min 21.6 s, so 00:01 on 1 January 2025 becomes 23:51:38.4 on the
// day before.
static SlotTime SlotBefore(int32_t day, int32_t month, int32_t year, int32_t hour, int32_t minute)
{
    constexpr long double kSlotDelayDays = 0.0065L;
    double h = 0;
    DmsToDeg(hour, minute, 0.0, h);
    double t = CalendarToMjd(day, month, year, h);
    // The subtraction is done in long double and rounded to double once, at the end.
    t = static_cast<double>(t - kSlotDelayDays);
    SlotTime r;
    r.date = Back(t);
    DegToDms(r.date.hour, r.h, r.m, r.s);
    return r;
}

TEST(SlotDelay, CarriesTheBorrowIntoThePreviousYear)
{
    const SlotTime r = SlotBefore(1, 1, 2025, 0, 1);
    EXPECT_EQ(r.date.day, 31);
    EXPECT_EQ(r.date.month, 12);
    EXPECT_EQ(r.date.year, 2024);
    EXPECT_EQ(r.h, 23);
    EXPECT_EQ(r.m, 51);
    EXPECT_NEAR(r.s, 38.4, 1e-3);
}

// Every minute of a leap year against plain calendar arithmetic: the live modes
// name their awaited files from this.
TEST(SlotDelay, EveryMinuteOfALeapYearMatchesCalendarArithmetic)
{
    const int64_t start = clk::ToEpochMs({2024, 1, 1, 0, 0, 0, 0});
    const int64_t end = clk::ToEpochMs({2025, 1, 1, 0, 0, 0, 0});
    int mismatches = 0;
    for (int64_t ms = start; ms < end; ms += 60000) {
        const clk::LocalTime now = clk::FromEpochMs(ms);
        // 0.0065 * 86400000 = 561600 ms, the same delay as a whole number.
        const clk::LocalTime want = clk::FromEpochMs(ms - 561600);
        const SlotTime got = SlotBefore(now.day, now.month, now.year, now.hour, now.minute);
        // The input has whole minutes, so the seconds come out as 60 - 21.6 = 38.4. That is far
        // from a minute boundary, and tiny rounding errors cannot change the minute.
        const bool same = got.date.year == want.year && got.date.month == want.month &&
                          got.date.day == want.day && got.h == want.hour && got.m == want.minute &&
                          std::fabs(got.s - 38.4) < 1e-3;
        // Reports the first ten mismatches in detail but goes on counting the rest.
        if (!same && ++mismatches <= 10)
            ADD_FAILURE() << now.year << "-" << now.month << "-" << now.day << " " << now.hour << ":"
                          << now.minute << " gave " << got.date.year << "-" << got.date.month << "-"
                          << got.date.day << " " << got.h << ":" << got.m << ":" << got.s;
    }
    EXPECT_EQ(mismatches, 0);
}
