#pragma once
// Local clock and sleep. Forms read the time only through a Clock, so tests can
// set and advance it; the fake sleep returns at once.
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

// Settable clock for tests. Sleep returns at once and only records the wait.
class FakeClock : public Clock {
public:
    explicit FakeClock(LocalTime t = {2024, 1, 1, 0, 0, 0, 0}) : now_(t) {}
    LocalTime Now() override { return now_; }
    void Sleep(int ms) override { slept_ms += ms; }
    void Set(const LocalTime& t) { now_ = t; }
    void AdvanceMs(int64_t ms);
    int64_t slept_ms = 0;

private:
    LocalTime now_;
};

// Milliseconds since 1970-01-01 00:00 of a calendar time (no time zone involved)
// and back; used for clock arithmetic such as "ten minutes earlier".
int64_t ToEpochMs(const LocalTime& t);
LocalTime FromEpochMs(int64_t ms);
int DaysInMonth(int year, int month);

} // namespace clk
