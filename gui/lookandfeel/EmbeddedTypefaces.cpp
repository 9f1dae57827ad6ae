/*
 * Turns font files compiled into the binary into JUCE typefaces and maps face names onto them. A
 * name goes through forFaceName to one getter, whose function-local static parses the bytes on
 * first use and hands the same reference-counted pointer to later callers. C++ runs that
 * initialisation once even when two threads arrive together.
 */
#include "gui/lookandfeel/EmbeddedTypefaces.h"

#include <NqFontData.h>

namespace
{
    // Makes a new typeface at each call, so the getters hold its result in a static; two calls on
    // the same bytes give two separate typefaces.
    juce::Typeface::Ptr fromData (const char* data, int size)
    {
        return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    }
}

juce::Typeface::Ptr EmbeddedTypefaces::ubuntuLight()
{
    static const auto face = fromData (NqFontData::Ubuntu_300Light_ttf, NqFontData::Ubuntu_300Light_ttfSize);
    return face;
}

juce::Typeface::Ptr EmbeddedTypefaces::ubuntuRegular()
{
    static const auto face = fromData (NqFontData::Ubuntu_400Regular_ttf, NqFontData::Ubuntu_400Regular_ttfSize);
    return face;
}

juce::Typeface::Ptr EmbeddedTypefaces::ubuntuMedium()
{
    static const auto face = fromData (NqFontData::Ubuntu_500Medium_ttf, NqFontData::Ubuntu_500Medium_ttfSize);
    return face;
}

juce::Typeface::Ptr EmbeddedTypefaces::ubuntuBold()
{
    static const auto face = fromData (NqFontData::Ubuntu_700Bold_ttf, NqFontData::Ubuntu_700Bold_ttfSize);
    return face;
}

juce::Typeface::Ptr EmbeddedTypefaces::ubuntuBoldSemi()
{
    // Same bytes as ubuntuBold but a static of its own, so the two getters return different
    // pointers.
    static const auto face = fromData (NqFontData::Ubuntu_700Bold_ttf, NqFontData::Ubuntu_700Bold_ttfSize);
    return face;
}

juce::Typeface::Ptr EmbeddedTypefaces::barlowBold()
{
    static const auto face = fromData (NqFontData::Barlow_700Bold_ttf, NqFontData::Barlow_700Bold_ttfSize);
    return face;
}

juce::Typeface::Ptr EmbeddedTypefaces::kaushanScript()
{
    static const auto face =
        fromData (NqFontData::KaushanScriptRegular_otf, NqFontData::KaushanScriptRegular_otfSize);
    return face;
}

juce::Typeface::Ptr EmbeddedTypefaces::forFaceName (const juce::String& faceName)
{
    // Compared in this order; the first equal name wins. Only the name
    // counts: a bold or italic style never picks another face.
    if (faceName == "Thin" || faceName == "Light")
        return ubuntuLight();
    if (faceName == "Regular")
        return ubuntuRegular();
    if (faceName == "Medium")
        return ubuntuMedium();
    if (faceName == "SemiBold")
        return ubuntuBoldSemi();
    if (faceName == "Bold" || faceName == "Black")
        return ubuntuBold();
    if (faceName == "Numb")
        return barlowBold();
    if (faceName == "Numb2")
        return kaushanScript();

    // Case matters, so "bold" misses each test above and lands here, as does an empty name.
    return ubuntuMedium();
}
