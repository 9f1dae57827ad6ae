/*
 * Builds the rows of buttons that pick an effect unit's mode. A named spec gives texts, look and
 * layout; FxModeRowBase passes them to the row base, joins the edges and binds the hidden slider,
 * and buttonBounds places the buttons. The two variants differ in when a stored mode reaches the
 * buttons: FxModeRow starts a second timer from mirrored(), FxFilterModeRow acts in its async
 * update, and both then run onModeApplied. The small classes at the end do no more than choose a
 * spec.
 */
#include "gui/fxpanels/FxModeRow.h"

#include "gui/lookandfeel/NqCLAF_FilterButtons.h"
#include "gui/lookandfeel/NqCLAF_IconButtons.h"
#include "gui/lookandfeel/NqCLAF_WaveformButtons.h"

namespace
{
    // The holder keeps the shared look alive; the raw pointer beside it is valid for as long as a
    // copy of the holder exists.
    template <typename Look> std::pair<std::shared_ptr<void>, juce::LookAndFeel*> share()
    {
        auto holder = std::make_shared<juce::SharedResourcePointer<Look>>();
        return { holder, &holder->get() };
    }

    std::pair<std::shared_ptr<void>, juce::LookAndFeel*> shareModeLook (FxModeRowSpec::Look look)
    {
        switch (look)
        {
        case FxModeRowSpec::Look::waveformIcons:
            return share<NqCLAF_WaveformButton2>();
        case FxModeRowSpec::Look::filterModeIcons:
            return share<NqCLAF_FilterModeButton>();
        case FxModeRowSpec::Look::dirButton:
            break;
        }
        // Serves dirButton, and gives the function a result for a value outside the enum.
        return share<NqCLAF_DirButton>();
    }

    constexpr int left = juce::Button::ConnectedOnLeft, right = juce::Button::ConnectedOnRight,
                  top = juce::Button::ConnectedOnTop, bottom = juce::Button::ConnectedOnBottom;

    juce::StringArray numbered (int n)
    {
        juce::StringArray texts;
        for (int i = 1; i <= n; ++i)
            texts.add (juce::String (i));
        return texts;
    }

    FxModeRowSpec filterModes (juce::StringArray texts, float fraction)
    {
        FxModeRowSpec spec;
        spec.texts = std::move (texts);
        spec.tooltips = { "Selects the filter type" };
        spec.look = FxModeRowSpec::Look::filterModeIcons;
        spec.layout = FxModeRowSpec::Layout::row;
        spec.fraction = fraction;
        return spec;
    }

    FxModeRowSpec driveColumn (juce::StringArray texts, juce::StringArray tooltips, double fontSize, float fraction)
    {
        FxModeRowSpec spec;
        // Has to come before the move below, which leaves texts without a reliable size.
        spec.connectedEdges = FxModeRowSpec::columnEdges (texts.size());
        spec.texts = std::move (texts);
        spec.tooltips = std::move (tooltips);
        spec.fontSize = fontSize;
        spec.fraction = fraction;
        return spec;
    }
} // namespace

std::vector<int> FxModeRowSpec::columnEdges (int n)
{
    std::vector<int> edges;
    for (int i = 0; i < n; ++i)
        edges.push_back ((i > 0 ? top : 0) | (i < n - 1 ? bottom : 0));
    return edges;
}

FxModeRowSpec FxModeRowSpec::ladderMode()
{
    return filterModes ({ "LP", "BP", "HP" }, 0.32f);
}

FxModeRowSpec FxModeRowSpec::biquadMode()
{
    // Seven buttons at 0.1425 take 0.9975 of the inner width; buttonBounds centres them in it.
    return filterModes ({ "LP", "BP", "HP", "NOTCH", "LO", "BELL", "HI" }, 0.1425f);
}

FxModeRowSpec FxModeRowSpec::rectifierMode()
{
    return driveColumn ({ "----", "Half Rect", "Full Rect" }, { "Selects the type of the input signal rectifier" }, 0.7,
                        0.32f);
}

FxModeRowSpec FxModeRowSpec::trePanWave()
{
    FxModeRowSpec spec;
    spec.texts = { "Sin", "Tri", "ExpLog", "Down" };
    spec.look = Look::waveformIcons;
    spec.fontSize = 0.78;
    spec.layout = Layout::grid;
    // In grid order top left, top right, bottom left, bottom right; each button joins its two
    // neighbours.
    spec.connectedEdges = { right | bottom, left | bottom, right | top, left | top };
    return spec;
}

FxModeRowSpec FxModeRowSpec::odDistMode()
{
    return driveColumn ({ "OverDrive", "Distortion", "Saturation" }, { "Selects the drive type" }, 0.7, 0.32f);
}

FxModeRowSpec FxModeRowSpec::lofiMode()
{
    return driveColumn (numbered (3), { "Selects the sound character of the bit reduction process" }, 0.78, 0.32f);
}

FxModeRowSpec FxModeRowSpec::clipperMode()
{
    return driveColumn (numbered (4), { "Hard", "Soft", "Cubic", "Sine" }, 0.85, 0.245f);
}

