#include "workbench/core/frame.h"

#include "platform/text.h"

std::string GetWindowsName(int major, int minor)
{
    struct Entry {
        int major, minor;
        const char* name;
    };
    static const Entry kNames[] = {
        {4, 0, "Windows 95"},   {4, 10, "Windows 98"}, {4, 90, "Windows ME"},   {5, 0, "Windows 2000"},
        {5, 1, "Windows XP"},   {6, 0, "Windows Vista"}, {6, 1, "Windows 7"},
    };
    for (const Entry& e : kNames)
        if (e.major == major && e.minor == minor)
            return e.name;
    return "Unknown (Windows " + std::to_string(major) + "." + std::to_string(minor) + ")";
}

void DateWorkingSet::TakeDate(const clk::LocalTime& now)
{
    NowStamp = now;
    CurYear = static_cast<int16_t>(now.year);
    CurMonth = static_cast<int16_t>(now.month);
    CurDay = static_cast<int16_t>(now.day);
}

void DateWorkingSet::TakeAll(const clk::LocalTime& now)
{
    TakeDate(now);
    CurHour = static_cast<int16_t>(now.hour);
    CurMin = static_cast<int16_t>(now.minute);
    CurSec = static_cast<int16_t>(now.second);
    CurMSec = static_cast<int16_t>(now.msec);
    CurDayText = text::TwoDigits(CurDay);
    CurMonthText = text::TwoDigits(CurMonth);
    CurYearText = text::IntToStr(CurYear);
}
