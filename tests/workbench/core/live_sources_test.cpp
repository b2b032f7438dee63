/*
 * Checks the decisions behind live mode without a window or a timer: file masks and dialog filters
 * for each source, captions, the passes a timer tick has to run, and small path and lamp helpers.
 * DateOf supplies working sets that differ only in their date.
 */
#include "workbench/core/live_sources.h"

#include <gtest/gtest.h>

using namespace dates;

namespace {

DateWorkingSet DateOf(int year, int month, int day)
{
    DateWorkingSet d;
    d.TakeAll(clk::LocalTime{year, month, day, 14, 20, 0, 0});
    return d;
}

} // namespace

TEST(LiveSources, MasksAndFiltersOfTheCountFileStarts)
{
    struct Case {
        live::CountSource source;
        DateWorkingSet date;
        const char* filter;
    };
    const Case cases[] = {
        {live::CountSource::MAnalyzer, DateOf(2016, 5, 3), "mhdata files (*.DAT)|*.DAT"},
        {live::CountSource::Msd, DateOf(2016, 5, 3), ".hor files (*-5-16.hor)|*-5-16.hor"},
        // The years 2000 to 2009 give a one-digit year part.
        {live::CountSource::Msd, DateOf(2005, 12, 3), ".hor files (*-12-5.hor)|*-12-5.hor"},
        {live::CountSource::Msd, DateOf(2000, 1, 31), ".hor files (*-1-0.hor)|*-1-0.hor"},
        {live::CountSource::SpectrumLab, DateOf(2016, 5, 3), ".dat files (ZORL-201605.dat)|ZORL-201605.dat"},
        {live::CountSource::MeteorV8, DateOf(2016, 5, 3), ".sta files (03052016.sta)|03052016.sta"},
    };
    for (const Case& c : cases) {
        const live::CountSourceInfo& info = live::Info(c.source);
        // The mask appears twice in a filter, in brackets for the user and after the bar as the
        // pattern itself.
        EXPECT_EQ(live::DialogFilter(info.filterName, live::SourceMask(c.source, c.date)), c.filter);
    }
}

// Meteor v 8 is told apart by its empty live caption; the other three sources each have a text.
TEST(LiveSources, OnlyMeteorV8KeepsTheMenus)
{
    EXPECT_STREQ(live::Info(live::CountSource::MAnalyzer).liveCaption, "Live mode MAnalyzer is Running !");
    EXPECT_STREQ(live::Info(live::CountSource::Msd).liveCaption, "Live mode Meteor MSD Soft is Running !");
    EXPECT_STREQ(live::Info(live::CountSource::SpectrumLab).liveCaption, "Live mode Spectrum Lab is Running !");
    EXPECT_STREQ(live::Info(live::CountSource::MeteorV8).liveCaption, "");
    EXPECT_STREQ(live::Info(live::CountSource::Msd).label, "MSD");
    EXPECT_STREQ(live::Info(live::CountSource::MeteorV8).label, "Meteor v 8");
}

TEST(LiveSources, CountTickPasses)
{
    struct Case {
        int hour, minute, lastTickMinute, lastSlotHour;
        bool newMinute, reload, hourly;
    };
    // The reload depends only on the minute being a multiple of ten, so it repeats on later ticks
    // of that minute, while newMinute needs a minute other than lastTickMinute. For 3:07 after
    // minute 6 and hour 2, minute and hour are both new, but 7 is no multiple of ten: an hourly
    // pass without a reload.
    const Case cases[] = {
        {14, 59, 58, 14, true, false, false},  // 14:59, same hour
        {15, 0, 59, 14, true, true, true},     // first tick at 15:00: reload, then the hourly pass
        {15, 0, 0, 15, false, true, false},    // later ticks of 15:00 reload only
        {14, 30, 29, 14, true, true, false},   // started at 14:20: 14:30 only reloads
        {14, 35, 35, 14, false, false, false}, // nothing new
        {0, 0, 59, 23, true, true, true},      // midnight
        {3, 7, 6, 2, true, false, true},       // a new hour outside a ten-minute minute
    };
    for (const Case& c : cases) {
        const live::CountTickPlan p = live::PlanCountTick(c.hour, c.minute, c.lastTickMinute, c.lastSlotHour);
        EXPECT_EQ(p.newMinute, c.newMinute) << c.hour << ":" << c.minute;
        EXPECT_EQ(p.tenMinuteReload, c.reload) << c.hour << ":" << c.minute;
        EXPECT_EQ(p.hourlyPass, c.hourly) << c.hour << ":" << c.minute;
    }
}

// The ten-minute pass is expected even when the minute was already seen. The modulo keeps the last
// minute in range when m is 59.
TEST(LiveSources, ZorlTickPasses)
{
    for (int m = 0; m < 60; ++m) {
        EXPECT_EQ(live::PlanZorlTick(m, m).tenMinutePass, m % 10 == 0) << m;
        EXPECT_FALSE(live::PlanZorlTick(m, m).newMinute) << m;
        EXPECT_TRUE(live::PlanZorlTick(m, (m + 1) % 60).newMinute) << m;
    }
}

// The folder is taken as given and the rest is joined with backslashes. The lamp alternates
// between grey and red, and black comes back unchanged.
TEST(LiveSources, OwnBulletinPathAndLamp)
{
    EXPECT_EQ(live::OwnBulletinPath("/obs", "NORTHH", "05", "2016"), "/obs\\zorl\\NORTHH_052016zorl.TXT");
    EXPECT_EQ(live::NextLampColour(pic::kGray), pic::kRed);
    EXPECT_EQ(live::NextLampColour(pic::kRed), pic::kGray);
    EXPECT_EQ(live::NextLampColour(pic::kBlack), pic::kBlack);
}

// The reading belongs to 1 June, yet only the time fields follow it. The date fields stay at 31
// May while NowStamp takes the new month, so the two can disagree after midnight.
TEST(LiveSources, TakeTimeLeavesTheDate)
{
    DateWorkingSet d = DateOf(2016, 5, 31);
    d.TakeTime(clk::LocalTime{2016, 6, 1, 0, 0, 5, 250});
    EXPECT_EQ(d.CurMonth, 5);
    EXPECT_EQ(d.CurDay, 31);
    EXPECT_EQ(d.CurMonthText, "05");
    EXPECT_EQ(d.CurHour, 0);
    EXPECT_EQ(d.CurMin, 0);
    EXPECT_EQ(d.CurSec, 5);
    EXPECT_EQ(d.NowStamp.month, 6);
}
