#pragma once

#include "gui/lookandfeel/NqCLAF_Base.h"

// The looks of the editor's labels. None paints the label's background
// colour or border of JUCE's own drawing; the text goes through the embedded
// faces, sized by the label's "fontsize" and "fontface" properties where a
// look reads them. Each look exists once per process (shared pointer).

// Text in the label's colour, opaque while enabled and at alpha 0.38 when
// not; "fontface" (default "Medium") at "fontsize" (default 0.6) of the height.
class NqCLAF_Label : public NqCLAF_Base
{
public:
    NqCLAF_Label() = default;
    void drawLabel (juce::Graphics& g, juce::Label& label) override;

    // The text colour a label is drawn in by this look.
    static juce::Colour textColourFor (const juce::Label& label);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_Label)
};

class NqCLAF_LabelNoBg : public NqCLAF_Label
{
public:
    NqCLAF_LabelNoBg() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_LabelNoBg)
};

// A thin grey frame when "outline" is 1; the text (opaque, squeezed at most
// to 0.8 before it is cut) only while the label is enabled.
class NqCLAF_Label2 : public NqCLAF_Base
{
public:
    NqCLAF_Label2() = default;
    void drawLabel (juce::Graphics& g, juce::Label& label) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_Label2)
};

// Text reading upwards; the font height is "fontsize" (default 0.6) of the
// label's width, the face "fontface" (default "SemiBold").
class NqCLAF_VerticalLabel : public NqCLAF_Base
{
public:
    NqCLAF_VerticalLabel() = default;
    void drawLabel (juce::Graphics& g, juce::Label& label) override;

    // The font the label's text is drawn in.
    static juce::Font fontFor (const juce::Label& label);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_VerticalLabel)
};

class NqCLAF_VerticalLabelNoBg : public NqCLAF_VerticalLabel
{
public:
    NqCLAF_VerticalLabelNoBg() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_VerticalLabelNoBg)
};

// A rounded box in the label's background colour under bold fitted text.
class NqCLAF_MenuLabel : public NqCLAF_Base
{
public:
    NqCLAF_MenuLabel() = default;
    void drawLabel (juce::Graphics& g, juce::Label& label) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_MenuLabel)
};

// The tooltip bar's text: "Regular" face, at alpha 0.7 in every state.
class NqCLAF_TooltipLabel : public NqCLAF_Base
{
public:
    NqCLAF_TooltipLabel() = default;
    void drawLabel (juce::Graphics& g, juce::Label& label) override;
    juce::Font getLabelFont (juce::Label& label) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_TooltipLabel)
};

// An info icon in place of the text, in the text colour at alpha 0.9.
class NqCLAF_InfoSvgLabel : public NqCLAF_Base
{
public:
    NqCLAF_InfoSvgLabel() = default;
    void drawLabel (juce::Graphics& g, juce::Label& label) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_InfoSvgLabel)
};

// The text names an icon: "Down", "Up" or "Duck"; drawn only while enabled.
class NqCLAF_SvgLabel : public NqCLAF_Base
{
public:
    NqCLAF_SvgLabel() = default;
    void drawLabel (juce::Graphics& g, juce::Label& label) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_SvgLabel)
};
