#include "model/StoredPropertyQuery.h"

#include "model/FilterEngineData.h"
#include "model/FxDataHandler.h"
#include "model/RecordFields.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"
#include "model/UnitHeaderRows.h"

namespace StoredPropertyQuery
{
    namespace
    {
        using Kind = Answer::Kind;
        using Form = StoredName::Form;

        // Both racks keep their scroll position as a fraction of their width.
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

        // A unit's own row, or else one of the header its panel keeps.
        Answer unitOrHeader (const FieldSpec* row, const StoredName& name, const juce::var& stored)
        {
            return number (row != nullptr ? row : UnitHeaderRows::panelRow (name.letter, name.digit), name.digit,
                           stored);
        }

        // "F_C0_c0": an effect unit. The filter section's unit keeps its
        // track and power in the rows every unit has.
        Answer effectRack (const StoredName& name, const juce::var& stored)
        {
            if (name.form == Form::viewPosition)
                return number (&viewPositionRow, 0, stored);

            if (name.form == Form::filterUnit)
            {
                if (name.letter == UnitHeaderRows::track.letter || name.letter == UnitHeaderRows::power.letter)
                    return number (FxDataHandler::findUnitField (FxDataHandler::filterSectionType, name), name.digit,
                                   stored);

                return unitOrHeader (nullptr, name, stored);
            }

            const auto type = FxDataHandler::effectType (name);
            if (name.form != Form::unitProperty || type <= FxDataHandler::filterSectionType)
                return {};

            return unitOrHeader (FxDataHandler::findUnitField (type, name), name, stored);
        }

        // "M_A0_k0"; the rack's own "M_Z0_a0" and module list "M_Z0_b0".
        Answer modulationRack (const StoredName& name, const juce::var& stored)
        {
            if (name.form == Form::viewPosition)
                return number (&viewPositionRow, 0, stored);

            if (name.form != Form::unitProperty)
                return {};

            if (name.kind == 'Z')
                return name.isRackSetting ('b') ? text() : number (ModDataHandler::findField (name), 0, stored);

            return unitOrHeader (ModDataHandler::findField (name), name, stored);
        }

        Answer filterSection (const StoredName& name, const juce::var& stored)
        {
            if (name.form == Form::presetName)
                return text();

            if (name.form != Form::unitProperty)
                return {};

            return number (FilterEngineData::findField (name), name.digit, stored);
        }

        // "trigseq": the track probabilities ("A6_l0" .. "A6_m5"), those of its
        // probability rows ("prob1" .. "prob16") and copies of the sequencer's
        // settings ("S_b0", host parameters) are numbers; the track names, the
        // grid patterns (texts the handler parses itself) and the rest are
        // kept as stored.
        Answer controlSequencer (const StoredName& name, const juce::var& stored)
        {
            if (name.form == Form::trackProbability || name.form == Form::rowProbability)
                return number (&GateCtrlSeqData::probabilityField, 0, stored);

            if (name.form == Form::sequencerSetting)
                if (const auto* row = GateCtrlSeqData::findSetting (name))
                    return number (row, name.digit, stored);

            return text();
        }
    } // namespace

    Answer query (const StoredName& name, const juce::var& stored)
    {
        switch (name.area)
        {
        case Area::effectRack:
            return effectRack (name, stored);
        case Area::modulationRack:
            return modulationRack (name, stored);
        case Area::filterSection:
            return filterSection (name, stored);
        case Area::controlSequencer:
            return controlSequencer (name, stored);
        }

        return {};
    }

    Answer query (Area area, const juce::String& propertyName, const juce::var& stored)
    {
        return query (StoredName::read (area, propertyName), stored);
    }
} // namespace StoredPropertyQuery
