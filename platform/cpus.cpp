#include "platform/cpus.h"

#include <algorithm>
#include <sched.h>
#include <thread>

namespace cpus {

int Usable()
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof mask, &mask) == 0)
        return std::max(1, CPU_COUNT(&mask));
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

} // namespace cpus
