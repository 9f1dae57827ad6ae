// A table of value texts: each function at one value and the text it must give.
#pragma once

#include "gui/fxpanels/FxValueTexts.h"

#include <gtest/gtest.h>

#include <vector>

namespace nqtest
{
    struct TextCase
    {
        const char* what;
        FxValueTexts::ValueText text;
        double x;
        const char* expected;
    };

    inline void expectTexts (const std::vector<TextCase>& cases)
    {
        for (const auto& c : cases)
            EXPECT_EQ (c.text (c.x), juce::String (c.expected)) << c.what << " at " << c.x;
    }
} // namespace nqtest
