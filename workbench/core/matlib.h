#pragma once
// Degrees, minutes and seconds to a signed decimal value and back. The workbench
// uses them on hours (h, min, s) as well as on angles. Arguments are not checked.
#include <cstdint>

namespace angles {

// Negative when any one part is negative; the magnitude is |deg| + |min|/60 + |sec|/3600.
void DmsToDeg(int32_t deg, int32_t min, double sec, double& value);
// Degrees and minutes are truncated, never rounded up; a negative value puts its
// sign on the first non-zero part.
void DegToDms(double value, int32_t& deg, int32_t& min, double& sec);

} // namespace angles
