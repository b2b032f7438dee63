/*
 * Goes through epoch milliseconds, so a step carries across minutes and dates.
 */
#include "tests/support/fake_clock.h"

namespace clk {

void FakeClock::AdvanceMs(int64_t ms)
{
    now_ = FromEpochMs(ToEpochMs(now_) + ms);
}

} // namespace clk
