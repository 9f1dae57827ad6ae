/*
 * Builds the source menu from the stored module list instead of from live panels. The list is cut
 * into type ids, these are sorted, and each type then appends its outputs. Type ids and source ids
 * are different numbers for units with several outputs, so those branches compute the source ids
 * from the unit's place within its kind.
 */
#include "gui/editor/racks/ModSourceMenu.h"

#include <algorithm>
#include <vector>

namespace ModSourceMenu
{
    void addSourceMenuEntries (juce::PopupMenu& menu, int t)
    {
        // The shift by 2 leaves 0 for a menu closed without a choice and 1 for "Clear"; source 0
        // becomes item 2.
        const auto add = [&menu] (int sourceId, const juce::String& label) { menu.addItem (sourceId + 2, label); };

        if (t >= 0 && t <= 7)
            add (t, "LFO" + juce::String (t + 1));
        else if (t >= 8 && t <= 11)
            add (t, "RND" + juce::String (t - 7));
        else if (t >= 12 && t <= 15)
            add (t, "ENVF" + juce::String (t - 11));
        else if (t >= 16 && t <= 19)
        {
            // An XY pad offers its X and its Y channel.
            const auto unit = t - 16;
            // Type 17 is unit 1 and gives sources 18 and 19, labelled X2 and Y2.
            add (16 + 2 * unit, "XY PAD X" + juce::String (unit + 1));
            add (17 + 2 * unit, "XY PAD Y" + juce::String (unit + 1));
        }
        else if (t >= 24 && t <= 27)
            add (t, "STEP SEQ" + juce::String (t - 23));
        else if (t >= 28 && t <= 31)
            add (t, "SHAPER" + juce::String (t - 27));
        else if (t >= 32 && t <= 35)
        {
            const auto unit = t - 32;
            add (32 + 2 * unit, "2DLFO X" + juce::String (unit + 1));
            add (33 + 2 * unit, "2DLFO Y" + juce::String (unit + 1));
        }
        else if (t == 40 || t == 41)
        {
            // Each macro unit carries four macros.
            const auto first = t == 40 ? 0 : 4;
            // Type 41 runs k from 4 to 7, giving sources 44 to 47 as MACRO5 to MACRO8.
            for (int k = first; k < first + 4; ++k)
                add (40 + k, "MACRO" + juce::String (k + 1));
        }
        else if (t >= 48 && t <= 51)
            add (t, "GATE SEQ" + juce::String (t - 47));
        else if (t >= 52 && t <= 55)
            add (t, "MATH" + juce::String (t - 51));
    }

    juce::PopupMenu build (const juce::String& moduleList)
    {
        juce::PopupMenu menu;
        if (moduleList.isEmpty())
            return menu;

        std::vector<int> types;
        // The integer division drops the minimised flag: "131" gives 13 - 1 = 12, ENVF1.
        for (const auto& token : juce::StringArray::fromTokens (moduleList.substring (4), " \n\r\t", {}))
            if (token.isNotEmpty())
                types.push_back (token.getIntValue() / 10 - 1);
        std::sort (types.begin(), types.end());

        menu.addItem (1, "Clear");
        for (const auto type : types)
            addSourceMenuEntries (menu, type);
        return menu;
    }
}
