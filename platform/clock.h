#pragma once
// Local clock and sleep. Forms read the time only through a Clock, so tests can
// set and advance it and their sleep returns at once.
#include <cstdint>

namespace clk {

struct LocalTime {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, msec = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalTime Now() = 0;
    virtual void Sleep(int ms) = 0;
};

// The system's local clock and a real sleep.
class SystemClock : public Clock {
public:
    LocalTime Now() override;
    void Sleep(int ms) override;
};

// Milliseconds since 1970-01-01 00:00 of a calendar time (no time zone involved)
// and back; used for clock arithmetic such as "ten minutes earlier".
int64_t ToEpochMs(const LocalTime& t);
LocalTime FromEpochMs(int64_t ms);
int DaysInMonth(int year, int month);

} // namespace clk
