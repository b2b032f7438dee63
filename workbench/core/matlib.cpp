/*
 * Converts between a signed decimal value and its three parts in sixtieths, working on the
 * magnitude in both directions and settling the sign separately.
 */
#include "workbench/core/matlib.h"

#include <cmath>

namespace angles {

void DmsToDeg(int32_t deg, int32_t min, double sec, double& value)
{
    const long double magnitude = std::fabs(static_cast<long double>(deg)) +
                                  std::fabs(static_cast<long double>(min)) / 60 +
                                  std::fabs(static_cast<long double>(sec)) / 3600;
    const bool negative = deg < 0 || min < 0 || sec < 0.0;
    value = static_cast<double>(negative ? -magnitude : magnitude);
}

void DegToDms(double value, int32_t& deg, int32_t& min, double& sec)
{
    long double x = std::fabs(static_cast<long double>(value));
    deg = static_cast<int32_t>(static_cast<int64_t>(x));
    // Narrowed to double before the minutes are taken, as the seconds depend on it.
    const double xm = static_cast<double>((x - deg) * 60);
    min = static_cast<int32_t>(static_cast<int64_t>(xm));
    sec = static_cast<double>((static_cast<long double>(xm) - min) * 60);
    // The sign goes on after the split. For -0.5 the split gives 0, 30 and 0, so min becomes -30,
    // and DmsToDeg turns 0, -30, 0 back into -0.5.
    if (value < 0) {
        if (deg != 0)
            deg = -deg;
        else if (min != 0)
            min = -min;
        else
            sec = -sec;
    }
}

} // namespace angles
