#pragma once
// The date working set: read from the local clock by whichever handler needs it and
// used by the next.
#include "platform/clock.h"

#include <cstdint>
#include <string>

namespace dates {

struct DateWorkingSet {
    clk::LocalTime NowStamp;
    int16_t CurYear = 0, CurMonth = 0, CurDay = 0, CurHour = 0, CurMin = 0, CurSec = 0, CurMSec = 0;
    std::string CurDayText, CurMonthText, CurYearText;

    // NowStamp set to `now`, CurYear, CurMonth and CurDay to its date.
    void TakeDate(const clk::LocalTime& now);
    // NowStamp set to `now`, CurHour, CurMin, CurSec and CurMSec to its time of day;
    // the date numbers and texts are left as they are.
    void TakeTime(const clk::LocalTime& now);
    // TakeDate and TakeTime, then the two-digit day and month texts and the year text.
    void TakeAll(const clk::LocalTime& now);
};

} // namespace dates
