#include "ui/panels/FilterPanel.h"

#include "dsp/StateVariableFilter.h"
#include "parameters/RawParameterReading.h"
#include "ui/panels/PanelFrame.h"
#include "ui/style/Brand.h"
#include "ui/style/Drawing.h"
#include "ui/widgets/ControlBinding.h"

#include <cmath>

namespace halvo
{

namespace
{
    using Rect = juce::Rectangle<int>;
    using Layout = FilterPanel::Layout;
    using drawing::withAlphaByte;

    constexpr int side = 5;              // clear of the frame's rounded corners
    constexpr int titleLeft = 22;        // after the header's dot
    constexpr int smallestTitle = 38;    // "FILTER 2" narrowed to about 0.6 of its width
    constexpr int onButtonWidth = 30;
    constexpr int boxHeight = 18;
    constexpr int narrowestBox = 44, widestHeaderBox = 100, widestBox = 120;
    constexpr int knobCount = 5;
    constexpr int narrowestKnob = 32, widestKnob = 72;
    constexpr int shortestKnob = 50;     // the height for a 20-pixel dial with its caption and value
    constexpr int roomyKnob = 59;        // from here on neither text is squeezed
    constexpr int gap = 4;

    // The body's heights from which the curve can go over the knobs, and the boxes under it.
    constexpr int shortestCurveOverKnobs = 40;
    constexpr int shortestCurveOverBoxes = 48;
    constexpr int curveOverKnobsFrom = shortestCurveOverKnobs + gap + shortestKnob;
    constexpr int boxesUnderCurveFrom = shortestCurveOverBoxes + gap + boxHeight + 2 + gap + roomyKnob;

    constexpr int pointCount = 200;
    constexpr double log10Of20Hz = 1.30103;

    /** The header row from the title's left to the right side: the ON button at its right end,
        then the boxes when they go there too; the title gets the rest. */
    void placeHeader (Layout& l, Rect row, bool withBoxes, bool hasOnButton)
    {
        const int controlHeight = juce::jlimit (0, boxHeight, row.getHeight() - 2);
        const auto centred = [controlHeight] (Rect r) { return r.withSizeKeepingCentre (r.getWidth(), controlHeight); };

        if (hasOnButton)
        {
            l.onButton = centred (row.removeFromRight (onButtonWidth));
            row.removeFromRight (gap);
        }

        if (withBoxes)
        {
            const int box = juce::jlimit (narrowestBox, widestHeaderBox, (row.getWidth() - smallestTitle - 2 * gap) / 2);
            l.slopeBox = centred (row.removeFromRight (box));
            row.removeFromRight (gap);
            l.modeBox = centred (row.removeFromRight (box));
            row.removeFromRight (gap);
        }

        l.title = row;
    }

    /** Five knobs of one width side by side, from the row's left. */
    void placeKnobs (Layout& l, Rect row, int knobWidth)
    {
        for (auto* knob : { &l.cutoffKnob, &l.resonanceKnob, &l.driveKnob, &l.mixKnob, &l.keyTrackKnob })
            *knob = row.removeFromLeft (knobWidth);
    }

    /** A row of five knobs of the given height at the bottom of the area, as wide as they may
        be and centred; returns what is left above it. */
    Rect placeKnobRowAtBottom (Layout& l, Rect area, int knobHeight)
    {
        const int knobWidth = std::min (widestKnob, area.getWidth() / knobCount);
        auto row = area.removeFromBottom (knobHeight);
        placeKnobs (l, row.withSizeKeepingCentre (knobWidth * knobCount, knobHeight), knobWidth);
        area.removeFromBottom (gap);
        return area;
    }

    /** How tall the knobs are given a height they may take. Below roomyKnob a taller knob only
        gets more squeezed text, not a larger dial, so the spare height is better left to the
        curve or as air. */
    int knobHeightFor (int available, int tallest)
    {
        return available >= roomyKnob ? std::min (available, tallest) : shortestKnob;
    }

