/*
 * Shows one LFO at a time and lets its shape be drawn. selectLfo rebinds the boxes and knobs to
 * the chosen LFO's parameters and reloads that LFO's nodes through the callbacks. The mouse
 * handlers edit the cached points, isCustom, dragIndex and hoverIndex, and push each change out at
 * once through sendNodes and setCustomActive. mouseUp reports a press that changed the shape
 * exactly once. refresh eases the playhead towards the LFO's phase, and paint layers the grid, the
 * curve, the nodes, the playhead and the texts in that order.
 */
#include "ui/panels/LfoPanel.h"

#include "parameters/RawParameterReading.h"
#include "ui/panels/LfoCurve.h"
#include "ui/panels/PanelFrame.h"
#include "ui/style/Brand.h"
#include "ui/style/Drawing.h"
#include "ui/widgets/ControlBinding.h"

#include <cmath>

namespace halvo
{
namespace
{
    using drawing::withAlphaByte;

    constexpr int tabRowHeight = 18;
    constexpr int selectorRowHeight = 20;
    /** A knob row this high keeps a 20-pixel dial with its name and value (and 2 pixels of
        the panel's edge); the display gives way to it in a short panel. */
    constexpr int knobRowHeight = 52;
    // The built-in curve is sampled at this many points, from t = 0 to t = 1 inclusive.
    constexpr int curveSamples = 256;

