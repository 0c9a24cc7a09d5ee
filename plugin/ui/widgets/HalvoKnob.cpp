#include "ui/widgets/HalvoKnob.h"

#include "ui/widgets/ModSourceDrag.h"

#include <algorithm>
#include <cmath>

namespace halvo
{

namespace
{
    // The knob's own palette: a darker body and dimmer text than the rest of the editor, so
    // that rows of knobs do not outshine the panels around them. The two panel shades are kept
    // with it so the whole palette stays in one place, though the knob draws no background.
    [[maybe_unused]] const juce::Colour kPanelDark     { 0xFF141414 };
    const juce::Colour kKnobBody                       { 0xFF1C1C1C };
    [[maybe_unused]] const juce::Colour kKnobOuter     { 0xFF0A0A0A };
    const juce::Colour kTrackInactive                  { 0xFF2A2A2A };
    const juce::Colour kAccentGold                     { 0xFFC6A55C };
    const juce::Colour kAccentGoldDim                  { 0xFF8B7340 };
    const juce::Colour kLabelGrey                      { 0xFF888888 };
    const juce::Colour kValueGold                      { 0xFFD4B76A };

    const juce::Colour kValueArcDragging               { 0xFFE5C46A };
    const juce::Colour kPointerDragging                { 0xFFF2D27A };
    const juce::Colour kModAmber                       { 0xFFD49A3A };
    const juce::Colour kRefusedRed                     { 0xFFCC3333 };

    constexpr float kArcStart = -2.3561945f;  // -135 degrees from twelve o'clock
    constexpr float kArcEnd = 2.3561945f;
    constexpr float kArcSweep = 4.712389f;

    constexpr float kMinimumTextStrip = 9.0f;

    /** The ring around a dial of the given diameter: the value track just outside the dial, the
        modulation ring just outside the track. */
    struct RingGeometry
    {
        float trackRadius, trackThickness, modRadius, modThickness;
    };

    RingGeometry ringGeometry (float diameter)
    {
        RingGeometry ring;
        ring.trackThickness = juce::jlimit (1.5f, 4.0f, 0.05f * diameter);
        ring.trackRadius = 0.5f * diameter + 2.5f;
        ring.modThickness = std::max (0.7f * ring.trackThickness, 1.4f);
        ring.modRadius = ring.trackRadius + 0.5f * ring.trackThickness + 1.5f;
        return ring;
    }

    /** How far beyond the dial the ring reaches at most (the modulation ring while dragged,
        the drop highlight), for a knob whose smaller side is `side`. */
    float ringMargin (float side)
    {
        const auto ring = ringGeometry (side - 12.0f);
        const float draggedRing = ring.modRadius + 0.5f * (ring.modThickness + 0.6f);
        const float highlight = ring.modRadius + 1.0f;
        return std::max (draggedRing, highlight) - 0.5f * (side - 12.0f) + 0.25f;
    }

    /** The side a knob needs for a 20-pixel dial inside its ring. */
    const float smallestDialSide = 20.0f + 2.0f * ringMargin (32.0f);

    /** The knob's typeface. Most Linux systems lack it; the system's sans-serif face then
        stands in under its own name, so the bold caption stays bold instead of falling back to
        a regular face. */
    const juce::String& knobTypefaceName()
    {
        static const juce::String name = juce::Font::findAllTypefaceNames().contains ("Helvetica Neue")
                                             ? juce::String ("Helvetica Neue")
                                             : juce::Font::getDefaultSansSerifFontName();
        return name;
    }

    /** The framework of this build has no font options object, so this is the one place that
        builds the knob's fonts. */
    juce::Font knobFont (float height, bool bold)
    {
        return juce::Font (knobTypefaceName(), bold ? "Bold" : "Regular", height);
    }

    juce::Colour withAlphaByte (juce::Colour colour, int alpha)
    {
        return colour.withAlpha ((juce::uint8) alpha);
    }

