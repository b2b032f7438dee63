#pragma once
// Calendar dates with an hour of the day to Modified Julian Dates and back. The
// MJD counts days from 1858-11-17 00:00; dates up to 1582-10-04 are Julian, from
// 1582-10-15 on Gregorian. Arguments are not checked.
#include <cstdint>

namespace calendar {

// hour: hours plus the fraction of an hour.
double CalendarToMjd(int32_t day, int32_t month, int32_t year, double hour);
void MjdToCalendar(double mjd, int32_t& day, int32_t& month, int32_t& year, double& hour);

} // namespace calendar
