#include "support/AllocationCounter.h"

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

#include <vector>

// The allocation tests are only as good as the counter: prove it sees both
// operator new and JUCE's malloc-based blocks, and only on its own thread.
TEST (AllocationCounter, CountsNewAndMallocOnTheCallingThread)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "allocation counting is off under AddressSanitizer";
#endif
    nqtest::ScopedAllocationCounter counter;
    std::vector<int> v (16);
    juce::HeapBlock<float> block (16);
    EXPECT_GE (counter.getCount(), 2u);

    const auto before = counter.getCount();
    std::thread other ([] { std::vector<int> elsewhere (32); });
    other.join();
    EXPECT_LE (counter.getCount() - before, 1u); // the thread object itself may allocate here
}