    void strokeArc (juce::Graphics& g, juce::Point<float> centre, float radius, float from, float to, float thickness)
    {
        juce::Path arc;
        arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
        g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    void fillCircle (juce::Graphics& g, juce::Point<float> centre, float radius)
    {
        g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
    }

    bool isModMenuClick (const juce::MouseEvent& e)
    {
        return e.mods.isRightButtonDown() || e.mods.isCtrlDown();
    }

    /** Pixels of vertical travel for the full range: Shift makes the drag four times finer. */
    float dragSensitivity (const juce::MouseEvent& e)
    {
        return e.mods.isShiftDown() ? 960.0f : 240.0f;
    }

    /** The mouse's y in whole pixels; drags are measured from the press in these units. */
    int truncatedY (const juce::MouseEvent& e)
    {
        return (int) e.position.y;
    }
} // namespace

//==============================================================================
HalvoKnob::HalvoKnob (juce::RangedAudioParameter& parameterToControl, juce::String labelText, Size knobSize)
    : parameter (&parameterToControl),
      label (std::move (labelText)),
      size (knobSize)
{
    attach();
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);

    // The window repaints everything on every tick; a knob whose value and ring did not move
    // is then copied from its own image instead of drawn again with all its gradients.
    setBufferedToImage (true);
}

HalvoKnob::~HalvoKnob() = default;

void HalvoKnob::attach()
{
    attachment = std::make_unique<juce::ParameterAttachment> (*parameter, [this] (float newValue) { parameterChanged (newValue); },
                                                              nullptr);
    attachment->sendInitialUpdate();
}

void HalvoKnob::rebind (juce::RangedAudioParameter& newParameter)
{
    if (&newParameter == parameter)
        return;

    // The old parameter's host must see its gesture closed before the knob lets it go.
    if (dragging)
    {
        attachment->endGesture();
        dragging = false;
    }

    parameter = &newParameter;
    attach();
    repaint();
}

void HalvoKnob::setModulationHandlers (Handlers newHandlers)
{
    handlers = std::move (newHandlers);
    setTooltip (handlers.sourceDropped != nullptr
                    ? "Right-click to assign modulation, or drag a source onto it. Drag the gold ring to set depth."
                    : juce::String());

    // A ring that can no longer be grabbed is let go.
    if (handlers.depthDragged == nullptr)
        ringDragging = false;
    repaint();
}

void HalvoKnob::showModulation (bool ringShown, float depth)
{
    // Only a change repaints: the wiring shows every target's ring on every tick.
    if (std::abs (depth - modDepth) > 0.0001f)
        setModDepth (depth);
    if (ringShown != ringEnabled)
        setRingEnabled (ringShown);
}

void HalvoKnob::setSuffix (const juce::String& newSuffix)
{
    suffix = newSuffix;
    repaint();
}

void HalvoKnob::setShowValue (bool shouldShowValue)
{
    showValue = shouldShowValue;
    repaint();
}

void HalvoKnob::setModDepth (float newDepth)
{
    modDepth = newDepth;
    repaint();
}

void HalvoKnob::setRingEnabled (bool shouldBeEnabled)
{
    ringEnabled = shouldBeEnabled;
    repaint();
}

void HalvoKnob::parameterChanged (float newValue)
{
    value01 = parameter->convertTo0to1 (newValue);

    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        repaint();
        return;
    }

    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<HalvoKnob> (this)]
    {
        if (safeThis != nullptr)
            safeThis->repaint();
    });
}

