#pragma once
// Start-up pieces of the workbench that need no widget.
#include "platform/clock.h"

#include <cstdint>
#include <string>

// The Windows version name by major and minor version number.
std::string GetWindowsName(int major, int minor);

// The date working set: read from the local clock by whichever handler needs it and
// used by the next.
struct DateWorkingSet {
    clk::LocalTime NowStamp;
    int16_t CurYear = 0, CurMonth = 0, CurDay = 0, CurHour = 0, CurMin = 0, CurSec = 0, CurMSec = 0;
    std::string CurDayText, CurMonthText, CurYearText;

    // NowStamp := now; CurYear, CurMonth, CurDay := its date.
    void TakeDate(const clk::LocalTime& now);
    // TakeDate, the time of NowStamp, and the two-digit day and month texts and the
    // year text.
    void TakeAll(const clk::LocalTime& now);
};
