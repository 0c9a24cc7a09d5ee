#include "ui/widgets/ModSourceChip.h"

#include "ui/style/Brand.h"
#include "ui/widgets/ModSourceDrag.h"

#include <cmath>

namespace halvo
{

namespace
{
    /** Room left of and right of the caption. */
    constexpr int captionMargin = 3;
} // namespace

ModSourceChip::ModSourceChip (ModulationSourceId sourceId)
    : source (sourceId)
{
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    setTooltip ("Drag onto any knob to modulate it (or right-click a knob to assign).");
}

void ModSourceChip::setSource (ModulationSourceId newSource)
{
    if (newSource == source)
        return;

    source = newSource;
    repaint();
}

juce::Font ModSourceChip::captionFont (int height)
{
    return brand::font (height >= 15 ? 9.5f : (height >= 13 ? 8.5f : 7.5f), true);
}

int ModSourceChip::getWidthToFit (int height) const
{
    return gripWidth + 2 * captionMargin + (int) std::ceil (captionFont (height).getStringWidthFloat (getCaption()));
}

void ModSourceChip::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void ModSourceChip::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void ModSourceChip::mouseDrag (const juce::MouseEvent&)
{
    // One drag at a time: a second one would carry a second source to the same drop.
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    if (container == nullptr || container->isDragAndDropActive())
        return;

    // Without an image the container shows a faded snapshot of the chip under the mouse.
    container->startDragging (ModSourceDrag::describe (getSourceKey()), this, juce::ScaledImage(), false);
}

void ModSourceChip::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const auto outline = juce::Rectangle<float> (0.5f, 0.5f, (float) std::max (w - 1, 0), (float) std::max (h - 1, 0));

    g.setColour (hovered ? brand::accentGoldDim : brand::panelRaised);
    g.fillRoundedRectangle (outline, 3.0f);
    g.setColour (brand::accentGold.withAlpha (hovered ? 1.0f : 0.75f));
    g.drawRoundedRectangle (outline, 3.0f, 1.0f);

    // A chip wide enough for its caption and more carries a grip of six dots that says "this
    // can be picked up"; a narrower one gives the grip's room to the caption.
    auto captionArea = getLocalBounds();
    if (w >= getWidthToFit (h))
    {
        g.setColour (brand::accentGold.withAlpha ((juce::uint8) (hovered ? 0xF2 : 0x99)));
        const int m = h / 2;
        for (const int x : { 2, 6 })
            for (const int y : { m - 5, m - 1, m + 3 })
                g.fillEllipse ((float) x, (float) y, 2.0f, 2.0f);

        captionArea.removeFromLeft (gripWidth);
    }

    g.setColour (brand::accentGold);
    g.setFont (captionFont (h));
    g.drawText (getCaption(), captionArea, juce::Justification::centred, false);
}

} // namespace halvo
