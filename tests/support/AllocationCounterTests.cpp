#include "support/AllocationCounter.h"

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

#include <vector>

// The allocation tests are only as good as the counter: prove it sees both
// operator new and JUCE's malloc-based blocks, and only on its own thread.
TEST (AllocationCounter, CountsNewAndMallocOnTheCallingThread)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "allocation counting is off under the sanitizers";
#endif
    nqtest::ScopedAllocationCounter counter;
    {
        // Published through a volatile pointer so the compiler cannot elide them.
        static std::vector<int>* volatile vectorSink;
        static float* volatile blockSink;
        vectorSink = new std::vector<int> (16);
        juce::HeapBlock<float> block (16);
        blockSink = block.get();
        delete vectorSink;
    }
    EXPECT_GE (counter.getCount(), 3u); // the vector object, its storage, the heap block

    const auto before = counter.getCount();
    std::thread other ([]
    {
        static int* volatile sink;
        for (int i = 0; i < 20; ++i)
        {
            sink = new int[8];
            delete[] sink;
        }
    });
    other.join();
    EXPECT_LT (counter.getCount() - before, 5u); // only the thread's own bookkeeping counts here
}
