/*
 * Checks date carrying in the fake clock, leap years, and how error box texts are ended.
 */
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "tests/support/fake_clock.h"

#include <gtest/gtest.h>

TEST(Clock, FakeClockAdvancesAcrossMonthAndYear)
{
    clk::FakeClock c({2024, 12, 31, 23, 59, 59, 900});
    // 900 ms plus 100 carries through second, minute, hour, day and month into the new year.
    c.AdvanceMs(100);
    const auto t = c.Now();
    EXPECT_EQ(t.year, 2025);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.msec, 0);
    c.AdvanceMs(-10 * 60000);
    EXPECT_EQ(c.Now().year, 2024);
    EXPECT_EQ(c.Now().minute, 50);
    c.Sleep(300);
    EXPECT_EQ(c.slept_ms, 300);
    // 1900 divides by 100 but not by 400, so it is no leap year.
    EXPECT_EQ(clk::DaysInMonth(2024, 2), 29);
    EXPECT_EQ(clk::DaysInMonth(1900, 2), 28);
}

TEST(Dialogs, ErrorBoxAppendsFullStopOnlyAfterHigherCharacters)
{
    // Last characters above the full stop in ASCII get one added: the slash comes just after it,
    // the exclamation mark before it.
    EXPECT_EQ(dlg::ErrorBoxText("No such file or directory"), "No such file or directory.");
    EXPECT_EQ(dlg::ErrorBoxText("Done."), "Done.");
    EXPECT_EQ(dlg::ErrorBoxText("What !"), "What !");
    EXPECT_EQ(dlg::ErrorBoxText("/data/"), "/data/.");
    EXPECT_EQ(dlg::ErrorBoxText(""), "");
}
