#include "platform/cpus.h"

#include "tests/common/cpu_mask.h"

#include <gtest/gtest.h>

// A mask narrower than the machine counts only the CPUs it holds.
TEST(UsableCpus, AreThoseOfTheThreadsMask)
{
    testing_support::CpuMask mask;
    const std::size_t all = mask.Allowed().size();
    ASSERT_GE(all, 1u);
    EXPECT_EQ(cpus::Usable(), static_cast<int>(all));
    for (std::size_t n : {std::size_t{1}, std::size_t{2}, all}) {
        if (!mask.Narrow(n))
            continue; // fewer CPUs here than the case needs
        EXPECT_EQ(cpus::Usable(), static_cast<int>(n)) << n << " of " << all;
    }
}
