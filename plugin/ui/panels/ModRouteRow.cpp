/*
 * Splits one route row into text, depth bar and remove button from right to left, paints the
 * bipolar bar with its number, and turns presses and drags into a new depth sent through
 * onDepthChanged or a removal through onRemove. The optional WholeSoundTag child exists only for
 * whole-sound routes and is placed at the right end of the text area, where paint leaves room for
 * it.
 */
#include "ui/panels/ModRouteRow.h"

#include "ui/style/Brand.h"

namespace halvo
{

namespace
{
    // Besides the tag's size, paint keeps tagWidth + 6 of the text area free for it.
    constexpr int tagWidth = 28;
    constexpr int tagHeight = 14;
} // namespace

/** A small framed "ALL", with its explanation as a tooltip. */
class ModRouteRow::WholeSoundTag final : public juce::Component,
                                         public juce::SettableTooltipClient
{
public:
    // Tooltip text comes through SettableTooltipClient, so the tag itself shows the explanation.
    WholeSoundTag() { setTooltip (wholeSoundTooltip); }

    void paint (juce::Graphics& g) override
    {
        // Half-pixel inset keeps the stroke inside the tag's bounds.
        const auto area = getLocalBounds().toFloat().reduced (0.5f);
        g.setColour (brand::accentAmber.withAlpha (0.22f));
        g.fillRoundedRectangle (area, 3.0f);
        g.setColour (brand::accentAmber);
        g.drawRoundedRectangle (area, 3.0f, 1.0f);
        g.setFont (brand::font (8.5f, true));
        g.drawText (wholeSoundTagText, getLocalBounds(), juce::Justification::centred, false);
    }
};

ModRouteRow::ModRouteRow (juce::String source, juce::String destination, float routeDepth, bool isEnabled,
                          bool actsOnWholeSound)
    : sourceText (std::move (source)),
      destText (std::move (destination)),
      depth (routeDepth),
      routeEnabled (isEnabled)
{
    // actsOnWholeSound() later reads this flag back from whether the tag pointer exists.
    if (actsOnWholeSound)
    {
        wholeSoundTag = std::make_unique<WholeSoundTag>();
        addAndMakeVisible (*wholeSoundTag);
    }
}

// Defined here, where WholeSoundTag is complete, because unique_ptr must see the full type to
// delete it.
ModRouteRow::~ModRouteRow() = default;

juce::SettableTooltipClient* ModRouteRow::getWholeSoundTag() const noexcept
{
    return wholeSoundTag.get();
}

juce::String ModRouteRow::depthText (float value)
{
    // A depth that rounds to nothing reads "0.00", never "-0.00".
    return juce::String (std::abs (value) < 0.005f ? 0.0f : value, 2);
}

void ModRouteRow::resized()
{
    auto area = getLocalBounds();
    // The remove button takes the rightmost 22 pixels, or the whole row when narrower.
    removeArea = area.removeFromRight (std::min (area.getWidth(), 22));
    const int rest = area.getWidth();
    // A third of what remains, at least 60, capped by what remains. Width 300: remove 22, rest
    // 278, depth max(60, 92) = 92, text 186.
    depthArea = area.removeFromRight (std::min (rest, std::max (60, rest / 3)));
    textArea = area;

    // The tag closes the text area, so that every row's tag lines up.
    if (wholeSoundTag != nullptr)
    {
        // The tag narrows when the text area is under 40 wide and sits 6 in from its right edge.
        const int width = std::min (tagWidth, std::max (0, textArea.getWidth() - 12));
        const int height = std::min (tagHeight, textArea.getHeight());
        wholeSoundTag->setBounds (textArea.getRight() - 6 - width, textArea.getCentreY() - height / 2, width, height);
    }
}

void ModRouteRow::mouseDown (const juce::MouseEvent& e)
{
    const auto position = e.getPosition();
    // Remove is tested before the bar, and the return keeps any member from being touched after
    // onRemove.
    if (removeArea.contains (position))
    {
        if (onRemove != nullptr)
            onRemove();   // may destroy this row: nothing may follow
        return;
    }

    // A press in the text area changes nothing.
    if (depthArea.contains (position))
        setDepthFromMouse (e.position.x);
}

void ModRouteRow::mouseDrag (const juce::MouseEvent& e)
{
    // Updates only while the pointer is inside the bar; outside it, the depth stays at its last
    // value.
    if (depthArea.contains (e.getPosition()))
        setDepthFromMouse (e.position.x);
}

void ModRouteRow::setDepthFromMouse (float mouseX)
{
    // The track is the bar inset by 4 on each side; its middle is depth 0.
    const float half = (float) std::max (depthArea.getWidth() - 8, 0) * 0.5f;
    // A bar 8 pixels wide or less has no track to map onto.
    if (half <= 0.0f)
        return;

    const float centre = (float) depthArea.getX() + 4.0f + half;
    // Bar at x 200, width 92: half 42, centre 246; mouseX 267 gives 21 / 42 = 0.5, and 300 clamps
    // to 1.
    depth = juce::jlimit (-1.0f, 1.0f, (mouseX - centre) / half);
    if (onDepthChanged != nullptr)
        onDepthChanged (depth);
    // The callback runs first, then the row repaints with the depth it keeps itself.
    repaint();
}

void ModRouteRow::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const auto background = juce::Rectangle<float> (1.0f, 1.0f, (float) std::max (w - 2, 0), (float) std::max (h - 2, 0));
    // A disabled route gets a darker fill and grey text.
    g.setColour (routeEnabled ? juce::Colour (0xFF1C1C1C) : juce::Colour (0xFF141414));
    g.fillRoundedRectangle (background, 3.0f);
    g.setColour (brand::separator);
    g.drawRoundedRectangle (background, 3.0f, 1.0f);

