#pragma once
// Settable clock for tests and benches. Sleep returns at once and only records the wait.
#include "platform/clock.h"

#include <cstdint>

namespace clk {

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

} // namespace clk
