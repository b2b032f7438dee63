/*
 * Checks how a Windows major and minor version number maps to a display name, and how a date
 * working set turns one clock reading into numbers and zero-padded texts.
 */
#include "workbench/core/date_working_set.h"
#include "workbench/core/frame.h"

#include <gtest/gtest.h>

using namespace dates;
using namespace startup;

TEST(GetWindowsName, MapsTheVersionTable)
{
    // Pairs outside the known list, 5.2 and 6.2 among them, come back as "Unknown (Windows
    // major.minor)".
    const struct {
        int major, minor;
        const char* name;
    } cases[] = {
        {4, 0, "Windows 95"}, {4, 10, "Windows 98"}, {4, 90, "Windows ME"}, {5, 0, "Windows 2000"},
        {5, 1, "Windows XP"}, {6, 0, "Windows Vista"}, {6, 1, "Windows 7"}, {6, 2, "Unknown (Windows 6.2)"},
        {5, 2, "Unknown (Windows 5.2)"}, {0, 0, "Unknown (Windows 0.0)"}, {10, 0, "Unknown (Windows 10.0)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetWindowsName(c.major, c.minor), c.name);
}

TEST(DateWorkingSet, TwoDigitTexts)
{
    DateWorkingSet d;
    d.TakeAll({2016, 5, 3, 7, 5, 9, 120});
    EXPECT_EQ(d.CurDayText, "03");
    EXPECT_EQ(d.CurMonthText, "05");
    EXPECT_EQ(d.CurYearText, "2016");
    EXPECT_EQ(d.CurMin, 5);
    EXPECT_EQ(d.CurMSec, 120);
}