    // Keeps the fractional part: 1.25 gives 0.25, and -0.25 gives 0.75, because floor (-0.25) is
    // -1.
    float wrapped (float phase) noexcept { return phase - std::floor (phase); }
} // namespace

LfoPanel::LfoPanel (juce::AudioProcessorValueTreeState& parameters, ModulationTargetRegistry modulationTargets)
    : EditorPanel (std::move (modulationTargets)),
      apvts (parameters)
{
    // Tabs are labelled 1 to numTabs, and only the first starts toggled on, matching selected = 0;
    // each click passes its own index to selectLfo.
    for (int i = 0; i < numTabs; ++i)
    {
        auto& tab = lfoTabs[(size_t) i];
        ControlBinding::styleTab (tab, juce::String (i + 1), i == 0);
        tab.onClick = [this, i] { selectLfo (i); };
        addAndMakeVisible (tab);
    }

    // Both boxes are styled alike here, but their parameters are attached only in bindToSelected.
    for (auto* box : { &shapeBox, &syncBox })
    {
        ControlBinding::styleChoiceBox (*box, brand::textWhite);
        addAndMakeVisible (*box);
    }

    resetButton.setColour (juce::TextButton::textColourOffId, brand::textGreyDim);
    resetButton.setColour (juce::TextButton::textColourOnId, brand::accentGold);
    resetButton.setColour (juce::TextButton::buttonColourId, brand::panelRaised);
    resetButton.onClick = [this] { resetToPresetShape(); };
    addAndMakeVisible (resetButton);

    addAndMakeVisible (sourceChip);
    // The knobs are built against LFO 1's parameter ids, since selected is still 0; later
    // selections only rebind them.
    makeKnob (rateKnob, rateId(), "RATE", ControlBinding::unitSuffix (apvts, rateId()));
    makeKnob (phaseKnob, phaseId(), "PHASE", {});
    bindToSelected();
}

LfoPanel::~LfoPanel() = default;

//==============================================================================
void LfoPanel::selectLfo (int index)
{
    // An out-of-range index is clamped, so 12 selects the last LFO and -3 selects the first.
    selected = juce::jlimit (0, numTabs - 1, index);
    for (int i = 0; i < numTabs; ++i)
        lfoTabs[(size_t) i].setToggleState (i == selected, juce::dontSendNotification);

    sourceChip.setSource (modsource::lfo (getLfoNumber()));
    bindToSelected();
    // reloadNodes also clears the drag and hover indices, which referred to the previous LFO's
    // list.
    reloadNodes();
    repaint();
}

void LfoPanel::bindToSelected()
{
    rebindChoiceBox (shapeBox, shapeAttachment, shapeId());
    rebindChoiceBox (syncBox, syncAttachment, syncId());
    rebindKnob (rateKnob.get(), rateId());
    rebindKnob (phaseKnob.get(), phaseId());
}

void LfoPanel::rebindChoiceBox (juce::ComboBox& box, std::unique_ptr<juce::ComboBoxParameterAttachment>& attachment,
                                const char* id)
{
    // The old attachment goes first: clearing the box must not write to the old parameter.
    attachment.reset();
    // Emptied silently, so that no change notification fires while the box is between two
    // parameters.
    box.clear (juce::dontSendNotification);
    attachment = ControlBinding::bindChoiceBox (box, apvts.getParameter (id));
}

void LfoPanel::makeKnob (std::unique_ptr<HalvoKnob>& slot, const char* id, const juce::String& label, const juce::String& suffix)
{
    // The knob may be null; every later use checks for that and skips it.
    slot = ControlBinding::makeKnob (apvts, id, label, suffix);
    if (slot != nullptr)
        addAndMakeVisible (*slot);
}

void LfoPanel::rebindKnob (HalvoKnob* knob, const char* id)
{
    // With a missing knob or parameter, the knob keeps its previous binding and the registry is
    // not told.
    auto* parameter = apvts.getParameter (id);
    if (knob == nullptr || parameter == nullptr)
        return;

    // The same knob shows the selected LFO; the registry hears of it, so the knob's ring and
    // drops follow the LFO shown.
    knob->rebind (*parameter);
    offerModulationTarget (knob);
}

void LfoPanel::reloadNodes()
{
    // Without the callbacks, the list is empty and isCustom is false, so the panel shows the
    // built-in shape.
    points = getPoints ? getPoints (getLfoNumber()) : std::vector<LfoPoint>();
    isCustom = isCustomActive ? isCustomActive (getLfoNumber()) : false;
    dragIndex = -1;
    hoverIndex = -1;
}

void LfoPanel::soundWasReplaced()
{
    // The loaded sound brings its own nodes; a drag begun before the load must not write the
    // nodes cached from before it.
    reloadNodes();
    repaint();
}

//==============================================================================
int LfoPanel::shapeIndex() const
{
    // A missing parameter, or one that is not a choice, reads as shape 0; a choice index past the
    // last built-in shape is clamped to it.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (apvts.getParameter (shapeId())))
        return juce::jlimit (0, LfoCurve::numPresetShapes - 1, choice->getIndex());
    return 0;
}

float LfoPanel::phaseOffset() const
{
    return raw::valueOr (apvts.getRawParameterValue (phaseId()), 0.0f);
}

float LfoPanel::curveValueAt (float phase) const
{
    // Custom mode with an empty list falls back to the built-in shape. A drawn shape ignores the
    // phase parameter, while a built-in one is shifted by it.
    if (isCustom && ! points.empty())
        return LfoCurve::customValue (points, phase);
    return LfoCurve::presetValue (shapeIndex(), phase + phaseOffset());
}

LfoPanel::Plot LfoPanel::plot() const noexcept
{
    // The plot is inset 8 px left and right and 10 px top and bottom. A 200x100 display at (8, 24)
    // gives x0 16, y0 34, w 184 and h 80; a smaller display gives a zero size instead of a
    // negative one.
    return { (float) displayArea.getX() + 8.0f, (float) displayArea.getY() + 10.0f,
             (float) std::max (0, displayArea.getWidth() - 16), (float) std::max (0, displayArea.getHeight() - 20) };
}

juce::Point<float> LfoPanel::nodePosition (LfoPoint node) const noexcept
{
    const auto p = plot();
    // y = 1 sits on the plot's top edge and -1 on its bottom: with h 80, y = 0 lands 40 px below
    // y0.
    return { p.x0 + node.x * p.w, p.y0 + (1.0f - node.y) * p.h * 0.5f };
}

LfoPoint LfoPanel::nodeFromPosition (juce::Point<float> position) const noexcept
{
    const auto p = plot();
    // Dividing by at least 1 keeps a collapsed plot from dividing by zero; a zero height maps
    // every y to 0. Clamping keeps nodes inside the display: with h 80, a press 20 px below y0
    // gives y = 1 - 40/80 = 0.5.
    const float x = (position.x - p.x0) / std::max (p.w, 1.0f);
    const float y = p.h > 0.0f ? 1.0f - (position.y - p.y0) * 2.0f / p.h : 0.0f;
    return { juce::jlimit (0.0f, 1.0f, x), juce::jlimit (-1.0f, 1.0f, y) };
}

int LfoPanel::nodeAt (juce::Point<float> position) const
{
    // A press outside the display takes no node, even within reach of one drawn at its edge.
    if (! displayArea.toFloat().contains (position))
        return -1;

    // The first node in list order within reach wins, which is not necessarily the nearest.
    for (size_t i = 0; i < points.size(); ++i)
        if (nodePosition (points[i]).getDistanceFrom (position) <= nodeHitRadius)
            return (int) i;
    return -1;
}

//==============================================================================
void LfoPanel::seedFromPresetShape()
{
    // Replaces whatever nodes were cached.
    points = LfoCurve::seedFromPreset (shapeIndex());
}

bool LfoPanel::addPointAt (juce::Point<float> position)
{
    if ((int) points.size() >= maxLfoPoints)
        return false;

    // The new node is appended, not inserted by x; dragIndex points at it, so the same press can
    // drag it at once.
    points.push_back (nodeFromPosition (position));
    dragIndex = (int) points.size() - 1;
    return true;
}

void LfoPanel::sendNodes()
{
    // Set even without a setPoints callback, so mouseUp still reports the edit.
    shapeEditedInThisPress = true;
    if (setPoints)
        setPoints (getLfoNumber(), points);
}

void LfoPanel::removeNode (int index)
{
    // The -1 that nodeAt returns on a miss ends up here and does nothing.
    if (! juce::isPositiveAndBelow (index, (int) points.size()))
        return;

    points.erase (points.begin() + index);
    dragIndex = -1;
    hoverIndex = -1;

    if (points.empty())
    {
        // Off before the empty list goes out, so the LFO never plays an empty drawing.
        isCustom = false;
        if (setCustomActive)
            setCustomActive (getLfoNumber(), false);
    }
    // After the last node is removed, the empty list is still sent, but custom mode is already
    // off.
    sendNodes();
    repaint();
}

void LfoPanel::resetToPresetShape()
{
    // Reset is not part of a press, so it reports onShapeEditFinished at once rather than waiting
    // for mouseUp.
    points.clear();
    isCustom = false;
    dragIndex = -1;
    hoverIndex = -1;
    if (setCustomActive)
        setCustomActive (getLfoNumber(), false);
    if (setPoints)
        setPoints (getLfoNumber(), points);
    if (onShapeEditFinished)
        onShapeEditFinished();
    repaint();
}

//==============================================================================
void LfoPanel::mouseMove (const juce::MouseEvent& e)
{
    // Repaints only when the node under the cursor changes.
    const int under = nodeAt (e.position);
    if (under != hoverIndex)
    {
        hoverIndex = under;
        repaint (displayArea);
    }
}

void LfoPanel::mouseExit (const juce::MouseEvent&)
{
    if (hoverIndex != -1)
    {
        hoverIndex = -1;
        repaint (displayArea);
    }
}

void LfoPanel::mouseDown (const juce::MouseEvent& e)
{
    // Cleared at every press, including presses outside the display, so a flag from an earlier
    // press cannot trigger a later report.
    shapeEditedInThisPress = false;
    if (! displayArea.toFloat().contains (e.position))
        return;

    // A right click or Ctrl click removes the node under it in custom mode. On a built-in shape it
    // does nothing and adds no node.
    if (e.mods.isRightButtonDown() || e.mods.isCtrlDown())
    {
        if (isCustom)
            removeNode (nodeAt (e.position));
        return;
    }

    // The first press converts to nine seeded nodes, then either grabs a seed within reach or adds
    // a node where it landed.
    if (! isCustom)
    {
        // The drawing starts from the shape that was playing, then takes the click.
        seedFromPresetShape();
        isCustom = true;
        const int under = nodeAt (e.position);
        if (under < 0)
            addPointAt (e.position);
        else
            dragIndex = under;

        // The nodes go out before the switch, so the LFO never plays the switch with old nodes.
        sendNodes();
        if (setCustomActive)
            setCustomActive (getLfoNumber(), true);
    }
    else if (const int under = nodeAt (e.position); under >= 0)
    {
        // Because nothing is sent, mouseUp reports an edit only if a drag followed.
        dragIndex = under;   // a grab changes nothing yet
    }
    else if (addPointAt (e.position))
    {
        sendNodes();
    }
    repaint (displayArea);
}

void LfoPanel::mouseDrag (const juce::MouseEvent& e)
{
    // With no node held, a drag changes nothing.
    if (! isCustom || dragIndex < 0)
        return;

    // An index past the end of the list is dropped rather than written through.
    if (dragIndex >= (int) points.size())
    {
        dragIndex = -1;
        return;
    }

    // The node stops at the display's edges, and keeps its place in the list.
    points[(size_t) dragIndex] = nodeFromPosition (e.position);
    sendNodes();
    repaint (displayArea);
}

void LfoPanel::mouseUp (const juce::MouseEvent&)
{
    dragIndex = -1;
    // Only presses that sent nodes report an edit; a grab with no movement does not.
    if (shapeEditedInThisPress && onShapeEditFinished)
        onShapeEditFinished();
    shapeEditedInThisPress = false;
    repaint (displayArea);
}

void LfoPanel::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! isCustom || ! displayArea.toFloat().contains (e.position))
        return;

    const int under = nodeAt (e.position);
    if (under < 0)
        return;

    // removeNode already sent the list; the report follows immediately.
    removeNode (under);
    if (onShapeEditFinished)
        onShapeEditFinished();
}

