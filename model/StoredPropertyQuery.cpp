#include "model/StoredPropertyQuery.h"

#include "model/FilterEngineData.h"
#include "model/FxDataHandler.h"
#include "model/RecordFields.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"
#include "model/UnitPropertyScheme.h"

namespace StoredPropertyQuery
{
    namespace
    {
        using Kind = Answer::Kind;

        // The header every rack unit carries besides its controls: minimised
        // ("z0"), the two header states ("z1", "b0"). Power and the CTRL SEQ
        // track are rows of the family tables, because the handlers read them.
        constexpr FieldSpec headerRows[] = { { 'z', RowKind::toggle, 0.0f, 1.0f, 0.0f, 0.0f, 0 },
                                             { 'z', RowKind::toggle, 0.0f, 1.0f, 0.0f, 0.0f, 1 },
                                             { 'b', RowKind::toggle, 0.0f, 1.0f, 0.0f, 0.0f, 0 } };

        // Both racks keep their scroll position as a fraction of their width.
        constexpr auto viewPositionName = "viewposfactorx";
        constexpr FieldSpec viewPositionRow{ 'v', RowKind::number, 0.0f, 1.0f, 0.0f };

        // The stored value as the handlers read it, at full precision.
        double parsed (const juce::var& stored)
        {
            return stored.toString().getDoubleValue();
        }

        // A row of a record's own table (effect units, modulators, the filter
        // section, the sequencer's settings) or of the few names above.
        Answer number (const FieldSpec* field, int digit, const juce::var& stored)
        {
            if (field == nullptr)
                return {};

            if (field->kind == RowKind::text)
                return { Kind::text, 0.0 };

            return { Kind::number, field->limit (digit, parsed (stored)) };
        }

        Answer text()
        {
            return { Kind::text, 0.0 };
        }

        // "<suffix letter><digit>" or the bare "0" after a prefix of the given
        // length: the only shapes a unit's own property has.
        bool hasUnitSuffix (const juce::String& name, int prefixLength)
        {
            const auto length = name.length();

            if (length == prefixLength + 1)
                return name[prefixLength] == '0';

            return length == prefixLength + 2 && juce::CharacterFunctions::isLetter (name[prefixLength]) &&
                   juce::CharacterFunctions::isDigit (name[prefixLength + 1]);
        }

        const FieldSpec* headerRow (const juce::String& name, int prefixLength)
        {
            for (const auto& row : headerRows)
                if (row.names (name[prefixLength], UnitPropertyScheme::lastDigit (name)))
                    return &row;

            return nullptr;
        }

        // "F_C0_c0": an effect unit. The filter section's unit, whose settings
        // live in "filtermain", keeps its header under the tree's own prefix
        // ("M_A0_z0") and its track as "A0_0".
        Answer effectRack (const juce::String& name, const juce::var& stored)
        {
            constexpr int unitPrefixLength = 5, filterUnitPrefixLength = 3;

            if (name == viewPositionName)
                return number (&viewPositionRow, 0, stored);

            if (name.startsWith ("M_A0_"))
                return hasUnitSuffix (name, unitPrefixLength) && name[unitPrefixLength] != '0'
                           ? effectRack ("A0_" + name.substring (unitPrefixLength), stored)
                           : Answer();

            if (name.startsWith ("A0_"))
            {
                if (! hasUnitSuffix (name, filterUnitPrefixLength))
                    return {};

                // Read by the effect table's positions, as the rows shared by
                // every unit (track, power) are keyed there.
                const auto suffix = name[filterUnitPrefixLength];
                if (suffix == '0' || suffix == 'a')
                    return number (FxDataHandler::findUnitField (FxDataHandler::filterSectionType,
                                                                 "F_A0_" + name.substring (filterUnitPrefixLength)),
                                   UnitPropertyScheme::lastDigit (name), stored);

                return number (headerRow (name, filterUnitPrefixLength), UnitPropertyScheme::lastDigit (name), stored);
            }

            const auto type = FxDataHandler::effectTypeOfProperty (name);

            if (type <= FxDataHandler::filterSectionType || ! name.startsWith ("F_") || name[4] != '_' ||
                ! hasUnitSuffix (name, unitPrefixLength))
                return {};

            const auto digit = UnitPropertyScheme::lastDigit (name);
            if (const auto* row = FxDataHandler::findUnitField (type, name))
                return number (row, digit, stored);

            return number (headerRow (name, unitPrefixLength), digit, stored);
        }

        // "M_A0_k0"; the rack's own "M_Z0_a0" and module list "M_Z0_b0".
        Answer modulationRack (const juce::String& name, const juce::var& stored)
        {
            constexpr int prefixLength = 5;
            const auto kind = UnitPropertyScheme::kindLetter (name);

            if (name == viewPositionName)
                return number (&viewPositionRow, 0, stored);

            if (! name.startsWith ("M_") || name[4] != '_' || ! hasUnitSuffix (name, prefixLength))
                return {};

            if (kind == 'Z')
                return name == "M_Z0_b0" ? text() : number (ModDataHandler::findField (name), 0, stored);

            if (kind < 'A' || kind > 'J' || ! juce::CharacterFunctions::isDigit (name[3]))
                return {};

            const auto digit = UnitPropertyScheme::lastDigit (name);
            if (const auto* row = ModDataHandler::findField (name))
                return number (row, digit, stored);

            return number (headerRow (name, prefixLength), digit, stored);
        }

        Answer filterSection (const juce::String& name, const juce::var& stored)
        {
            if (name == "presetname")
                return text();

            if (name.length() != 5 || name[0] != 'A' || name[2] != '_')
                return {};

            return number (FilterEngineData::findField (name), UnitPropertyScheme::lastDigit (name), stored);
        }

        // "trigseq": the track probabilities ("A6_l0" .. "A6_m5"), those of its
        // probability rows ("prob1" .. "prob16") and copies of the sequencer's
        // settings ("S_b0", host parameters) are numbers; the track names, the
        // grid patterns (texts the handler parses itself) and the rest are
        // kept as stored.
        Answer controlSequencer (const juce::String& name, const juce::var& stored)
        {
            if (name.startsWith ("prob") || name.startsWith ("A6_l") || name.startsWith ("A6_m"))
                return number (&GateCtrlSeqData::probabilityField, 0, stored);

            if (name.length() == 4 && name.startsWith ("S_"))
                if (const auto* row = GateCtrlSeqData::findSetting (name))
                    return number (row, UnitPropertyScheme::lastDigit (name), stored);

            return text();
        }
    } // namespace

    Answer query (Area area, const juce::String& propertyName, const juce::var& stored)
    {
        switch (area)
        {
        case Area::effectRack:
            return effectRack (propertyName, stored);
        case Area::modulationRack:
            return modulationRack (propertyName, stored);
        case Area::filterSection:
            return filterSection (propertyName, stored);
        case Area::controlSequencer:
            return controlSequencer (propertyName, stored);
        }

        return {};
    }
} // namespace StoredPropertyQuery