//==============================================================================
HalvoKnob::Layout HalvoKnob::computeLayout (float width, float height, bool hasLabel, bool showValue, Size size)
{
    const bool large = size == Size::Large;
    const float captionCap = large ? 14.0f : 12.0f;
    const float valueCap = large ? 13.0f : 11.0f;

    Layout layout;
    layout.captionHeight = std::max (7.0f, std::min (captionCap, 0.24f * height));
    layout.valueHeight = std::max (7.0f, std::min (valueCap, 0.22f * height));

    const float wantedCaption = hasLabel ? layout.captionHeight + 2.0f : 0.0f;
    const float wantedValue = showValue ? layout.valueHeight + 2.0f : 0.0f;

    // The knob keeps at least half the height, and room for a 20-pixel dial inside its ring
    // when that leaves a line of text (16 pixels at the least otherwise). The text strips give
    // way first, both narrowing alike while both can be read, then the value goes, then the
    // caption: a strip too thin to read is dropped.
    const bool roomForDialAndText = height >= smallestDialSide + kMinimumTextStrip;
    const float smallestKnob = roomForDialAndText ? std::max (0.5f * height, smallestDialSide)
                                                  : std::min (height, std::max (0.5f * height, 16.0f));
    float captionStrip = wantedCaption;
    float valueStrip = wantedValue;

    if (wantedCaption + wantedValue > height - smallestKnob)
    {
        const float available = std::max (height - smallestKnob, 0.0f);

        if (roomForDialAndText && wantedCaption > 0.0f && wantedValue > 0.0f && available >= 2.0f * kMinimumTextStrip)
        {
            // Whole pixels, so that the knob keeps exactly the height it was promised.
            captionStrip = juce::jlimit (kMinimumTextStrip, available - kMinimumTextStrip,
                                         std::floor (available * wantedCaption / (wantedCaption + wantedValue)));
            valueStrip = available - captionStrip;
        }
        else
        {
            captionStrip = std::min (available, wantedCaption);
            if (captionStrip < kMinimumTextStrip)
                captionStrip = 0.0f;

            valueStrip = std::min (std::max (available - captionStrip, 0.0f), wantedValue);
            if (valueStrip < kMinimumTextStrip)
                valueStrip = 0.0f;
        }
    }

    layout.drawCaption = hasLabel && captionStrip >= kMinimumTextStrip;
    layout.drawValue = showValue && valueStrip >= kMinimumTextStrip;
    layout.captionFontHeight = std::min (captionStrip - 1.0f, layout.captionHeight);
    layout.valueFontHeight = std::min (valueStrip - 1.0f, layout.valueHeight);

    layout.captionArea = { 0.0f, 0.0f, width, captionStrip };
    layout.valueArea = { 0.0f, height - valueStrip, width, valueStrip };
    layout.knobArea = { 0.0f, captionStrip, width, std::max (0.0f, height - captionStrip - valueStrip) };

    // The modulation ring and the drop highlight are drawn around the dial and must stay inside
    // the knob, so the dial is what the smaller side leaves once the ring has its room.
    const float side = std::min (layout.knobArea.getWidth(), layout.knobArea.getHeight());
    layout.diameter = std::max (side - 2.0f * ringMargin (side), 4.0f);
    layout.centre = layout.knobArea.getCentre();
    return layout;
}

juce::String HalvoKnob::formatNumber (float value)
{
    const auto magnitude = std::abs (value);

    if (magnitude >= 100.0f)
        return juce::String ((double) value, 0);  // the stream's default notation, six significant digits

    return juce::String (value, magnitude >= 1.0f ? 1 : 2);
}

juce::String HalvoKnob::valueText (juce::RangedAudioParameter& parameter, float value01, const juce::String& suffix)
{
    if (dynamic_cast<juce::AudioParameterBool*> (&parameter) != nullptr)
        return parameter.convertFrom0to1 (value01) >= 0.5f ? "ON" : "OFF";

    // A choice names the parameter's own current index: the text must agree with what the
    // engine reads even while a newer value is still on its way to the knob.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter))
    {
        const auto index = choice->getIndex();
        return juce::isPositiveAndBelow (index, choice->choices.size()) ? choice->choices[index] : juce::String();
    }

    return formatNumber (parameter.convertFrom0to1 (value01)) + suffix;
}

