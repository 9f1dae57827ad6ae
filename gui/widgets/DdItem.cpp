/*
 * Draws two kinds of drag handle and starts their drags. A resize fits the icon paths to the new
 * bounds and builds the drag picture, then updateAppearance puts the paths on the drawables
 * according to enablement and hover. Until the first resize those paths are empty, so a handle
 * shows nothing. Mouse enter and exit pass the editor the same description string that a drag
 * later carries to its target, so hover and drop speak of the same source.
 */
#include "gui/widgets/DdItem.h"

#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/lookandfeel/FaceText.h"
#include "gui/lookandfeel/IconPathLibrary.h"
#include "gui/widgets/RealtimeModifiers.h"

namespace
{
    // Leaves a margin of one pixel on each side, so 30 x 20 gives 28 x 18 at (1, 1). A handle less
    // than two pixels wide or high gets a size of zero, not a negative one.
    juce::Rectangle<float> innerBounds (const juce::Component& c)
    {
        return { 1.0f, 1.0f, (float) juce::jmax (c.getWidth() - 2, 0), (float) juce::jmax (c.getHeight() - 2, 0) };
    }

    // Starts the drag of a handle; nothing without a container, with the
    // right button held or while another drag runs.
    bool startHandleDrag (juce::Component& item, const juce::String& description, const juce::Image& image)
    {
        auto* container = juce::DragAndDropContainer::findParentDragContainerFor (&item);
        // Mouse drag events keep coming while the pointer moves; once the first has started a
        // drag, the last test turns the others away.
        if (container == nullptr || RealtimeModifiers::get().isRightButtonDown() || container->isDragAndDropActive())
            return false;

        // The picture is already in logical pixels, hence the scale of 1; the final false keeps it
        // inside the container.
        container->startDragging (juce::var (description), &item, juce::ScaledImage (image, 1.0), false);
        return true;
    }
} // namespace

namespace DdItemDragImage
{
    float mainDisplayScale()
    {
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            return (float) display->scale;
        return 1.0f;
    }

    juce::Image build (const juce::Path& icon, juce::Colour colour, float k, int w, int h, float s)
    {
        const auto pw = juce::jmax (1, juce::roundToInt (k * s * (float) w));
        const auto ph = juce::jmax (1, juce::roundToInt (k * s * (float) h));
        juce::Image image (juce::Image::ARGB, pw, ph, true);

        auto picture = icon;
        // An empty path has no bounds to fit, so the picture then stays fully transparent.
        if (! picture.isEmpty())
        {
            picture.applyTransform (
                IconPathLibrary::fitTransform (picture, { 0.0f, 0.0f, k * s * (float) w, k * s * (float) h }));
            juce::Graphics g (image);
            g.setColour (colour);
            g.fillPath (picture);
        }

        // With k 2.2, a scale of 2 and a 20 x 20 handle, the icon is drawn at 88 x 88 and comes
        // back at 44 x 44.
        return image.rescaled (juce::jmax (10, (int) ((float) pw / s)), juce::jmax (10, (int) ((float) ph / s)));
    }
}

//==============================================================================
DdItem::DdItem (const juce::String& descriptionToUse, juce::Colour colourToUse)
    : description (descriptionToUse),
      colour (colourToUse),
      dragColour (colourToUse.withAlpha ((juce::uint8) 0x99)),
      dragIconPath (IconPathLibrary::load (IconPathLibrary::crosshairIcon))
{
    iconDrawable.setFill (juce::FillType (colour));
    addAndMakeVisible (iconDrawable);
    setTooltip (tooltipText);
}

DdItem::~DdItem() = default;

void DdItem::setDragDescription (const juce::String& text)
{
    // Hover and drag read the name when they happen, so a new one counts from the next mouse event
    // and needs no repaint.
    description = text;
}

void DdItem::setIconColour (juce::Colour newColour)
{
    colour = newColour;
    updateAppearance();
}

void DdItem::resized()
{
    iconPath = IconPathLibrary::loadFitted (IconPathLibrary::moveArrowsIcon, innerBounds (*this));
    dragImage = DdItemDragImage::build (dragIconPath, dragColour, dragImageFactor, getWidth(), getHeight(),
                                        DdItemDragImage::mainDisplayScale());
    updateAppearance();
}

void DdItem::updateAppearance()
{
    if (isEnabled())
    {
        // A brightening of 0 leaves the colour as it is; 1 moves each channel halfway to white, so
        // 23 becomes 139.
        iconDrawable.setFill (juce::FillType (colour.brighter (isMouseOver() ? 1.0f : 0.0f)));
        iconDrawable.setPath (iconPath);
    }
    else
    {
        // Only the drawable is emptied: iconPath keeps the fitted icon, ready for when the handle
        // is enabled again.
        iconDrawable.setPath (juce::Path());
    }
}

