#include "ui/panels/OscPanel.h"

#include "ui/panels/PanelFrame.h"
#include "ui/style/Brand.h"
#include "ui/style/Drawing.h"
#include "ui/widgets/ControlBinding.h"

#include <algorithm>
#include <cmath>

namespace halvo
{

namespace
{
    using Rect = juce::Rectangle<int>;
    using drawing::withAlphaByte;

    // A move of the morph position smaller than this is not worth drawing the cycle again for,
    // and a cycle whose probed values all stay within cycleTolerance looks the same.
    constexpr float positionTolerance = 0.0005f;
    constexpr float cycleTolerance = 0.0001f;
    constexpr int numProbes = 24;

    // The space around the rows, from the header down: above the scope, under it, under the
    // boxes and under the knobs.
    constexpr int side = 8, scopeGap = 6, boxGap = 6, bottomMargin = 6;
    constexpr int boxSpacing = 4;
    constexpr float scopeShare = 0.52f;

    using ControlBinding::makeKnob;
    using ControlBinding::rawValue;

    /** The number of wavetables: the choices of the wavetable parameter, one per table. */
    int countTables (juce::RangedAudioParameter* wavetable)
    {
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (wavetable);
        return choice != nullptr ? std::max (1, choice->choices.size()) : 1;
    }

    /** The table a raw choice value names: its integer part, whatever the value. */
    int tableIndex (float rawTable) noexcept
    {
        if (! std::isfinite (rawTable))
            return 0;
        return (int) std::trunc (juce::jlimit (-1000.0f, 1000.0f, rawTable));
    }
} // namespace

OscPanel::OscPanel (juce::AudioProcessorValueTreeState& parameters, const ids::OscillatorIds& oscillatorIds,
                    juce::String panelTitle, ModulationTargetRegistry modulationTargets)
    : EditorPanel (std::move (modulationTargets)),
      wtPosKnob (makeKnob (parameters, oscillatorIds.wtPos, "WT")),
      warpKnob (makeKnob (parameters, oscillatorIds.warpAmt, "WARP")),
      fmKnob (makeKnob (parameters, oscillatorIds.fmAmt, "FM")),
      levelKnob (makeKnob (parameters, oscillatorIds.level, "LVL")),
      octaveKnob (makeKnob (parameters, oscillatorIds.octave, "OCT")),
      tuneKnob (makeKnob (parameters, oscillatorIds.tune, "TUNE")),
      fineKnob (makeKnob (parameters, oscillatorIds.fineTune, "FINE", ControlBinding::unitSuffix (parameters, oscillatorIds.fineTune))),
      title (std::move (panelTitle)),
      wavetableValue (rawValue (parameters, oscillatorIds.wavetable)),
      wtPosValue (rawValue (parameters, oscillatorIds.wtPos)),
      numTables (countTables (parameters.getParameter (oscillatorIds.wavetable)))
{
    scope.placeholderTitle = title + " WAVETABLE";
    addAndMakeVisible (scope);

    ControlBinding::styleChoiceBox (wavetableBox, brand::textWhite);
    wavetableAttachment = ControlBinding::bindChoiceBox (wavetableBox, parameters.getParameter (oscillatorIds.wavetable));
    addAndMakeVisible (wavetableBox);

    auto* warpMode = oscillatorIds.warpMode != nullptr ? parameters.getParameter (oscillatorIds.warpMode) : nullptr;
    if (warpMode != nullptr)
    {
        ControlBinding::styleChoiceBox (warpModeBox, brand::textWhite);
        warpModeAttachment = ControlBinding::bindChoiceBox (warpModeBox, warpMode);
        addAndMakeVisible (warpModeBox);
        hasWarpMode = true;
    }

    for (auto* knob : getKnobs())
    {
        addAndMakeVisible (*knob);
        offerModulationTarget (knob);
    }

    cycle.reserve ((size_t) WavetableScope::numPoints);
}

OscPanel::~OscPanel() = default;

std::vector<HalvoKnob*> OscPanel::getKnobs() const
{
    std::vector<HalvoKnob*> knobs;
    for (auto* knob : { wtPosKnob.get(), warpKnob.get(), fmKnob.get(), levelKnob.get(), octaveKnob.get(),
                        tuneKnob.get(), fineKnob.get() })
        if (knob != nullptr)
            knobs.push_back (knob);
    return knobs;
}

//==============================================================================
OscPanel::Layout OscPanel::computeLayout (int width, int height, int numKnobs, bool hasWarpBox)
{
    const int w = std::max (0, width), h = std::max (0, height);
    const int hh = PanelFrame::headerHeightFor (h);
    const int innerWidth = std::max (0, w - 2 * side);

    // The scope takes its share of the space under the header, but never what the knob row
    // needs: in a short panel the dials would otherwise lose their captions.
    const int underHeader = h - hh;
    const int fixed = scopeGap + selectorRowHeight + boxGap + bottomMargin + scopeGap;
    const int scopeMost = std::max (0, underHeader - fixed - knobRowMinimum);
    const int scopeHeight = std::min (std::max (scopeMinimum, juce::roundToInt ((float) underHeader * scopeShare)), scopeMost);

    Layout l;
    auto area = Rect (side, hh + scopeGap, innerWidth, std::max (0, underHeader - scopeGap - bottomMargin));
    l.scope = area.removeFromTop (scopeHeight);
    area.removeFromTop (scopeGap);

    auto selectors = area.removeFromTop (selectorRowHeight);
    area.removeFromTop (boxGap);
    if (hasWarpBox)
    {
        l.wavetableBox = selectors.removeFromLeft (innerWidth * 60 / 100);
        selectors.removeFromLeft (boxSpacing);
        l.warpModeBox = selectors;
    }
    else
    {
        l.wavetableBox = selectors;
    }

    if (numKnobs > 0)
    {
        const int slotWidth = innerWidth / numKnobs;
        for (int i = 0; i < numKnobs; ++i)
            l.knobs.push_back (Rect (area.getX() + i * slotWidth, area.getY(), slotWidth, area.getHeight()).reduced (2, 0));
    }

    return l;
}

void OscPanel::resized()
{
    const auto knobs = getKnobs();
    const auto layout = computeLayout (getWidth(), getHeight(), (int) knobs.size(), hasWarpMode);

    scope.setBounds (layout.scope);
    wavetableBox.setBounds (layout.wavetableBox);
    warpModeBox.setBounds (layout.warpModeBox);
    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i]->setBounds (layout.knobs[i]);
}

