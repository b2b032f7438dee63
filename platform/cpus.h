#pragma once
// How many CPUs this process may run on.

namespace cpus {

// The CPUs in the calling thread's affinity mask (a taskset, a container's cpuset
// narrow it), at least 1; the system's count when the mask cannot be read.
int Usable();

} // namespace cpus