    using ControlBinding::makeKnob;
    using ControlBinding::rawValue;
} // namespace

//==============================================================================
FilterPanel::FilterPanel (juce::AudioProcessorValueTreeState& parameters, const ids::FilterIds& ids,
                          juce::String titleText, ModulationTargetRegistry modulationTargets)
    : EditorPanel (std::move (modulationTargets)),
      title (std::move (titleText)),
      enabledValue (rawValue (parameters, ids.enabled)),
      modeValue (rawValue (parameters, ids.mode)),
      slopeValue (rawValue (parameters, ids.slope)),
      cutoffValue (rawValue (parameters, ids.cutoff)),
      resonanceValue (rawValue (parameters, ids.resonance)),
      driveValue (rawValue (parameters, ids.drive)),
      cutoffKnob (makeKnob (parameters, ids.cutoff, "CUT", ControlBinding::unitSuffix (parameters, ids.cutoff))),
      resonanceKnob (makeKnob (parameters, ids.resonance, "RES")),
      driveKnob (makeKnob (parameters, ids.drive, "DRV")),
      mixKnob (makeKnob (parameters, ids.mix, "MIX")),
      keyTrackKnob (makeKnob (parameters, ids.keytrack, "KEY"))
{
    curve.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (curve);

    for (auto* box : { &modeBox, &slopeBox })
    {
        ControlBinding::styleChoiceBox (*box, brand::textWhite);
        addAndMakeVisible (*box);
    }
    modeAttachment = ControlBinding::bindChoiceBox (modeBox, parameters.getParameter (ids.mode));
    slopeAttachment = ControlBinding::bindChoiceBox (slopeBox, parameters.getParameter (ids.slope));

    if (auto* enabled = ids.enabled != nullptr ? parameters.getParameter (ids.enabled) : nullptr)
    {
        onButton = std::make_unique<juce::TextButton>();
        ControlBinding::styleToggle (*onButton, "ON");
        onAttachment = ControlBinding::bindToggle (*onButton, enabled);
        // The attachment has written the parameter by the time onClick comes.
        onButton->onClick = [this] { refreshCurve(); };
        addAndMakeVisible (*onButton);
    }

    for (auto* knob : getKnobs())
    {
        if (knob != nullptr)
            addAndMakeVisible (*knob);
        offerModulationTarget (knob);
    }

    refreshCurve();
}

FilterPanel::~FilterPanel() = default;

std::array<HalvoKnob*, 5> FilterPanel::getKnobs() const noexcept
{
    return { cutoffKnob.get(), resonanceKnob.get(), driveKnob.get(), mixKnob.get(), keyTrackKnob.get() };
}

//==============================================================================
FilterPanel::Layout FilterPanel::computeLayout (int width, int height, bool hasOnButton)
{
    const int w = std::max (0, width), h = std::max (0, height);
    const int hh = PanelFrame::headerHeightFor (h);

    Layout l;
    const auto header = Rect::leftTopRightBottom (titleLeft, 1, std::max (titleLeft, w - side), std::max (1, hh));
    // Under the header's separator with a little air, and two pixels clear of the frame's bottom.
    const auto body = Rect::leftTopRightBottom (side, hh + 3, std::max (side, w - side), std::max (hh + 3, h - 2));

    if (body.getHeight() >= boxesUnderCurveFrom)
    {
        // Tall: the title and the switch in the header; the curve, a row with the two boxes and
        // the knobs downwards.
        l.arrangement = Layout::Arrangement::boxesUnderCurve;
        placeHeader (l, header, false, hasOnButton);

        auto area = placeKnobRowAtBottom (l, body, juce::jlimit (roomyKnob, widestKnob, body.getHeight() * 38 / 100));
        auto boxRow = area.removeFromBottom (boxHeight + 2);
        area.removeFromBottom (gap);

        const int box = std::min (widestBox, (boxRow.getWidth() - gap) / 2);
        boxRow = boxRow.withSizeKeepingCentre (2 * box + gap, boxHeight);
        l.modeBox = boxRow.removeFromLeft (box);
        l.slopeBox = boxRow.removeFromRight (box);
        l.curve = area;
        return l;
    }

    if (body.getHeight() >= curveOverKnobsFrom)
    {
        // The boxes beside the title; the curve across the top, the knobs under it.
        l.arrangement = Layout::Arrangement::curveOverKnobs;
        placeHeader (l, header, true, hasOnButton);
        l.curve = placeKnobRowAtBottom (l, body, knobHeightFor (body.getHeight() - shortestCurveOverKnobs - gap, 64));
        return l;
    }

    // Short: the boxes beside the title, the curve beside one row of knobs. When the body is
    // not tall enough for the knobs they reach up into the header strip, to the bottom of the
    // frame's inside, and the header's controls stop above them.
    l.arrangement = Layout::Arrangement::curveBesideKnobs;
    const int curveWanted = std::max (40, body.getWidth() * 3 / 10);
    const int knobWidth = juce::jlimit (narrowestKnob, 64, (body.getWidth() - gap - curveWanted) / knobCount);

    auto knobRow = body.getHeight() >= shortestKnob
                     ? body.withSizeKeepingCentre (body.getWidth(), knobHeightFor (body.getHeight(), widestKnob))
                     : Rect::leftTopRightBottom (body.getX(), std::max (1, h - 1 - shortestKnob), body.getRight(), h - 1);
    placeHeader (l, header.withBottom (std::min (header.getBottom(), knobRow.getY())), true, hasOnButton);

    knobRow = knobRow.removeFromRight (knobWidth * knobCount);
    placeKnobs (l, knobRow, knobWidth);
    l.curve = body.withRight (knobRow.getX() - gap);
    return l;
}

void FilterPanel::resized()
{
    layout = computeLayout (getWidth(), getHeight(), onButton != nullptr);

    curve.setBounds (layout.curve);
    modeBox.setBounds (layout.modeBox);
    slopeBox.setBounds (layout.slopeBox);
    if (onButton != nullptr)
        onButton->setBounds (layout.onButton);

    const Rect* slots[] = { &layout.cutoffKnob, &layout.resonanceKnob, &layout.driveKnob, &layout.mixKnob, &layout.keyTrackKnob };
    const auto knobs = getKnobs();
    for (size_t i = 0; i < knobs.size(); ++i)
        if (knobs[i] != nullptr)
            knobs[i]->setBounds (*slots[i]);
}

//==============================================================================
bool FilterPanel::isFilterEnabled() const
{
    return enabledValue == nullptr || enabledValue->load() >= 0.5f;
}

void FilterPanel::refresh()
{
    const float level = animationLevel (readOutputPeak != nullptr ? readOutputPeak() : 0.0f);
    const float activity = 0.6f * curve.activity + 0.4f * level;

    // The glow is seen only on a curve, and only once it has moved a little.
    const bool glowMoved = ! curve.points.empty() && std::abs (activity - curve.activity) >= 0.01f;
    curve.activity = activity;
    if (glowMoved)
        curve.repaint();

    refreshCurve();
}

void FilterPanel::refreshCurve()
{
    const int mode = juce::jlimit (0, 3, (int) raw::valueOr (modeValue, 0.0f));
    const bool twoStage = (int) raw::valueOr (slopeValue, 0.0f) > 0;   // the 24 dB slope
    const float cutoff = raw::valueOr (cutoffValue, 0.0f);
    const float resonance = raw::valueOr (resonanceValue, 0.0f);
    const float drive = raw::valueOr (driveValue, 0.0f);
    const bool enabled = isFilterEnabled();

    double sampleRate = readSampleRate != nullptr ? readSampleRate() : 0.0;
    if (! (sampleRate > 0.0))
        sampleRate = 44100.0;

    if (enabled != frameShowsEnabled)
    {
        frameShowsEnabled = enabled;
        repaint();
    }

    const bool unchanged = mode == curve.mode && twoStage == curve.twoStage
                        && std::abs (cutoff - curve.cutoff) <= 0.5f
                        && std::abs (resonance - curve.resonance) <= 0.001f
                        && std::abs (drive - curve.drive) <= 0.001f
                        && std::abs (sampleRate - curve.sampleRate) <= 0.5
                        && enabled == curve.enabled;
    if (unchanged)
        return;

    curve.mode = mode;
    curve.twoStage = twoStage;
    curve.cutoff = cutoff;
    curve.resonance = resonance;
    curve.drive = drive;
    curve.sampleRate = sampleRate;
    curve.enabled = enabled;
    curve.points.clear();

    if (enabled)
    {
        const auto filterMode = static_cast<FilterMode> (mode);
        const float driveDb = 6.0f * drive;
        curve.points.reserve (pointCount);

        for (int i = 0; i < pointCount; ++i)
        {
            const auto hz = (float) std::pow (10.0, log10Of20Hz + 3.0 * i / (pointCount - 1));
            float magnitude = StateVariableFilter::magnitudeResponse (filterMode, cutoff, resonance, hz, sampleRate);
            if (twoStage)
                magnitude *= StateVariableFilter::magnitudeResponse (filterMode, cutoff, 0.5f * resonance, hz, sampleRate);

            curve.points.push_back (std::max (20.0f * std::log10 (std::max (magnitude, 1.0e-5f)), -120.0f) + driveDb);
        }
    }

    curve.repaint();
}

//==============================================================================
void FilterPanel::paint (juce::Graphics& g)
{
    const bool on = frameShowsEnabled;

    PanelFrame::Style style;
    style.outlineThickness = 1.2f;
    style.outline = on ? withAlphaByte (brand::accentGoldDim, 0x99) : withAlphaByte (brand::separator, 0x80);
    style.dot = on ? brand::accentGoldBright : brand::textGreyDim;
    style.title = on ? brand::accentGold : brand::textGrey;
    style.minimumTitleScale = 0.55f;

    PanelFrame::paint (g, getLocalBounds(), title, layout.title, style);
}

} // namespace halvo
