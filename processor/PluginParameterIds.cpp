#include "processor/PluginParameterIds.h"

PluginParameterIds::PluginParameterIds()
{
    buildTable();
}

void PluginParameterIds::buildTable()
{
    for (int i = 0; i < numParameters; ++i)
    {
        paramIds.add (i == dummyIndex ? juce::String ("dummy") : "p" + juce::String (i));
        paramNames.add (paramIds[i]);
        paramLabels.add ({});
        paramRanges.add ({ 0.0f, 1.0f });
        paramDefaults.add (0.0f);
        paramTextFunctions.push_back ([] (float v, int) { return juce::String (v); });
        versionHints.add (1);
    }
}