//==============================================================================
void LfoPanel::advancePlayhead (float seconds)
{
    // The audio's phase is preferred. Without it, the phase advances by rate times elapsed time: a
    // rate of 2 and a 0.05 s tick move it by 0.1 of a cycle.
    if (getPhase)
    {
        livePhase = wrapped (getPhase (getLfoNumber()));
    }
    else
    {
        const float rate = raw::valueOr (apvts.getRawParameterValue (rateId()), 1.0f);
        livePhase = wrapped (livePhase + rate * seconds);
    }

    // Rounding off the whole cycles keeps the shorter way round. For example, live 0.05 and
    // display 0.95 give -0.9, which becomes 0.1. At a 1/60 s tick the step factor is 0.4, so the
    // display moves 0.04, to 0.99; ticks of 1/24 s or longer jump straight to the live phase.
    float error = livePhase - displayPhase;
    error -= std::round (error);   // the shorter way round: -0.5 to 0.5
    displayPhase = wrapped (displayPhase + juce::jlimit (0.0f, 1.0f, 24.0f * seconds) * error);
}

void LfoPanel::refresh()
{
    advancePlayhead (secondsSincePreviousRefresh());
    repaint (displayArea);
}

//==============================================================================
void LfoPanel::paint (juce::Graphics& g)
{
    // Each later layer is painted over the earlier ones, so the playhead sits on top of the nodes
    // and the nodes on top of the curve.
    PanelFrame::paintPlain (g, getLocalBounds());

    drawing::fillFramed (g, displayArea.toFloat(), 3.0f, brand::displayBg, brand::separator, 1.0f);

    const auto p = plot();
    paintGrid (g, p);
    paintCurve (g, p);
    if (isCustom)
        paintNodes (g);
    paintPlayhead (g, p);
    paintTexts (g);
}