juce::Rectangle<int> FxModeRowLayout::buttonBounds (const FxModeRowSpec& spec, int i, int n, int width, int height)
{
    const auto w = juce::jmax (0, width - 2);
    const auto h = juce::jmax (0, height - 2);

    switch (spec.layout)
    {
    case FxModeRowSpec::Layout::column:
    {
        // Whole pixels, with the remainder split around the column: height 62 leaves 60 inside,
        // 0.32 of that is cut to 19, and three buttons start at y 2, 21 and 40.
        const auto c = (int) ((float) h * spec.fraction);
        return { 1, 1 + (h - n * c) / 2 + i * c, w, c };
    }
    case FxModeRowSpec::Layout::row:
    {
        const auto c = (int) ((float) w * spec.fraction);
        return { 1 + (w - n * c) / 2 + i * c, 1, c, h };
    }
    case FxModeRowSpec::Layout::grid:
    {
        // The right and lower halves take the odd pixel: 51 inside gives 25 and 26. Indices from 2
        // up go to the lower row, so the grid has room for four buttons.
        const auto l = juce::jmin (w, (int) ((float) w * 0.5f));
        const auto t = juce::jmin (h, (int) ((float) h * 0.5f));
        const auto x = (i % 2 == 0) ? 1 : 1 + l;
        const auto y = (i < 2) ? 1 : 1 + t;
        return { x, y, (i % 2 == 0) ? l : w - l, (i < 2) ? t : h - t };
    }
    }
    return {};
}

//==============================================================================
template <typename RowBase>
FxModeRowBase<RowBase>::FxModeRowBase (const FxModeRowSpec& rowSpec)
    : RowBase (rowSpec.texts,
               [&rowSpec]
               {
                   // Runs before the spec member is constructed, so it reads the constructor's
                   // argument.
                   auto [holder, look] = shareModeLook (rowSpec.look);
                   return typename RowBase::HeldLook{ holder, look };
               }())
    , spec (rowSpec)
{
    // An empty list becomes one empty text, the form that applies to every button.
    this->setTooltips (spec.tooltips.isEmpty() ? juce::StringArray{ juce::String() } : spec.tooltips);

    int i = 0;
    // A shorter list, or none as in the filter rows, leaves the other buttons' edges as they were;
    // surplus entries are ignored.
    for (auto edges : spec.connectedEdges)
        if (i < this->buttons.size())
            this->buttons.getUnchecked (i++)->setConnectedEdges (edges);
}

template <typename RowBase>
void FxModeRowBase<RowBase>::bindToTree (juce::ValueTree tree, const juce::String& property, PropertyBinder& binder)
{
    // The slider's value is the button index, so three buttons give 0 to 2.
    const auto last = this->buttons.size() - 1;
    this->bindSliderToTree (std::move (tree), binder, property, 0.0f, (double) last, last);
}

template <typename RowBase> void FxModeRowBase<RowBase>::resized()
{
    const auto n = this->buttons.size();
    for (int i = 0; i < n; ++i)
        this->buttons.getUnchecked (i)->setBounds (
            FxModeRowLayout::buttonBounds (spec, i, n, this->getWidth(), this->getHeight()));
}

// The member templates are defined in this file, so a further row base needs its own line here to
// link.
template class FxModeRowBase<TimerSelectorRow>;
template class FxModeRowBase<UpdateSelectorRow>;

//==============================================================================
FxModeRow::FxModeRow (const FxModeRowSpec& rowSpec)
    : FxModeRowBase (rowSpec)
{
    styleButtons ({ spec.fontSize, 2.0, theme->getColour (5), theme->getColour (7), theme->getColour (5).darker (0.2f),
                    theme->getColour (3).brighter (0.1f), theme->getColour (3).darker (0.2f),
                    juce::Colour (0xff121212) });
}

FxModeRow::~FxModeRow() = default;

void FxModeRow::mirrored()
{
    startTimer (reactionTimer, reactionDelayMs);
}

void FxModeRow::timerCallback (int timerId)
{
    // Other timers belong to the base class, whose mirror timer leads to mirrored().
    if (timerId != reactionTimer)
    {
        TimerSelectorRow::timerCallback (timerId);
        return;
    }

    // Stopped first, which makes the reaction run once and lets onModeApplied start the timer
    // again.
    stopTimer (reactionTimer);
    if (onModeApplied)
        onModeApplied();
}

//==============================================================================
FxFilterModeRow::FxFilterModeRow (const FxModeRowSpec& rowSpec)
    : FxModeRowBase (rowSpec)
{
    styleButtons ({ spec.fontSize,
                    {},
                    theme->getColour (7),
                    {},
                    theme->getColour (7),
                    theme->getColour (16),
                    theme->getColour (19),
                    theme->getColour (18) });
}

FxFilterModeRow::~FxFilterModeRow() = default;

void FxFilterModeRow::handleAsyncUpdate()
{
    // The base mirrors the stored mode first, so onModeApplied finds the buttons up to date. -1
    // lies outside the range set in bindToTree and triggers no reaction.
    UpdateSelectorRow::handleAsyncUpdate();
    if ((int) valueSlider.getValue() != -1 && onModeApplied)
        onModeApplied();
}

//==============================================================================
LadderModeButton::LadderModeButton()
    : FxFilterModeRow (FxModeRowSpec::ladderMode())
{
}
BiquadModeButton::BiquadModeButton()
    : FxFilterModeRow (FxModeRowSpec::biquadMode())
{
}
RectModeButton::RectModeButton()
    : FxModeRow (FxModeRowSpec::rectifierMode())
{
}
TrePanWaveButton::TrePanWaveButton()
    : FxModeRow (FxModeRowSpec::trePanWave())
{
}
OdDistModeButton::OdDistModeButton()
    : FxModeRow (FxModeRowSpec::odDistMode())
{
}
LofiModeButton::LofiModeButton()
    : FxModeRow (FxModeRowSpec::lofiMode())
{
}
ClipperModeButton::ClipperModeButton()
    : FxModeRow (FxModeRowSpec::clipperMode())
{
}
