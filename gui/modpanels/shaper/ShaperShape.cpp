/*
 * Moves a shape between its forms: tree properties, preset XML, a list of points, a drawn path and
 * the engine's copy. The list is the common form, and its fields are curvature, level and position
 * in that order. A point's curvature bends the segment that starts there, and the last point
 * starts the tail. Two points at one position make a vertical edge, so code here relies on
 * positions that never decrease, not on strictly rising ones.
 */
#include "gui/modpanels/shaper/ShaperShape.h"

#include "engine/dsp/CurveFunctions.h"
#include "engine/modulators/NqShaperEngine.h"
#include "model/ModDataHandler.h"

#include <array>
#include <cmath>

namespace ShaperShape
{
    std::vector<ShaperPoint> read (const juce::ValueTree& tree, const Stems& stems)
    {
        const auto raw = readShaperTree (tree, stems.x, stems.y, stems.c);

        // An empty result tells the caller that no shape was read; the cleaning step is not run on
        // an empty list.
        if (raw.empty())
            return {};

        const auto list = cleanedShaperPoints (raw);
        return { list.begin(), list.end() };
    }

    void write (juce::ValueTree& tree, const Stems& stems, const std::vector<ShaperPoint>& points)
    {
        // Going from five points to three would otherwise leave x4 to c5 behind, and they would be
        // read back as points. Any other property on this tree goes too.
        tree.removeAllProperties (nullptr);

        for (size_t i = 0; i < points.size(); ++i)
        {
            const auto n = juce::String ((int) i + 1);
            tree.setProperty (stems.x + n, (double) points[i].position, nullptr);
            tree.setProperty (stems.y + n, (double) points[i].level, nullptr);
            tree.setProperty (stems.c + n, (double) points[i].curvature, nullptr);
        }
    }

    std::vector<ShaperPoint> defaultShape()
    {
        // The second point lies halfway, so the rest of the range belongs to the tail.
        return { { 0.0f, 0.0f, 0.0f }, { 0.0f, 1.0f, 0.5f } };
    }

    std::vector<ShaperPoint> randomShape (juce::Random& random, int pattern)
    {
        // Any value outside 0 to 2 asks for a random choice of pattern.
        if (pattern < 0 || pattern > 2)
            pattern = random.nextInt (3);

        const auto u = [&random] { return random.nextFloat(); };
        std::vector<ShaperPoint> points;

        if (pattern == 0)
        {
            // Random points, evenly spaced.
            const auto n = 4 * (1 + random.nextInt (8));

            for (int k = 0; k < n; ++k)
            {
                // The level is drawn before the curvature; swapping the draws changes the shape a
                // given seed produces.
                const auto y = u();
                points.push_back ({ 2.0f * u() - 1.0f, y, (float) k / (float) n });
            }
        }
        else if (pattern == 1)
        {
            // Teeth: falling, rising or triangular.
            const auto teeth = 4 * (1 + random.nextInt (4));
            const auto b = 1.0f / (float) teeth;
            const auto curved = u() > 0.3f;
            const auto randomHeights = u() > 0.3f;
            const auto form = random.nextInt (3);
            points.push_back ({ 0.0f, 0.0f, 0.0f });

            for (int i = 0; i < teeth; ++i)
            {
                const auto y = randomHeights ? 0.1f + 0.9f * u() : 1.0f;
                // Stays within -0.95 to 0.95, inside the curvature range of -1 to 1.
                const auto r = curved ? 1.9f * (u() - 0.5f) : 0.0f;
                const auto fi = (float) i;

                // With four teeth b is 0.25. Form 0 peaks at 0 and falls to zero at 0.25, form 1
                // rises to its peak at 0.25 and drops there, form 2 peaks at 0.125.
                if (form == 0)
                    points.push_back ({ r, y, fi * b });
                else if (form == 1)
                    points.push_back ({ 0.0f, y, (fi + 1.0f) * b });
                else
                    points.push_back ({ r, y, (fi + 0.5f) * b });

                // The last tooth gets no closing zero; what follows it is left to the tail. In
                // form 1 the bend sits on the zero point, because the rising segment starts there.
                if (i < teeth - 1)
                    points.push_back ({ form == 0 ? 0.0f : r, 0.0f, (fi + 1.0f) * b });
            }
        }
        else
        {
            // Steps; the first and the last share a level, which the tail holds.
            const auto k = 8 * (1 + random.nextInt (8));
            // One width is left free for the tail: k = 8 gives three steps of 0.25, which end at
            // 0.75.
            const auto steps = k / 2 - 1;
            const auto width = 2.0f / (float) k;
            const auto outer = u();

            for (int i = 0; i < steps; ++i)
            {
                const auto level = (i == 0 || i == steps - 1) ? outer : u();
                // Two points of equal level make the flat part; the next step starts at the same
                // position, which makes the jump.
                points.push_back ({ 0.0f, level, (float) i * width });
                points.push_back ({ 0.0f, level, (float) (i + 1) * width });
            }
        }

        return points;
    }

    void handToEngine (ModDataHandler* model, int instance, const std::vector<ShaperPoint>& points)
    {
        if (model != nullptr)
            model->shaperUnits.at ((size_t) instance).setPoints (points);
    }

    juce::String shortName (const juce::String& propertyName)
    {
        const auto length = propertyName.length();

        // Finds the shortest ending of two or more characters that is not purely digits. For
        // "abcx12" the ending "12" is passed over and "x12" returned; a name of digits alone comes
        // back whole.
        for (int count = 2; count <= length; ++count)
        {
            const auto ending = propertyName.substring (length - count);

            if (! ending.containsOnly ("0123456789"))
                return ending;
        }

        return propertyName;
    }