    const int tagRoom = wholeSoundTag != nullptr ? tagWidth + 6 : 0;
    const juce::Rectangle<int> textBox (textArea.getX() + 8, textArea.getY(), std::max (0, textArea.getWidth() - 16 - tagRoom),
                                        textArea.getHeight());
    g.setColour (routeEnabled ? brand::accentGold : brand::textGreyDim);
    g.setFont (brand::font (9.5f, true));
    g.drawText (sourceText + "  >  " + destText, textBox, juce::Justification::centredLeft, false);

    const auto track = juce::Rectangle<float> ((float) depthArea.getX() + 4.0f, (float) depthArea.getY() + 6.0f,
                                               (float) std::max (depthArea.getWidth() - 8, 0),
                                               (float) std::max (depthArea.getHeight() - 12, 0));
    g.setColour (brand::displayBg);
    g.fillRoundedRectangle (track, 2.0f);
    g.setColour (brand::separator);
    g.drawRoundedRectangle (track, 2.0f, 1.0f);

    const float d = juce::jlimit (-1.0f, 1.0f, depth);
    const float half = track.getWidth() * 0.5f;
    const float centre = track.getX() + half;
    const float reach = half * d;
    g.setColour (d >= 0.0f ? brand::accentGoldBright : brand::recordingRed.withAlpha ((juce::uint8) 0xCC));
    // The fill runs from the centre toward reach; std::min picks the left edge when the depth is
    // negative.
    g.fillRoundedRectangle (std::min (centre, centre + reach), track.getY(), std::abs (reach), track.getHeight(), 2.0f);

    // The number sits where the fill starts; a dark backing keeps it readable over the fill.
    const auto text = depthText (d);
    const auto font = brand::font (8.0f);
    // The backing is the text's width plus 6, centred in the bar like the text itself.
    const auto backing = depthArea.toFloat().withSizeKeepingCentre (font.getStringWidthFloat (text) + 6.0f, 11.0f);
    g.setColour (brand::displayBg.withAlpha (0.85f));
    g.fillRoundedRectangle (backing, 2.0f);
    g.setColour (brand::textGrey);
    g.setFont (font);
    g.drawText (text, depthArea, juce::Justification::centred, false);

    g.setColour (brand::recordingRed.withAlpha ((juce::uint8) 0xD9));
    g.setFont (brand::font (12.0f, true));
    // The "X" fills the same area mouseDown tests for removal.
    g.drawText ("X", removeArea, juce::Justification::centred, false);
}

} // namespace halvo
