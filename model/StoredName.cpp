#include "model/StoredName.h"

namespace
{
    // The first characters of a name (0 past its end), its length and its last character.
    struct Characters
    {
        static constexpr int kept = 8;

        juce::juce_wchar at[kept]{};
        int length = 0;
        juce::juce_wchar last = 0;

        explicit Characters (const juce::String& name) noexcept
        {
            // One walk over the text: String's length() and operator[] would
            // each walk it again from the start.
            for (auto p = name.getCharPointer(); ! p.isEmpty(); ++length)
            {
                last = p.getAndAdvance();
                if (length < kept)
                    at[length] = last;
            }
        }

        juce::juce_wchar operator[] (int position) const noexcept { return position < kept ? at[position] : 0; }

        bool startsWith (const char* text) const noexcept
        {
            for (int i = 0; text[i] != 0; ++i)
                if (i >= kept || at[i] != static_cast<juce::juce_wchar> (text[i]))
                    return false;

            return true;
        }

        // "<letter><digit>" or the bare "0" after a prefix of the given
        // length: the only shapes a unit's own property has.
        bool hasUnitSuffix (int prefixLength) const noexcept
        {
            if (length == prefixLength + 1)
                return at[prefixLength] == '0';

            return length == prefixLength + 2 && juce::CharacterFunctions::isLetter (at[prefixLength]) &&
                   juce::CharacterFunctions::isDigit (at[prefixLength + 1]);
        }
    };

    bool isDigit (juce::juce_wchar c) noexcept
    {
        return c >= '0' && c <= '9';
    }

    int digitValue (juce::juce_wchar c) noexcept
    {
        return isDigit (c) ? static_cast<int> (c - '0') : 0;
    }

    // The number after "prob", -1 unless it is digits only; more digits than
    // any track has read as no track rather than overflowing.
    int probabilityTrack (const juce::String& name) noexcept
    {
        auto p = name.getCharPointer();
        for (int i = 0; i < 4; ++i)
            ++p;

        if (p.isEmpty())
            return -1;

        constexpr int cap = 100000;
        int number = 0;

        while (! p.isEmpty())
        {
            const auto c = p.getAndAdvance();
            if (! isDigit (c))
                return -1;

            number = juce::jmin (number * 10 + digitValue (c), cap);
        }

        return number;
    }

    using Area = StoredName::Area;
    using Form = StoredName::Form;

    // "F_C0_c0", "M_A3_k2": family or kind, unit digit, field letter.
    void readRackPositions (StoredName& result, const Characters& c) noexcept
    {
        result.kind = c[2];
        result.unit = digitValue (c[3]);
        result.unitIsDigit = isDigit (c[3]);
        result.letter = c[5];
    }

    Form effectRackForm (StoredName& result, const juce::String& name, const Characters& c) noexcept
    {
        constexpr int unitPrefix = 5, filterUnitPrefix = 3;

        if (name == "viewposfactorx")
            return Form::viewPosition;

        // The filter section's unit, whose settings live in "filtermain",
        // keeps its header under its tree's own prefix ("M_A0_z0") and its
        // track as "A0_0"; a bare track under that prefix is none of them.
        if (c.startsWith ("M_A0_"))
            return c.hasUnitSuffix (unitPrefix) && c[unitPrefix] != '0' ? Form::filterUnit : Form::other;

        if (c.startsWith ("A0_"))
        {
            if (! c.hasUnitSuffix (filterUnitPrefix))
                return Form::other;

            result.letter = c[filterUnitPrefix];
            return Form::filterUnit;
        }

        return c[0] == 'F' && c[1] == '_' && c[4] == '_' && c.hasUnitSuffix (unitPrefix) ? Form::unitProperty
                                                                                          : Form::other;
    }

    Form modulationRackForm (const juce::String& name, const StoredName& result, const Characters& c) noexcept
    {
        if (name == "viewposfactorx")
            return Form::viewPosition;

        if (c[0] != 'M' || c[1] != '_' || c[4] != '_' || ! c.hasUnitSuffix (5))
            return Form::other;

        // The rack's own settings ("M_Z0_a0") take any unit character; a
        // unit's must be a digit.
        const auto isUnitKind = result.kind >= 'A' && result.kind <= 'J' && result.unitIsDigit;
        return result.kind == 'Z' || isUnitKind ? Form::unitProperty : Form::other;
    }

    void readSequencer (StoredName& result, const juce::String& name, const Characters& c) noexcept
    {
        // The settings ("S_b0", host parameters and their copies) carry their
        // letter third, the track rows ("A6_l3") fourth.
        result.letter = c[0] == 'S' ? c[2] : c[3];

        if (c.startsWith ("prob"))
        {
            result.form = Form::rowProbability;
            result.track = probabilityTrack (name);
            result.exact = (c.length == 5 || c.length == 6) && result.track >= 0;
        }
        else if (c.startsWith ("A6_l") || c.startsWith ("A6_m"))
        {
            result.form = Form::trackProbability;
            result.exact = c.length == 5 && isDigit (c[4]);
        }
        else if (c.startsWith ("A6_") && c.length == 5 && (c[3] == 'j' || c[3] == 'k'))
        {
            result.form = Form::trackName;
            result.exact = isDigit (c[4]);
        }
        else if (name == "pattern" || name == "A6_a0")
        {
            result.form = Form::sequencerState;
            result.exact = true;
        }
        else if (c.startsWith ("S_") && c.length == 4)
        {
            result.form = Form::sequencerSetting;
            result.exact = true;
        }
        else if (c[0] == 'G')
        {
            result.form = Form::gridEntry;
            result.exact = true;
        }
    }
} // namespace

StoredName StoredName::read (Area area, const juce::String& name) noexcept
{
    const Characters c (name);

    StoredName result;
    result.area = area;
    result.digit = digitValue (c.last);

    switch (area)
    {
    case Area::effectRack:
        readRackPositions (result, c);
        result.form = effectRackForm (result, name, c);
        break;

    case Area::modulationRack:
        readRackPositions (result, c);
        result.form = modulationRackForm (name, result, c);
        break;

    case Area::filterSection:
        // "A1_c0": model digit, field letter.
        result.unit = digitValue (c[1]);
        result.unitIsDigit = isDigit (c[1]);
        result.letter = c[3];

        if (name == "presetname")
            result.form = Form::presetName;
        else if (c.length == 5 && c[0] == 'A' && c[2] == '_')
            result.form = Form::unitProperty;
        break;

    case Area::controlSequencer:
        readSequencer (result, name, c);
        break;
    }

    if (result.form != Form::other && area != Area::controlSequencer)
        result.exact = true;

    return result;
}
