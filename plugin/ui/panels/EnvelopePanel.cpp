/*
 * Edits one of several envelopes at a time: a row of tabs picks the envelope, and the same four
 * knobs plus three draggable handles on a drawn envelope shape all read and write that envelope's
 * parameters. The time axis is logarithmic from 1 ms to 8 s, and attack, decay and release each
 * get one third of the plot's width, so the release always starts at the two-thirds mark. A drag
 * opens host change gestures on the parameters it moves, writes them on each mouse move and closes
 * them on release, on a new selection or at destruction. Each refresh eases an activity level
 * toward the output peak and moves a running dot along the shape.
 */
#include "ui/panels/EnvelopePanel.h"

#include "parameters/RawParameterReading.h"

#include "ui/panels/PanelFrame.h"
#include "ui/style/Brand.h"
#include "ui/style/Drawing.h"
#include "ui/widgets/ControlBinding.h"

#include <cmath>
#include <limits>

namespace halvo
{
namespace
{
    using drawing::withAlphaByte;

    // resized() clips this to the panel's height.
    constexpr int tabRowHeight = 20;
    /** A knob row this high keeps a 20-pixel dial with its name and value; the display gives
        way to it in a short panel. */
    constexpr int knobRowHeight = 52;

    // Time position 0 is this time and position 1 is longestTime, on a log scale: 0.09 s gives
    // log(90) / log(8000), about 0.5.
    constexpr float shortestTime = 0.001f;
    constexpr float longestTime = 8.0f;

    // What a missing parameter reads as: the amplitude envelope's defaults.
    constexpr float defaultAttack = 0.005f, defaultDecay = 0.15f, defaultSustain = 0.8f, defaultRelease = 0.3f;

