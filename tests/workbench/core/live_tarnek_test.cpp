#include "workbench/core/live_tarnek.h"

#include "platform/clock.h"
#include "platform/text.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

using live::AwaitedSlot;

namespace {

AwaitedSlot At(int y, int mo, int d, int h, int mi, const std::string& stem = "/rec/AB")
{
    return live::ComputeAwaitedSlot(stem, d, mo, y, h, mi);
}

} // namespace

struct SlotCase {
    int y, mo, d, h, mi;
    const char* path;
    int em;
};

TEST(AwaitedSlot, NamesTheSlotTenMinutesBackWithTheMinuteBeforeIt)
{
    const SlotCase cases[] = {
        {2024, 6, 15, 14, 11, "/rec/AB2406151400.PNG", 0},  // first test of the 14:00 slot
        {2024, 6, 15, 14, 5, "/rec/AB2406151354.PNG", 54},  // between checks
        {2024, 6, 15, 13, 10, "/rec/AB2406151359.PNG", 59}, // no borrow into the hour
        {2024, 6, 15, 13, 0, "/rec/AB2406151249.PNG", 49},
        {2024, 6, 15, 13, 1, "/rec/AB2406151250.PNG", 50},
        {2024, 7, 1, 0, 1, "/rec/AB2406302350.PNG", 50},    // the month before
        {2025, 1, 1, 0, 1, "/rec/AB2412312350.PNG", 50},    // the year before
        {2024, 3, 1, 0, 1, "/rec/AB2402292350.PNG", 50},    // leap day
    };
    for (const SlotCase& c : cases) {
        const AwaitedSlot s = At(c.y, c.mo, c.d, c.h, c.mi);
        EXPECT_EQ(s.path, c.path) << c.h << ":" << c.mi;
        EXPECT_EQ(s.minute, c.em) << c.h << ":" << c.mi;
    }
    const AwaitedSlot jan = At(2025, 1, 1, 0, 1);
    EXPECT_EQ(jan.yearText, "2024");
    EXPECT_EQ(jan.monthText, "12");
    EXPECT_EQ(jan.dayText, "31");
    EXPECT_EQ(jan.year, 2024);
}

// Every minute of a leap year: the slot is the clock less ten minutes, the awaited
// minute one less than the slot's, with no borrow at minute 10.
TEST(AwaitedSlot, EveryMinuteOfAYearIsTheClockLessTenMinutes)
{
    int64_t ms = clk::ToEpochMs({2024, 1, 1, 0, 0, 0, 0});
    const int64_t end = clk::ToEpochMs({2025, 1, 1, 0, 0, 0, 0});
    for (; ms < end; ms += 60000) {
        const clk::LocalTime t = clk::FromEpochMs(ms);
        const clk::LocalTime slot = clk::FromEpochMs(ms - 600000);
        const AwaitedSlot s = At(t.year, t.month, t.day, t.hour, t.minute, "");
        const int em = (slot.minute + 59) % 60;
        const std::string want = text::TwoDigits(slot.year % 100) + text::TwoDigits(slot.month) +
                                 text::TwoDigits(slot.day) + text::TwoDigits(slot.hour) + text::TwoDigits(em) + ".PNG";
        ASSERT_EQ(s.path, want) << t.month << "-" << t.day << " " << t.hour << ":" << t.minute;
        ASSERT_EQ(s.minute, em);
    }
}

TEST(ImagePathStem, PrefixOfTwoOrFourCharacters)
{
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\rec\\AB2406151350.png", "C:\\rec\\AB"},
        {"/rec/XY012406151350.png", "/rec/XY01"},
        {"/rec/XY002406151350.png", "/rec/XY"},  // 00: two characters, never matches
        {"/rec/XY1A2406151350.png", "/rec/XY"},  // not digits
        {"/rec/2406151350.png", "/rec/24"},      // no prefix: the stem takes the year
        {"/rec/122406151350.png", "/rec/1224"},  // digit prefix other than 00
        {"AB2406151350.png", "AB"},              // no folder
    };
    for (const auto& [path, stem] : cases)
        EXPECT_EQ(live::ImagePathStem(path), stem) << path;
}

TEST(ImageName, DateTimeAndPattern)
{
    const live::ImageDate d = live::ImageDateOf("/rec/AB2406151350.png");
    EXPECT_EQ(d.dayText, "15");
    EXPECT_EQ(d.monthText, "06");
    EXPECT_EQ(d.imageYear, 2024);
    EXPECT_EQ(live::ImageDateOf("/rec/ABzz06151350.png").imageYear, 2000);
    EXPECT_NO_THROW(live::CheckImageTime("/rec/AB2406151350.png"));
    EXPECT_NO_THROW(live::CheckImageTime("/rec/AB240615 3 5.png"));
    EXPECT_THROW(live::CheckImageTime("/rec/AB24061513x0.png"), std::invalid_argument);
    EXPECT_THROW(live::CheckImageTime("/rec/picture.png"), std::invalid_argument);
    EXPECT_EQ(live::MonthImagePattern("24", "06"), "*2406*.PNG");
    EXPECT_EQ(live::CharsFromEnd("ab", 2), "a");
    EXPECT_EQ(live::CharsFromEnd("ab", 3), "");
}

TEST(SlotWatch, TestsEachNewPathOnceAndOnlyInCheckMinutes)
{
    testing_support::TempDir dir;
    const std::string path = dir.file("AB2406151400.PNG");
    live::SlotWatch w;
    EXPECT_FALSE(w.Ready(54, path)); // not a check minute: nothing changes
    EXPECT_EQ(w.LastExpectedImagePath, "");
    EXPECT_FALSE(w.Ready(0, path));  // tested, absent
    testing_support::WriteAll(dir.file("ab2406151400.png"), "x"); // arrives late, in lower case
    EXPECT_FALSE(w.Ready(0, path));  // same slot: not tested again
    const std::string next = dir.file("AB2406151410.PNG");
    testing_support::WriteAll(dir.file("AB2406151410.png"), "x");
    EXPECT_TRUE(w.Ready(10, next));  // the recorder's lower-case name matches
    EXPECT_FALSE(w.Ready(10, next)); // once only
    EXPECT_FALSE(w.NewSlotPending);
}

TEST(LiveTick, UploadTriggerAndLeds)
{
    for (int m = 0; m < 60; ++m) {
        EXPECT_EQ(live::UploadTriggered(m, false), m % 10 == 4) << m;
        EXPECT_FALSE(live::UploadTriggered(m, true)) << m;
        EXPECT_EQ(live::IsCheckMinute(m), m % 10 == 0) << m;
    }
    EXPECT_TRUE(live::LedsTurnRed(true));
    EXPECT_FALSE(live::LedsTurnRed(false));
}