//==============================================================================
void HalvoKnob::paint (juce::Graphics& g)
{
    const auto layout = computeLayout ((float) getWidth(), (float) getHeight(), label.isNotEmpty(), showValue, size);
    const float diameter = layout.diameter;
    const float r = 0.5f * diameter;
    const auto centre = layout.centre;
    const float cx = centre.x;
    const float cy = centre.y;

    const float glow = dragging ? 0.12f : (dropHighlight && ! dropRefused ? 0.06f : 0.0f);

    // Shadow: three discs, each a little larger and lower, so the knob seems to stand off the
    // panel; they reach no further than the ring does.
    const auto ring = ringGeometry (diameter);
    const float spread = 0.5f * std::min (ringMargin (std::min (layout.knobArea.getWidth(), layout.knobArea.getHeight())), 6.0f);
    g.setColour (withAlphaByte (juce::Colours::black, 0x29));
    for (const float k : { spread, 0.67f * spread, 0.33f * spread })
        g.fillEllipse (cx - r - k, cy - r, diameter + 2.0f * k, diameter + 2.0f * k);

    // Bezel.
    {
        juce::ColourGradient bezel (juce::Colour (0xFF4C4C4C), cx, cy - r, juce::Colour (0xFF050505), cx, cy + r, false);
        bezel.addColour (0.5, juce::Colour (0xFF202020));
        g.setGradientFill (bezel);
        fillCircle (g, centre, r);
    }

    // Body, lit from the upper left.
    const float inset = std::max (0.06f * diameter, 1.4f);
    const float b = std::max (r - inset, 3.0f);
    {
        juce::ColourGradient body (kKnobBody.brighter (0.3f + glow), cx - 0.45f * b, cy - 0.55f * b,
                                   kKnobBody.darker (0.55f), cx + 0.55f * b, cy + 0.65f * b, true);
        body.addColour (0.55, kKnobBody.brighter (0.03f + glow));
        g.setGradientFill (body);
        fillCircle (g, centre, b);
    }

    g.setColour (withAlphaByte (juce::Colours::black, 0x52));
    g.drawEllipse (cx - b + 0.5f, cy - b + 0.5f, 2.0f * b - 1.0f, 2.0f * b - 1.0f, std::max (0.02f * diameter, 1.0f));

    // Highlight.
    {
        const float highlightTop = cy - 0.75f * b;
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::white.withAlpha (0.12f + glow), highlightTop,
                                                           juce::Colours::white.withAlpha (0.0f), cy - 0.015f * b));
        g.fillEllipse (juce::Rectangle<float> (1.05f * b, 0.7f * b).withCentre ({ cx - 0.26f * b, cy - 0.4f * b }));
    }

    ringCentre = centre;
    ringDiameter = diameter;
    ringRadius = ring.trackRadius;
    const float trackRadius = ring.trackRadius;

    // Track and value arc.
    const float trackThickness = ring.trackThickness;
    g.setColour (kTrackInactive);
    strokeArc (g, centre, trackRadius, kArcStart, kArcEnd, trackThickness);

    const float valueAngle = kArcStart + kArcSweep * value01;
    g.setColour (dragging ? kValueArcDragging : kAccentGold);
    strokeArc (g, centre, trackRadius, kArcStart, valueAngle, trackThickness);

    // Pointer: a soft glow under the line, then the line and a small bright tip.
    {
        const juce::Point<float> direction (std::sin (valueAngle), -std::cos (valueAngle));
        const auto inner = centre + direction * (0.22f * diameter);
        const auto outer = centre + direction * (0.46f * diameter);
        const juce::Line<float> pointer (inner, outer);

        g.setColour (withAlphaByte (kAccentGold, 0x38));
        g.drawLine (pointer, std::max (0.08f * diameter, 4.0f));
        g.setColour (dragging ? kPointerDragging : kValueGold);
        g.drawLine (pointer, std::max (0.04f * diameter, 2.0f));
        g.setColour (withAlphaByte (juce::Colours::white, 0x8C));
        fillCircle (g, outer, std::max (0.022f * diameter, 1.2f));
    }

    // Centre cap.
    {
        const float c = std::max (0.05f * diameter, 2.0f);
        g.setColour (withAlphaByte (juce::Colours::black, 0x59));
        fillCircle (g, centre, c + 1.0f);
        g.setGradientFill (juce::ColourGradient (kAccentGold.brighter (0.45f), cx - 0.4f * c, cy - 0.4f * c,
                                                 kAccentGoldDim.darker (0.35f), cx + 0.5f * c, cy + 0.5f * c, true));
        fillCircle (g, centre, c);
    }

    // Modulation ring and the depth arc, just outside the track.
    const float modRadius = ring.modRadius;
    const float modThickness = ring.modThickness;

    if (ringEnabled || ringDragging)
    {
        g.setColour (withAlphaByte (kModAmber, ringDragging ? 0x73 : 0x47));
        strokeArc (g, centre, modRadius, kArcStart, kArcEnd, modThickness);
    }

    // The depth arc shows even without a ring, so a depth is never hidden while routes change.
    if (std::abs (modDepth) > 0.001f)
    {
        const float depthEnd = juce::jlimit (kArcStart, kArcEnd, valueAngle + juce::jlimit (-1.0f, 1.0f, modDepth) * kArcEnd);
        g.setColour (ringDragging ? kModAmber : withAlphaByte (kModAmber, 0xE6));
        strokeArc (g, centre, modRadius, std::min (valueAngle, depthEnd), std::max (valueAngle, depthEnd),
                   ringDragging ? modThickness + 0.6f : modThickness);
    }

    if (dropHighlight)
    {
        // A source the knob cannot take is shown in a warning red: dropping it only says why.
        g.setColour (dropRefused ? withAlphaByte (kRefusedRed, 0xD9) : withAlphaByte (kAccentGold, 0xD9));
        g.drawEllipse (juce::Rectangle<float> (2.0f * modRadius, 2.0f * modRadius).withCentre (centre), 2.0f);
    }

    if (layout.drawCaption)
    {
        g.setColour (kLabelGrey);
        g.setFont (knobFont (layout.captionFontHeight, true));
        g.drawFittedText (label.toUpperCase(), layout.captionArea.toNearestInt(), juce::Justification::centred, 1, 0.5f);
    }

    if (layout.drawValue)
    {
        g.setColour (kValueGold);
        g.setFont (knobFont (layout.valueFontHeight, false));
        g.drawFittedText (valueText (*parameter, value01, suffix), layout.valueArea.toNearestInt(),
                          juce::Justification::centred, 1, 0.6f);
    }
}