    juce::ValueTree shortNameTree (const juce::ValueTree& tree)
    {
        juce::ValueTree result (treeType);

        for (int i = 0; i < tree.getNumProperties(); ++i)
        {
            const auto name = tree.getPropertyName (i);
            result.setProperty (shortName (name.toString()), tree[name], nullptr);
        }

        return result;
    }

    std::unique_ptr<juce::XmlElement> presetXml (const juce::ValueTree& tree, const juce::String& presetName)
    {
        auto xml = shortNameTree (tree).createXml();
        // Set after the names were shortened, since shortName would turn "presetname" into "me".
        xml->setAttribute ("presetname", presetName);
        return xml;
    }

    std::optional<std::vector<ShaperPoint>> fromPreset (const juce::ValueTree& preset)
    {
        using Triple = std::array<std::optional<double>, 3>;
        std::vector<Triple> triples;
        int matched = 0;

        for (int i = 0; i < preset.getNumProperties(); ++i)
        {
            const auto name = preset.getPropertyName (i).toString();
            const auto field = juce::String ("xyc").indexOfChar (name[0]);
            const auto digits = name.substring (1);

            // "x1", "c12"; never "x", "x0", "x01" or "presetname".
            if (field < 0 || digits.isEmpty() || ! digits.containsOnly ("0123456789") || digits[0] == '0' ||
                digits.length() > 4)
                continue;

            const auto n = digits.getIntValue();

            // Checked before the resize below, so a large number in a preset cannot make the list
            // grow beyond the limit.
            if (n > ShaperPointList::maxPoints)
                return std::nullopt;

            // Going through text handles numbers and XML strings alike; text that is no number
            // reads as 0.
            const auto value = preset[preset.getPropertyName (i)].toString().getDoubleValue();

            // Has to come before the limiting further down, because jlimit lets NaN through.
            if (! std::isfinite (value))
                return std::nullopt;

            if ((int) triples.size() < n)
                triples.resize ((size_t) n);

            triples[(size_t) n - 1][(size_t) field] = value;
            ++matched;
        }

        // Numbered 1 .. N without a gap, each point complete.
        const auto count = (int) triples.size();

        // Property names are unique, so 3 * count matches mean that each slot is filled. Points 1
        // and 3 without 2 give count 3 but only 6 matches, and the preset is refused.
        if (count < 2 || matched != 3 * count)
            return std::nullopt;

        std::vector<ShaperPoint> points;

        for (const auto& t : triples)
        {
            if (! (t[0] && t[1] && t[2]))
                return std::nullopt;

            const ShaperPoint p{ (float) juce::jlimit (-1.0, 1.0, *t[2]), (float) juce::jlimit (0.0, 1.0, *t[1]),
                                 (float) juce::jlimit (0.0, 1.0, *t[0]) };

            // Tested after limiting, so a first position of -0.2 counts as 0 and passes. Equal
            // neighbours are allowed; 0, 0.5, 0.4 is refused.
            if (points.empty() ? p.position != 0.0f : p.position < points.back().position)
                return std::nullopt;

            points.push_back (p);
        }

        return points;
    }

    //==========================================================================
    juce::Path curvePath (const std::vector<PixelPoint>& points, juce::Point<float> tailEnd, const Sampling& s)
    {
        juce::Path path;

        if (points.size() < 2)
            return path;

        path.startNewSubPath (points.front().x, points.front().y);

        for (size_t i = 0; i < points.size(); ++i)
        {
            const auto tail = i + 1 == points.size();
            const auto& a = points[i];
            const auto b = tail ? tailEnd : juce::Point<float>{ points[i + 1].x, points[i + 1].y };
            const auto bend = NqShaperEngine::shapeCurvature (a.curvature);
            const auto d = b.x - a.x;

            // A straight segment needs no samples, and with thinSegmentsStraight neither does one
            // under half a pixel wide. The tail is exempt from the width rule.
            if (bend == 0.0f || (! tail && s.thinSegmentsStraight && d < 0.5f))
            {
                path.lineTo (b);
                continue;
            }

            // At one sample per pixel, a width of 10 gives 10 samples if the maximum allows it,
            // and a width of 2 is raised to 4. The floor also keeps the division below from
            // dividing by zero.
            const auto samples = juce::jlimit (4, tail ? s.maxTailSamples : s.maxSamples,
                                               (int) (juce::jmax (d, 0.0f) * s.samplesPerPixel));
            const auto step = d / (float) samples;

            for (int j = 0; j < samples; ++j)
            {
                // Rounding could carry x past the segment's end. The samples stop one step short,
                // and the line to b after the loop lands exactly on the point.
                const auto x = juce::jmin (a.x + (float) j * step, b.x);
                path.lineTo (x, juce::jlimit (s.yLow, s.yHigh, bipolarCurve (x, a.x, a.y, b.x, b.y, bend)));
            }

            path.lineTo (b);
        }

        return path;
    }

    juce::Colour lightened (juce::Colour colour, float f)
    {
        // Scales the distance to white: 55 with f = 0.5 becomes 155. f = 1 changes nothing and 0
        // gives white; f has to stay within 0 to 1 for the result to fit a byte.
        const auto channel = [f] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) * f); };
        return juce::Colour (channel (colour.getRed()), channel (colour.getGreen()), channel (colour.getBlue()),
                             colour.getAlpha());
    }

    juce::Colour darkened (juce::Colour colour, float f)
    {
        // The counterpart scales towards black, with the same range for f: 200 with 0.5 becomes
        // 100.
        const auto channel = [f] (juce::uint8 v) { return (juce::uint8) ((float) v * f); };
        return juce::Colour (channel (colour.getRed()), channel (colour.getGreen()), channel (colour.getBlue()),
                             colour.getAlpha());
    }
} // namespace ShaperShape