void LfoPanel::paintGrid (juce::Graphics& g, const Plot& p) const
{
    // Vertical lines at the quarters of the cycle and horizontal lines at the thirds, each rounded
    // to a whole pixel so the 1-pixel lines stay sharp.
    g.setColour (withAlphaByte (brand::separatorSoft, 0x7A));
    for (const float fraction : { 0.25f, 0.5f, 0.75f })
        g.fillRect (juce::Rectangle<float> (std::round (p.x0 + fraction * p.w), p.y0, 1.0f, p.h));

    g.setColour (withAlphaByte (brand::separatorSoft, 0x61));
    for (const float fraction : { 1.0f / 3.0f, 2.0f / 3.0f })
        g.fillRect (juce::Rectangle<float> (p.x0, std::round (p.y0 + fraction * p.h), p.w, 1.0f));

    g.setColour (withAlphaByte (brand::accentGoldDim, 0x40));
    // The zero line, at half the plot's height.
    g.fillRect (juce::Rectangle<float> (p.x0, std::round (p.y0 + 0.5f * p.h), p.w, 1.0f));
}

void LfoPanel::paintCurve (juce::Graphics& g, const Plot& p)
{
    // Custom mode with no nodes draws the built-in shape, as curveValueAt does.
    const bool custom = isCustom && ! points.empty();
    const auto yOf = [&p] (float v) { return p.y0 + (1.0f - juce::jlimit (-1.0f, 1.0f, v)) * p.h * 0.5f; };

    curvePath.clear();
    if (custom)
    {
        // Through the nodes themselves, so that a step between two nodes at one x is upright.
        const auto sorted = LfoCurve::sortedByX (points);
        // Flat from the left edge to the first node and from the last node to the right edge,
        // matching customValue's flat ends.
        curvePath.startNewSubPath (p.x0, yOf (sorted.front().y));
        for (const auto& node : sorted)
            curvePath.lineTo (p.x0 + node.x * p.w, yOf (node.y));
        curvePath.lineTo (p.x0 + p.w, yOf (sorted.back().y));
    }
    else
    {
        const int shape = shapeIndex();
        const float offset = phaseOffset();
        for (int k = 0; k < curveSamples; ++k)
        {
            // The last sample is t = 1, which presetValue treats as the end of the cycle. Adding
            // the phase offset pushes t past 1, where the shape wraps.
            const float t = (float) k / (float) (curveSamples - 1);
            const auto point = juce::Point<float> (p.x0 + t * p.w, yOf (LfoCurve::presetValue (shape, t + offset)));
            if (k == 0)
                curvePath.startNewSubPath (point);
            else
                curvePath.lineTo (point);
        }
    }

    // The glow is slightly stronger for a drawn shape than for a built-in one.
    curveGlow.draw (g, curvePath, 2.2f, 12, brand::accentGoldBright, custom ? 0x42 / 255.0f : 0x3B / 255.0f);
    g.setColour (brand::accentGoldBright);
    g.strokePath (curvePath, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void LfoPanel::paintNodes (juce::Graphics& g) const
{
    for (size_t i = 0; i < points.size(); ++i)
    {
        // A node that is dragged or hovered is drawn larger, with a brighter glow and a white
        // outline.
        const bool active = (int) i == dragIndex || (int) i == hoverIndex;
        const float radius = active ? 7.0f : 5.8f;
        const int glowAlpha = active ? 0x4C : 0x29;
        const auto centre = nodePosition (points[i]);
        const auto disc = [&centre] (float diameter) { return juce::Rectangle<float> (diameter, diameter).withCentre (centre); };

        // Each node is drawn in four layers: a halo 3 px wider than the ring, a black disc, the
        // ring, and a small bright centre.
        g.setColour (withAlphaByte (brand::accentGoldBright, glowAlpha));
        g.fillEllipse (disc (2.0f * (radius + 3.0f)));
        g.setColour (brand::backgroundBlack);
        g.fillEllipse (disc (2.0f * radius));
        g.setColour (active ? brand::textWhite : brand::accentGold);
        g.drawEllipse (disc (2.0f * radius), active ? 2.1f : 1.5f);
        g.setColour (brand::accentGoldBright);
        g.fillEllipse (disc (3.6f));
    }
}

void LfoPanel::paintPlayhead (juce::Graphics& g, const Plot& p) const
{
    // The playhead follows the eased displayPhase, not livePhase, so it glides instead of jumping.
    const float x = p.x0 + displayPhase * p.w;
    g.setColour (withAlphaByte (brand::recordingRed, 0x38));
    g.fillRect (juce::Rectangle<float> (std::round (x), p.y0, 1.0f, p.h));

    // The dot rides on curveValueAt, which applies the same phase offset that paintCurve adds to
    // the built-in shape, so the dot stays on the drawn line.
    const float value = juce::jlimit (-1.0f, 1.0f, curveValueAt (displayPhase));
    const auto dot = juce::Rectangle<float> (8.4f, 8.4f).withCentre ({ x, p.y0 + (1.0f - value) * p.h * 0.5f });
    g.setColour (withAlphaByte (brand::recordingRed, 0xEB));
    g.fillEllipse (dot);
    g.setColour (withAlphaByte (brand::textWhite, 0xB8));
    g.drawEllipse (dot, 1.1f);
}

void LfoPanel::paintTexts (juce::Graphics& g) const
{
    drawing::text (g, sourceChip.getCaption(), displayArea.translated (5, 3).withHeight (12),
                   brand::accentGold, brand::font (8.5f, true), juce::Justification::topLeft);

    // The hint runs in a 10-pixel strip along the display's bottom, inset 5 px on each side.
    const auto hintArea = juce::Rectangle<int> (displayArea.getX() + 5, displayArea.getBottom() - 12,
                                                std::max (0, displayArea.getWidth() - 10), 10);
    drawing::text (g, getHintText(), hintArea, brand::textGreyDim, brand::font (7.5f, false), juce::Justification::bottomLeft, true);
}

juce::String LfoPanel::getHintText() const
{
    // Before drawing starts, this hint wins; once drawing has started, the full-drawing hint takes
    // precedence over the editing hint.
    if (! isCustom)
        return "click display to add editable nodes";
    if ((int) points.size() >= maxLfoPoints)
        return "at most " + juce::String (maxLfoPoints) + " nodes: drag or remove one";
    return "drag gold nodes, dbl/right-click removes";
}

//==============================================================================
void LfoPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // In a panel shorter than 18 px, the tabs take the whole height.
    const int rowHeight = std::min (h, tabRowHeight);

    // The last tab takes the remainder of the width: with w = 203, each tab is 20 px wide and the
    // last is 23.
    const int tabWidth = w / numTabs;
    for (int i = 0; i < numTabs; ++i)
    {
        const int x = i * tabWidth;
        const int width = i == numTabs - 1 ? w - x : tabWidth;
        lfoTabs[(size_t) i].setBounds (juce::Rectangle<int> (x, 0, width, rowHeight).reduced (1));
    }

    // About half of what is below the tabs, at least 50 pixels; but a short panel keeps the
    // selector row and a knob row that can be read, and the display gives way.
    const int below = std::max (0, h - rowHeight - 12);
    const int underDisplay = 6 + selectorRowHeight + 4 + knobRowHeight;
    int displayHeight = std::max (below * 52 / 100, 50);
    displayHeight = std::min (displayHeight, std::max (50, h - (rowHeight + 6) - underDisplay));
    displayHeight = juce::jlimit (0, below, displayHeight);
    displayArea = { 8, rowHeight + 6, std::max (0, w - 16), displayHeight };

    // The chip leads the selector row rather than sitting in the display's corner, where it
    // would cover the nodes drawn high at the end of the cycle and take their presses.
    int y = displayArea.getBottom() + std::min (6, std::max (0, h - displayArea.getBottom()));
    auto row = juce::Rectangle<int> (8, y, std::max (0, w - 16), std::min (selectorRowHeight, std::max (0, h - y)));
    // The row is carved right to left: RESET 46 px, a gap, sync 56 px, a gap. On the left, the
    // chip takes at most 88 px or a third of what remains, and the shape box gets the rest.
    resetButton.setBounds (row.removeFromRight (46).reduced (1));
    row.removeFromRight (3);
    syncBox.setBounds (row.removeFromRight (56).reduced (1, 0));
    row.removeFromRight (3);
    sourceChip.setBounds (row.removeFromLeft (juce::jlimit (0, 88, row.getWidth() / 3)));
    row.removeFromLeft (3);
    shapeBox.setBounds (row);

    y = row.getBottom() + 4;
    // The two knobs split the width below the selector row and reach down to 2 px above the
    // panel's bottom.
    const int knobHeight = std::max (0, h - 2 - y);
    const int half = std::max (0, w - 16) / 2;
    if (rateKnob != nullptr)
        rateKnob->setBounds (10, y, std::max (0, half - 4), knobHeight);
    if (phaseKnob != nullptr)
        phaseKnob->setBounds (10 + half, y, std::max (0, half - 4), knobHeight);
}

} // namespace halvo