void DdItem::mouseEnter (const juce::MouseEvent&)
{
    if (auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>())
        editor->setHoveredModSource (description, true);
    updateAppearance();
}

void DdItem::mouseExit (const juce::MouseEvent&)
{
    if (auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>())
        editor->setHoveredModSource (description, false);
    updateAppearance();
}

void DdItem::mouseDown (const juce::MouseEvent&) {}

void DdItem::mouseDrag (const juce::MouseEvent&)
{
    startHandleDrag (*this, description, dragImage);
}

void DdItem::enablementChanged()
{
    updateAppearance();
}

//==============================================================================
DdItem2::DdItem2 (const juce::String& descriptionToUse, int trackIndexToUse)
    : description (descriptionToUse),
      trackIndex (trackIndexToUse),
      dragIconPath (IconPathLibrary::load (IconPathLibrary::handIcon))
{
    iconDrawable.setFill (juce::FillType (colour));
    numberDrawable.setFill (juce::FillType (numberColour.darker (0.1f)));
    addAndMakeVisible (iconDrawable);
    addAndMakeVisible (numberDrawable);
    setTooltip (tooltipText);
}

DdItem2::~DdItem2() = default;

void DdItem2::setIconColour (juce::Colour newColour)
{
    colour = newColour;
    updateAppearance();
}

void DdItem2::setNumberHeightFactor (float newFactor)
{
    numberHeightFactor = newFactor;
    // The number's outline depends on the font height, so the paths must be rebuilt, not just
    // recoloured.
    resized();
}

juce::Rectangle<float> DdItem2::numberBox (juce::Rectangle<float> inner)
{
    // The box fills the lower right of the icon: an inner area of 20 x 20 at (1, 1) gives 15.2 x
    // 14 at (5.8, 7), which ends at the same right and bottom edges.
    return { inner.getX() + 0.24f * inner.getWidth(), inner.getY() + 0.3f * inner.getHeight(),
             0.76f * inner.getWidth(), 0.7f * inner.getHeight() };
}

void DdItem2::resized()
{
    const auto inner = innerBounds (*this);
    iconPath = IconPathLibrary::loadFitted (IconPathLibrary::handIcon, inner);

    const auto box = numberBox (inner);
    auto font = makeFaceFont ("Numb", 2.0f).boldened();
    font.setHeight (numberHeightFactor * box.getHeight());

    // createPath appends to the path, so without this each resize would lay another number over
    // the old one.
    numberPath.clear();
    juce::GlyphArrangement glyphs;
    // Track indices count from 0 but labels from 1. The text stays on one line and may be squeezed
    // to 80 % of its width to fit.
    glyphs.addFittedText (font, juce::String (trackIndex + 1), box.getX(), box.getY(), box.getWidth(),
                          box.getHeight(), juce::Justification::centred, 1, 0.8f);
    glyphs.createPath (numberPath);

    dragImage = DdItemDragImage::build (dragIconPath, dragColour, dragImageFactor, getWidth(), getHeight(),
                                        DdItemDragImage::mainDisplayScale());
    updateAppearance();
}

void DdItem2::updateAppearance()
{
    if (isEnabled())
    {
        iconDrawable.setFill (juce::FillType (colour.brighter (isMouseOver() ? 1.0f : 0.0f)));
        iconDrawable.setPath (iconPath);
        numberDrawable.setFill (juce::FillType (numberColour.darker (0.1f)));
        numberDrawable.setPath (numberPath);
    }
    else
    {
        // The number stays: a disabled track handle still tells its track.
        iconDrawable.setPath (juce::Path());
    }
}

void DdItem2::mouseEnter (const juce::MouseEvent&)
{
    if (auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>())
        editor->setHoveredCtrlSeqTrack (description, true);
    updateAppearance();
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void DdItem2::mouseExit (const juce::MouseEvent&)
{
    if (auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>())
        editor->setHoveredCtrlSeqTrack (description, false);
    updateAppearance();
    // Undoes the hidden cursor that mouseDrag sets; without this and the same call in mouseEnter
    // the pointer would stay invisible over the handle after a drag.
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void DdItem2::mouseDown (const juce::MouseEvent&) {}

void DdItem2::mouseDrag (const juce::MouseEvent&)
{
    // The drag picture stands in for the pointer.
    if (startHandleDrag (*this, description, dragImage))
        setMouseCursor (juce::MouseCursor::NoCursor);
}

void DdItem2::enablementChanged()
{
    updateAppearance();
}