//==============================================================================
bool HalvoKnob::hitsRing (juce::Point<float> position) const
{
    if (! ringEnabled || handlers.depthDragged == nullptr || ringDiameter <= 0.0f)
        return false;

    // The band runs from just outside the bezel to a few pixels beyond the value track.
    const auto distance = position.getDistanceFrom (ringCentre);
    return distance >= 0.5f * ringDiameter + 1.0f && distance <= ringRadius + 7.0f;
}

void HalvoKnob::mouseDown (const juce::MouseEvent& e)
{
    if (isModMenuClick (e))
    {
        if (handlers.menuRequested != nullptr)
            handlers.menuRequested();
        return;
    }

    dragStartY = truncatedY (e);

    if (hitsRing (e.position))
    {
        ringDragging = true;
        ringDragStartDepth = modDepth;
    }
    else
    {
        attachment->beginGesture();
        dragStartValue = value01;
        dragging = true;
    }

    repaint();
}

void HalvoKnob::mouseDrag (const juce::MouseEvent& e)
{
    const auto travel = (float) (dragStartY - truncatedY (e)) / dragSensitivity (e);

    if (ringDragging)
    {
        modDepth = juce::jlimit (-1.0f, 1.0f, ringDragStartDepth + travel);
        if (handlers.depthDragged != nullptr)
            handlers.depthDragged (modDepth);
        repaint();
    }
    else if (dragging)
    {
        // A drag that never began as a value drag (after a menu click) must not move the
        // parameter outside a gesture. value01 follows through the attachment.
        const auto newValue01 = juce::jlimit (0.0f, 1.0f, dragStartValue + travel);
        attachment->setValueAsPartOfGesture (parameter->convertFrom0to1 (newValue01));
    }
}

void HalvoKnob::mouseUp (const juce::MouseEvent&)
{
    if (ringDragging)
    {
        ringDragging = false;
    }
    else if (dragging)
    {
        attachment->endGesture();
        dragging = false;
    }

    repaint();
}

void HalvoKnob::mouseDoubleClick (const juce::MouseEvent& e)
{
    // A menu click never touches the parameter, not even when it comes twice.
    if (isModMenuClick (e))
        return;

    if (hitsRing (e.position))
    {
        modDepth = 0.0f;
        if (handlers.depthDragged != nullptr)
            handlers.depthDragged (0.0f);
        repaint();
        return;
    }

    // The second press of a double-click has already opened a drag gesture; it is closed first
    // so that the reset is one complete gesture of its own rather than one nested in another.
    if (dragging)
    {
        attachment->endGesture();
        dragging = false;
    }

    attachment->setValueAsCompleteGesture (parameter->convertFrom0to1 (parameter->getDefaultValue()));
    repaint();
}

//==============================================================================
bool HalvoKnob::isInterestedInDragSource (const SourceDetails& details)
{
    return handlers.sourceDropped != nullptr && ModSourceDrag::isSourceDrag (details.description);
}

void HalvoKnob::itemDragEnter (const SourceDetails& details)
{
    dropHighlight = true;
    dropRefused = handlers.takesSource != nullptr && ! handlers.takesSource (ModSourceDrag::sourceKeyOf (details.description));
    repaint();
}

void HalvoKnob::itemDragExit (const SourceDetails&)
{
    dropHighlight = false;
    dropRefused = false;
    repaint();
}

void HalvoKnob::itemDropped (const SourceDetails& details)
{
    dropHighlight = false;
    dropRefused = false;
    // Repainted before the callback runs: creating the route may rebuild the panel that owns
    // this knob.
    repaint();

    if (ModSourceDrag::isSourceDrag (details.description) && handlers.sourceDropped != nullptr)
        handlers.sourceDropped (ModSourceDrag::sourceKeyOf (details.description));
}

} // namespace halvo