    // In the order handleNear and paint list the handles: attack peak, decay/sustain corner,
    // release end.
    const char* const handleLabels[] = { "A", "D/S", "R" };
} // namespace

EnvelopePanel::EnvelopePanel (juce::AudioProcessorValueTreeState& parameters, ModulationTargetRegistry modulationTargets)
    : EditorPanel (std::move (modulationTargets)),
      apvts (parameters)
{
    for (int i = 0; i < numTabs; ++i)
    {
        auto& tab = envTabs[(size_t) i];
        // Envelopes are numbered from 1 for the source, tabs from 0; only the first tab starts
        // toggled on.
        ControlBinding::styleTab (tab, sourceInfo (modsource::envelope (i + 1)).label, i == 0);
        tab.onClick = [this, i] { selectEnvelope (i); };
        addAndMakeVisible (tab);
    }

    addAndMakeVisible (sourceChip);

    // The knobs start on the envelope that is selected at construction and are rebound later
    // rather than recreated.
    const auto& id = selectedIds();
    makeKnob (attackKnob, id.attack, "ATK");
    makeKnob (decayKnob, id.decay, "DEC");
    makeKnob (sustainKnob, id.sustain, "SUS");
    makeKnob (releaseKnob, id.release, "REL");
}

EnvelopePanel::~EnvelopePanel()
{
    // A host must never be left with a gesture that was opened and not closed.
    endGestures();
}

//==============================================================================
void EnvelopePanel::selectEnvelope (int index)
{
    // Closes a drag's gestures before the knobs and ids move to another envelope, so no gesture is
    // left open on the old parameters.
    endGestures();
    // An out-of-range index is clamped to the first or last tab.
    selected = juce::jlimit (0, numTabs - 1, index);
    for (int i = 0; i < numTabs; ++i)
        envTabs[(size_t) i].setToggleState (i == selected, juce::dontSendNotification);

    sourceChip.setSource (modsource::envelope (selected + 1));
    bindKnobsToSelected();
    repaint();
}

void EnvelopePanel::makeKnob (std::unique_ptr<HalvoKnob>& slot, const char* id, const juce::String& label)
{
    slot = ControlBinding::makeKnob (apvts, id, label);
    // A null knob leaves an empty slot; the rebinding and layout code skip null knobs.
    if (slot != nullptr)
        addAndMakeVisible (*slot);
    offerModulationTarget (slot.get());
}

void EnvelopePanel::bindKnobsToSelected()
{
    const auto& id = selectedIds();
    const std::pair<HalvoKnob*, const char*> bindings[] = {
        { attackKnob.get(), id.attack }, { decayKnob.get(), id.decay },
        { sustainKnob.get(), id.sustain }, { releaseKnob.get(), id.release },
    };

    // The same knobs show the selected envelope: the registry hears of each rebinding, so
    // their rings and drops follow too.
    for (const auto& [knob, parameterId] : bindings)
        if (auto* parameter = apvts.getParameter (parameterId); knob != nullptr && parameter != nullptr)
        {
            knob->rebind (*parameter);
            // Offered again after rebinding, so the modulation wiring sees the knob's new
            // parameter.
            offerModulationTarget (knob);
        }
}

//==============================================================================
float EnvelopePanel::timeToPosition (float seconds) noexcept
{
    // A non-finite time is treated as the shortest, position 0; times outside 1 ms to 8 s are
    // clamped.
    const float t = juce::jlimit (shortestTime, longestTime, std::isfinite (seconds) ? seconds : shortestTime);
    return std::log (t / shortestTime) / std::log (longestTime / shortestTime);
}

float EnvelopePanel::positionToTime (float position) noexcept
{
    // The inverse of timeToPosition: position 0.5 gives 0.001 × √8000, about 0.089 s.
    return shortestTime * std::pow (longestTime / shortestTime, juce::jlimit (0.0f, 1.0f, position));
}

float EnvelopePanel::readReal (const char* id, float fallback) const
{
    return raw::valueOr (apvts.getRawParameterValue (id), fallback);
}

EnvelopePanel::Values EnvelopePanel::readValues() const
{
    const auto& id = selectedIds();
    return { readReal (id.attack, defaultAttack), readReal (id.decay, defaultDecay),
             readReal (id.sustain, defaultSustain), readReal (id.release, defaultRelease) };
}

EnvelopePanel::Plot EnvelopePanel::plot() const noexcept
{
    // The plot is the display inset by 8 pixels on every side; a 216-pixel-wide display gives w =
    // 200 and a third of about 66.7.
    const float w = (float) std::max (0, displayArea.getWidth() - 16);
    return { (float) displayArea.getX() + 8.0f, (float) displayArea.getY() + 8.0f, w,
             (float) std::max (0, displayArea.getHeight() - 16), w / 3.0f };
}

EnvelopePanel::Corners EnvelopePanel::computePoints() const
{
    const auto p = plot();
    const auto v = readValues();
    const float baseline = p.y0 + p.h;

    Corners c;
    c.start = { p.x0, baseline };
    c.peak = { p.x0 + timeToPosition (v.attack) * p.third, p.y0 };
    // The decay starts at the peak's x, and the sustain level sets the corner's height above the
    // baseline.
    c.sustain = { c.peak.x + timeToPosition (v.decay) * p.third, baseline - juce::jlimit (0.0f, 1.0f, v.sustain) * p.h };
    // Attack and decay each take at most one third, so the sustain corner never passes this point
    // and the flat sustain fills the gap.
    c.releaseStartX = p.x0 + 2.0f * p.third;
    // Kept inside the plot's right edge.
    c.end = { std::min (p.x0 + p.w, c.releaseStartX + timeToPosition (v.release) * p.third), baseline };
    return c;
}

int EnvelopePanel::handleNear (juce::Point<float> position, float reach) const
{
    const auto c = computePoints();
    const juce::Point<float> handles[] = { c.peak, c.sustain, c.end };

    int nearest = none;
    // Starting at reach, only handles within it are taken; with none close enough the result is
    // none.
    float nearestDistance = reach;
    for (int i = 0; i < 3; ++i)
    {
        // "<=": where handles meet, the later one is on top and is the one taken.
        const float distance = handles[i].getDistanceFrom (position);
        if (distance <= nearestDistance)
        {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return nearest;
}

//==============================================================================
void EnvelopePanel::setReal (const char* id, float value)
{
    auto* parameter = apvts.getParameter (id);
    // A missing parameter is ignored.
    if (parameter == nullptr)
        return;

    // Inside the drag's gesture: the host and every listener (the knob among them) hear it.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void EnvelopePanel::beginGestures()
{
    // Any gestures left open are closed first, so every begin is paired with one end.
    endGestures();
    const auto& id = selectedIds();
    std::vector<const char*> moved;
    switch (dragIndex)
    {
        case attackHandle:        moved = { id.attack }; break;
        // This handle moves two parameters, so both get a gesture.
        case decaySustainHandle:  moved = { id.decay, id.sustain }; break;
        case releaseHandle:       moved = { id.release }; break;
        default: break;
    }

    for (auto* parameterId : moved)
        if (auto* parameter = apvts.getParameter (parameterId))
        {
            parameter->beginChangeGesture();
            gestureParameters.push_back (parameter);
        }
}

void EnvelopePanel::endGestures()
{
    for (auto* parameter : gestureParameters)
        parameter->endChangeGesture();
    gestureParameters.clear();
}

void EnvelopePanel::dragPoint (juce::Point<float> position)
{
    const auto p = plot();
    const auto& id = selectedIds();
    // Keeps the divisions below finite when the display has no width.
    const float third = std::max (p.third, 1.0e-6f);

    switch (dragIndex)
    {
        case attackHandle:
            // The x offset in thirds becomes a time; offsets outside 0..1 are clamped by
            // positionToTime.
            setReal (id.attack, positionToTime ((position.x - p.x0) / third));
            break;

        case decaySustainHandle:
        {
            // The decay is measured from where the attack ends.
            const float peakX = p.x0 + timeToPosition (readValues().attack) * p.third;
            // Reads the current attack again so the decay is measured from the peak as it is now
            // drawn.
            setReal (id.decay, positionToTime ((position.x - peakX) / third));
            // The sustain level counts upward from the baseline; a point above the plot is clamped
            // to 1, and a plot with no height gives 0.
            const float level = p.h > 0.0f ? (p.y0 + p.h - position.y) / p.h : 0.0f;
            setReal (id.sustain, juce::jlimit (0.0f, 1.0f, level));
            break;
        }

        case releaseHandle:
            // Measured from the fixed two-thirds mark where the release starts.
            setReal (id.release, positionToTime ((position.x - (p.x0 + 2.0f * p.third)) / third));
            break;

        default:
            // With no handle taken, nothing changes and nothing is repainted.
            return;
    }

    repaint();
}

//==============================================================================
void EnvelopePanel::mouseMove (const juce::MouseEvent& e)
{
    const int near = handleNear (e.position, hoverReach);
    if (near != hoverIndex)
    {
        hoverIndex = near;
        // Repaints only the display, and only when the hovered handle changes.
        repaint (displayArea);
    }
}

void EnvelopePanel::mouseExit (const juce::MouseEvent&)
{
    if (hoverIndex != none)
    {
        hoverIndex = none;
        repaint (displayArea);
    }
}

void EnvelopePanel::mouseDown (const juce::MouseEvent& e)
{
    // A press near a handle takes it; a press elsewhere inside the display takes whichever handle
    // is nearest, however far away.
    dragIndex = handleNear (e.position, pressReach);
    if (dragIndex == none && displayArea.toFloat().contains (e.position))
        dragIndex = handleNear (e.position, std::numeric_limits<float>::max());

    // A press on the panel's own margins, away from every handle, moves nothing.
    hoverIndex = dragIndex;
    if (dragIndex == none)
        return;

    // The gestures open before the first write, so the press itself already moves the handle
    // inside them.
    beginGestures();
    dragPoint (e.position);
}

void EnvelopePanel::mouseDrag (const juce::MouseEvent& e)
{
    if (dragIndex != none)
        dragPoint (e.position);
}

void EnvelopePanel::mouseUp (const juce::MouseEvent&)
{
    // Runs even when nothing was dragged; ending with no open gestures does nothing.
    endGestures();
    dragIndex = none;
    repaint (displayArea);
}

//==============================================================================
void EnvelopePanel::animate (float outputPeak, float seconds)
{
    // Activity eases toward 1 while the peak is above the threshold and toward 0 otherwise; at 30
    // ticks a second each tick covers about 0.37 of the remaining gap.
    const float target = outputPeak > 0.012f ? 1.0f : 0.0f;
    activity += (target - activity) * juce::jlimit (0.0f, 1.0f, 11.0f * seconds);

    // The phase stops while activity is near zero and otherwise cycles at 0.85 to 2 turns a
    // second, wrapped into 0..1.
    if (activity > 0.02f)
    {
        phase += (1.15f * activity + 0.85f) * seconds;
        phase -= std::floor (phase);
    }
}

void EnvelopePanel::refresh()
{
    const float seconds = secondsSincePreviousRefresh();
    // Without a peak callback the level is 0, so the activity fades and the dot stops.
    animate (readOutputPeak ? animationLevel (readOutputPeak()) : 0.0f, seconds);
    repaint (displayArea);
}

//==============================================================================
juce::String EnvelopePanel::formatTime (float seconds)
{
    // One second and above shows two decimals, so 1.5 reads "1.50 s"; shorter times are shown in
    // milliseconds.
    if (seconds >= 1.0f)
        return juce::String (seconds, 2) + " s";
    return juce::String ((double) seconds * 1000.0) + " ms";
}

juce::String EnvelopePanel::readoutText() const
{
    const auto v = readValues();
    return "A " + formatTime (v.attack) + "   D " + formatTime (v.decay) + "   S " + juce::String (v.sustain, 2)
           + "   R " + formatTime (v.release);
}

float EnvelopePanel::dotY (const Corners& c, float x) const noexcept
{
    // Interpolates y at x along one segment; the floor on the width keeps a vertical segment, such
    // as a zero attack, from dividing by zero.
    const auto along = [x] (juce::Point<float> a, juce::Point<float> b)
    {
        const float t = juce::jlimit (0.0f, 1.0f, (x - a.x) / std::max (b.x - a.x, 1.0e-6f));
        return a.y + (b.y - a.y) * t;
    };

    if (x <= c.peak.x)
        return along (c.start, c.peak);
    if (x <= c.sustain.x)
        return along (c.peak, c.sustain);
    // Between the sustain corner and the release start, the line is flat at the sustain level.
    if (x <= c.releaseStartX)
        return c.sustain.y;
    return along ({ c.releaseStartX, c.sustain.y }, c.end);
}

void EnvelopePanel::paint (juce::Graphics& g)
{
    PanelFrame::paintPlain (g, getLocalBounds());

    drawing::fillFramed (g, displayArea.toFloat(), 3.0f, brand::displayBg, brand::separator, 1.0f);

    const auto p = plot();
    // Guide lines at the quarters of the plot's width, drawn only when the plot has height.
    if (p.h > 0.0f)
    {
        g.setColour (withAlphaByte (brand::separatorSoft, 0x8C));
        for (const float fraction : { 0.25f, 0.5f, 0.75f })
            g.fillRect (juce::Rectangle<float> (std::round (p.x0 + fraction * p.w), p.y0, 1.0f, p.h));
    }
    if (p.w > 0.0f)
    {
        g.setColour (withAlphaByte (brand::accentGoldDim, 0x38));
        g.fillRect (juce::Rectangle<float> (p.x0, std::round (p.y0 + 0.5f * p.h), p.w, 1.0f));
    }

    const auto c = computePoints();
    juce::Path line;
    line.startNewSubPath (c.start);
    line.lineTo (c.peak);
    line.lineTo (c.sustain);
    line.lineTo (c.releaseStartX, c.sustain.y);
    line.lineTo (c.end);

    // The fill is the line closed down to the baseline under the release end and back to the
    // start.
    auto fill = line;
    fill.lineTo (c.end.x, c.start.y);
    fill.closeSubPath();
    // The fill grows more opaque as the activity rises.
    g.setColour (brand::accentGold.withAlpha (0.12f + 0.1f * activity));
    g.fillPath (fill);

    lineGlow.draw (g, line, 2.3f, 12, brand::accentGoldBright, 0.22f + 0.22f * activity);
    g.setColour (brand::accentGoldBright);
    g.strokePath (line, juce::PathStrokeType (2.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const juce::Point<float> handles[] = { c.peak, c.sustain, c.end };
    for (int i = 0; i < 3; ++i)
    {
        // A dragged or hovered handle is drawn larger, with a stronger halo and a thicker ring.
        const bool active = dragIndex == i || hoverIndex == i;
        const float radius = active ? 7.5f : 6.0f;
        const auto disc = [&] (float diameter) { return juce::Rectangle<float> (diameter, diameter).withCentre (handles[i]); };

        g.setColour (withAlphaByte (brand::accentGoldBright, active ? 0x47 : 0x24));
        g.fillEllipse (disc (2.0f * (radius + 3.0f)));
        g.setColour (juce::Colour (0xFF0A0A0A));
        g.fillEllipse (disc (2.0f * radius));
        g.setColour (brand::accentGoldBright);
        g.drawEllipse (disc (2.0f * radius), active ? 2.2f : 1.7f);

        // The label sits above its handle; at the top of the display (the attack peak) that
        // would put it under the tabs, so there it goes below.
        auto labelArea = juce::Rectangle<int> (juce::roundToInt (handles[i].x) - 18, juce::roundToInt (handles[i].y) - 21, 36, 10);
        if (labelArea.getY() < displayArea.getY())
            labelArea.setY (juce::roundToInt (handles[i].y) + 11);
        drawing::text (g, handleLabels[i], labelArea, active ? brand::textWhite : brand::accentGold,
                       brand::font (7.5f, true), juce::Justification::centred);
    }

    if (isRunningDotShown())
    {
        // The dot's x runs from the start to the release end as the phase goes from 0 to 1, and
        // its y follows the line.
        const float x = c.start.x + (c.end.x - c.start.x) * phase;
        g.setColour (brand::recordingRed.withAlpha (0.18f + 0.28f * activity));
        g.fillRect (juce::Rectangle<float> (std::round (x), p.y0, 1.0f, p.h));

        const auto dot = juce::Rectangle<float> (8.0f, 8.0f).withCentre ({ x, dotY (c, x) });
        g.setColour (withAlphaByte (brand::recordingRed, 0xE6));
        g.fillEllipse (dot);
        g.setColour (withAlphaByte (brand::textWhite, 0xCC));
        g.drawEllipse (dot, 1.1f);
    }

    // The readout strip is 12 pixels high, or the display's full height when the display is
    // shorter.
    const int stripHeight = std::min (12, displayArea.getHeight());
    const auto readoutArea = juce::Rectangle<int> (displayArea.getX() + 4, displayArea.getBottom() - stripHeight,
                                                   std::max (0, displayArea.getWidth() - 8), stripHeight);
    drawing::text (g, readoutText(), readoutArea, brand::textGrey, brand::font (8.5f, false), juce::Justification::centred);
}

void EnvelopePanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int rowHeight = std::min (h, tabRowHeight);

    // The tabs share the width equally; pixels left over by the integer division stay unused.
    const int slot = w / numTabs;
    for (int i = 0; i < numTabs; ++i)
        envTabs[(size_t) i].setBounds (juce::Rectangle<int> (i * slot, 0, slot, rowHeight).reduced (1));

    // About half of what is below the tabs, at least 54 pixels; but a short panel keeps a knob
    // row that can be read, and the display gives way.
    const int below = std::max (0, h - rowHeight - 12);
    // For h = 200 the display gets 94 of the 168 pixels below the tabs; for h = 120 it keeps its
    // 54-pixel floor, and the knobs get the remaining 28 pixels.
    int displayHeight = std::max (below * 56 / 100, 54);
    displayHeight = std::min (displayHeight, std::max (54, below - 6 - knobRowHeight));
    displayHeight = juce::jlimit (0, below, displayHeight);
    displayArea = { 8, rowHeight + 6, std::max (0, w - 16), displayHeight };

    // At most 74 pixels wide, and narrower in a narrow panel.
    const int chipWidth = std::max (0, std::min (w - 16, 82) - 8);
    sourceChip.setBounds (displayArea.getRight() - 4 - chipWidth, rowHeight + 10, chipWidth, 17);
    // Raised above the other children without taking keyboard focus.
    sourceChip.toFront (false);

    // The gap shrinks when the display has used almost all the room.
    const int gap = std::min (6, below - displayHeight);
    const int knobTop = displayArea.getBottom() + gap;
    const int knobHeight = std::max (0, rowHeight + 6 + below - knobTop);
    // Four equal knob slots across the inset width, each narrowed by 2 pixels on either side.
    const int knobSlot = std::max (0, w - 16) / 4;
    HalvoKnob* const knobs[] = { attackKnob.get(), decayKnob.get(), sustainKnob.get(), releaseKnob.get() };
    for (int i = 0; i < 4; ++i)
        if (knobs[i] != nullptr)
            knobs[i]->setBounds (8 + i * knobSlot + 2, knobTop, std::max (0, knobSlot - 4), knobHeight);
}

} // namespace halvo
