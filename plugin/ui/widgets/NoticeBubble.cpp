/*
 * Sizes a message with sizeFor, places the bubble under or over the given control in the parent's
 * coordinates, then shows it and starts the timer. Both timerCallback and dismiss hide it and stop
 * the timer, so a message lasts shownMilliseconds unless a new one replaces it or it is dismissed
 * first.
 */
#include "ui/widgets/NoticeBubble.h"

#include "ui/style/Brand.h"

#include <cmath>

namespace halvo
{

namespace
{
    constexpr int padding = 8;
    constexpr int lineHeight = 14;
    constexpr int gapToControl = 4;

    juce::Font noticeFont() { return brand::font (11.0f, true); }
} // namespace

NoticeBubble::NoticeBubble()
{
    // Neither the bubble nor its children take clicks, so clicks reach whatever lies beneath.
    setInterceptsMouseClicks (false, false);
    setVisible (false);
}

NoticeBubble::~NoticeBubble() = default;

juce::Rectangle<int> NoticeBubble::sizeFor (const juce::String& message)
{
    const int textWidth = (int) std::ceil (noticeFont().getStringWidthFloat (message));
    // Text 200 px wide gives a 216 by 22 bubble. Text 400 px wide gives 320 by 36, with a second
    // line's height added.
    const bool oneLine = textWidth + 2 * padding <= widest;
    const int width = oneLine ? textWidth + 2 * padding : widest;
    return { width, (oneLine ? 1 : 2) * lineHeight + padding };
}

void NoticeBubble::show (const juce::String& message, juce::Component& control)
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;

    text = message;
    const auto size = sizeFor (message);
    // The control's bounds converted into the parent's coordinates, so they can be compared with
    // the bubble's bounds and the parent's area.
    const auto around = parent->getLocalArea (&control, control.getLocalBounds());
    const auto room = parent->getLocalBounds();

    // Beside a control: under it, or over it when there is no room below. Given the parent
    // itself, in its middle.
    auto bounds = size.withCentre (around.getCentre());
    if (&control != parent)
    {
        bounds.setY (around.getBottom() + gapToControl);
        if (bounds.getBottom() > room.getBottom())
            bounds.setY (around.getY() - gapToControl - size.getHeight());
    }
    // A bubble that would cross an edge of the parent is pulled back inside it.
    setBounds (bounds.constrainedWithin (room));

    setVisible (true);
    toFront (false);
    repaint();
    // Starting a running timer restarts it, so a replacing message gets its full time.
    startTimer (shownMilliseconds);
}

void NoticeBubble::dismiss()
{
    stopTimer();
    setVisible (false);
}

void NoticeBubble::timerCallback()
{
    dismiss();
}

void NoticeBubble::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (brand::panelRaised.withAlpha (0.96f));
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (brand::recordingRed.withAlpha (0.85f));
    g.drawRoundedRectangle (area, 4.0f, 1.0f);

    g.setColour (brand::textWhite);
    g.setFont (noticeFont());
    // With the one-line height of 22, the vertical inset of 4 on each side leaves 14, exactly one
    // lineHeight.
    g.drawFittedText (text, getLocalBounds().reduced (padding, padding / 2), juce::Justification::centred, 2, 1.0f);
}

} // namespace halvo
