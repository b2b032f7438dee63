#pragma once
// Narrows the calling thread to some of the CPUs it may run on, as a taskset or a
// container's cpuset would, and gives the thread its own mask back when it goes.
#include <sched.h>
#include <vector>

namespace testing_support {

class CpuMask {
public:
    CpuMask() { sched_getaffinity(0, sizeof old_, &old_); }
    ~CpuMask() { sched_setaffinity(0, sizeof old_, &old_); }
    CpuMask(const CpuMask&) = delete;
    CpuMask& operator=(const CpuMask&) = delete;

    // The CPUs the thread could run on before.
    std::vector<int> Allowed() const
    {
        std::vector<int> cpus;
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &old_))
                cpus.push_back(c);
        return cpus;
    }
    // Runs the thread on the first n of them; false when it cannot.
    bool Narrow(std::size_t n) const
    {
        const std::vector<int> cpus = Allowed();
        if (n > cpus.size())
            return false;
        cpu_set_t set;
        CPU_ZERO(&set);
        for (std::size_t i = 0; i < n; ++i)
            CPU_SET(cpus[i], &set);
        return sched_setaffinity(0, sizeof set, &set) == 0;
    }

private:
    cpu_set_t old_;
};

} // namespace testing_support
