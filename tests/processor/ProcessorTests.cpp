#include "processor/NQVantorAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

TEST (Processor, Smoke)
{
    NQVantorAudioProcessor p;
    EXPECT_EQ (p.getName(), "NQ-Vantor");
}