//==============================================================================
void OscPanel::refresh()
{
    const float dt = secondsSincePreviousRefresh();

    // The playhead runs faster the louder the synthesizer sounds; a still scope is not redrawn.
    const float activity = scope.activity;
    const float phase = scope.phase + (1.6f * activity + 0.15f) * dt;
    scope.phase = phase - std::floor (phase);
    if (activity > 0.003f)
        scope.repaint();

    const float target = animationLevel (readOutputPeak != nullptr ? readOutputPeak() : 0.0f);
    scope.activity = activity + (target - activity) * 0.35f;

    refreshScope();
}

void OscPanel::refreshScope()
{
    const int table = tableIndex (wavetableValue != nullptr ? wavetableValue->load (std::memory_order_relaxed) : 0.0f);
    const float position = wtPosValue != nullptr ? wtPosValue->load (std::memory_order_relaxed) : 0.0f;

    if (table == lastTable && std::abs (position - lastPosition) <= positionTolerance)
        return;

    lastTable = table;
    lastPosition = position;
    cycle.resize ((size_t) WavetableScope::numPoints);

    if (readCycle == nullptr || ! readCycle (juce::jlimit (0, numTables - 1, table), position, cycle))
    {
        // Nothing was drawn: the next tick asks again.
        lastTable = -1;
        return;
    }

    const bool sameLength = scope.points.size() == (size_t) WavetableScope::numPoints
                            && cycle.size() == (size_t) WavetableScope::numPoints;
    bool looksTheSame = scope.hasData && sameLength;
    for (int j = 0; looksTheSame && j < numProbes; ++j)
    {
        const auto index = (size_t) ((WavetableScope::numPoints - 1) * j / (numProbes - 1));
        looksTheSame = std::abs (cycle[index] - scope.points[index]) <= cycleTolerance;
    }

    // The readout in the corner shows the position in whole percent: a change there is worth
    // a repaint even when the cycle looks the same (a single-frame table ignores the position).
    const auto percent = [] (float p) { return juce::roundToInt (p * 100.0f); };
    const bool readoutMoved = percent (scope.wtPos) != percent (position);

    scope.points.assign (cycle.begin(), cycle.end());
    scope.hasData = true;
    scope.wtPos = position;

    if (! looksTheSame || readoutMoved)
        scope.repaint();
}

//==============================================================================
void OscPanel::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int hh = PanelFrame::headerHeightFor (getHeight());

    PanelFrame::Style style;
    style.outlineThickness = 1.2f;
    style.outline = withAlphaByte (brand::accentGoldDim, 0x99);
    style.dot = brand::accentGoldBright;
    style.title = brand::accentGold;
    PanelFrame::paint (g, getLocalBounds(), title, { 22, 0, 60, hh }, style);

    if (w >= 151)
        drawing::text (g, "WAVETABLE", { 0, 0, w - 8, hh }, brand::textGreyDim, brand::font (9.0f),
                       juce::Justification::centredRight);
}

} // namespace halvo
