/*
 * Copies a clock reading into numbers and texts. TakeDate and TakeTime leave the texts as they
 * were, so these can lag behind the numbers until TakeAll runs.
 */
#include "workbench/core/date_working_set.h"

#include "platform/text.h"

namespace dates {

void DateWorkingSet::TakeDate(const clk::LocalTime& now)
{
    NowStamp = now;
    CurYear = static_cast<int16_t>(now.year);
    CurMonth = static_cast<int16_t>(now.month);
    CurDay = static_cast<int16_t>(now.day);
}

void DateWorkingSet::TakeTime(const clk::LocalTime& now)
{
    NowStamp = now;
    CurHour = static_cast<int16_t>(now.hour);
    CurMin = static_cast<int16_t>(now.minute);
    CurSec = static_cast<int16_t>(now.second);
    CurMSec = static_cast<int16_t>(now.msec);
}

void DateWorkingSet::TakeAll(const clk::LocalTime& now)
{
    TakeDate(now);
    TakeTime(now);
    // Built from the numbers TakeDate has just set; day 5 gives "05".
    CurDayText = text::TwoDigits(CurDay);
    CurMonthText = text::TwoDigits(CurMonth);
    CurYearText = text::IntToStr(CurYear);
}

} // namespace dates
