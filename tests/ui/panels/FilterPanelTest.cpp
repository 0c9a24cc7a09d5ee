/*
 * Checks the filter panel: where its controls land at every size the window can give it, which
 * parameters its knobs and switch drive, and how its response curve follows those parameters. The
 * layout tests gather control bounds in one of two ways, from a live FilterPanel or from the
 * static computeLayout. Both hand them as Placed records to expectUsable, which holds every size
 * to the same rules. The fixture tests drive the panel through its readSampleRate and
 * readOutputPeak hooks, so each test sets parameters and then calls refresh or refreshCurve before
 * reading the curve. The last test draws a FilterResponseCurve on its own with hand-set points.
 */
#include "dsp/StateVariableFilter.h"
#include "engine/HalvoSynthAudioProcessor.h"
#include "parameters/ParameterIds.h"
#include "support/EditorTestSupport.h"
#include "support/PixelChecks.h"
#include "support/ProcessorTestHelpers.h"
#include "support/RepaintCounter.h"
#include "ui/panels/FilterPanel.h"
#include "ui/panels/PanelFrame.h"
#include "ui/style/Brand.h"
#include "ui/widgets/FilterResponseCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace halvo
{
namespace
{
    using Rect = juce::Rectangle<int>;
    using test::setParameter;
    using test::setRawValue;

    // Id sets of the first and second filter; the switch test shows that only the second filter's
    // panel gets an ON button.
    const auto& filter1 = ids::filter[0];
    const auto& filter2 = ids::filter[1];

    /** The panel sizes the window gives a filter, from its smallest size to its largest. */
    const std::pair<int, int> panelSizes[] = { { 212, 70 }, { 305, 103 }, { 349, 125 },
                                               { 569, 201 }, { 569, 70 }, { 212, 201 } };

    /** The level the panel shows for a linear magnitude, in dB. */
    float decibels (float magnitude)
    {
        // Magnitudes are floored at 1e-5 before the log, so a zero magnitude reads -100 dB rather
        // than minus infinity; 1.0 gives 0 dB and 2.0 about +6.02 dB.
        return std::max (20.0f * std::log10 (std::max (magnitude, 1.0e-5f)), -120.0f);
    }

    // Curve point frequencies are spaced evenly in log frequency over three decades across 200
    // points: index 0 gives 10^1.30103, about 20 Hz, and index 199 gives 10^4.30103, about 20 kHz.
    // The panel's points are compared against these one by one, so the spacing has to agree.
    float frequencyOfPoint (int index)
    {
        return (float) std::pow (10.0, 1.30103 + 3.0 * index / 199.0);
    }

    /** Pixels of the "RESPONSE" placeholder: neutral grey, brighter than any grid line. */
    int placeholderPixels (const juce::Image& image, Rect area)
    {
        // A pixel counts when its three channels lie within 3 of each other and the brightest
        // reaches 0x24, so tinted pixels such as the gold curve never count.
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                const int low = std::min ({ c.getRed(), c.getGreen(), c.getBlue() });
                const int high = std::max ({ c.getRed(), c.getGreen(), c.getBlue() });
                if (high - low <= 3 && high >= 0x24)
                    ++count;
            }
        return count;
    }

    /** A panel of filter 2 with a processor's parameters, at the window's default size. */
    class FilterPanelWithProcessor : public ::testing::Test
    {
    protected:
        // Starts at 305 by 103, the second entry of panelSizes; the sample rate comes from the
        // fixture's field so a test can change it before refreshCurve.
        FilterPanelWithProcessor()
        {
            panel.setSize (305, 103);
            panel.readSampleRate = [this] { return sampleRate; };
        }

        juce::AudioProcessorValueTreeState& parameters() { return processor.getParameters(); }

        // Declared before panel, so it is constructed first; the panel's initialiser reads its
        // parameters.
        HalvoSynthAudioProcessor processor;
        FilterPanel panel { processor.getParameters(), filter2, "FILTER 2" };
        // Read through readSampleRate at each refresh, so changing this alone is an input change
        // the curve has to notice.
        double sampleRate = 48000.0;
    };
} // namespace

//==============================================================================
/** One thing the panel places: a control's bounds and the least it needs. */
struct Placed
{
    // Used only in failure messages.
    juce::String name;
    Rect bounds;
    // Smallest usable width and height; zero sets no lower bound.
    int minWidth = 0, minHeight = 0;
    // isKnob adds the dial, caption and value check; isOnButton adds the header-strip rules for
    // the switch.
    bool isKnob = false, isOnButton = false;
};

/** Everything shows inside the frame, clear of everything else and of the header's dot, big
    enough to use; each knob draws a 20-pixel dial with its caption and value; the title keeps
    its room in the header and the switch ends the header strip. */
void expectUsable (const std::vector<Placed>& controls, Rect titleArea, const juce::String& title, int w, int h,
                   const juce::String& where)
{
    // Frame interior, one pixel in from each edge.
    const Rect inside (1, 1, w - 2, h - 2);
    const int header = PanelFrame::headerHeightFor (h);
    // Header dot, 6 by 6 at x 8, centred on the header's middle row; with a header of 20 it covers
    // rows 7 to 12.
    const Rect dot (8, header / 2 - 3, 6, 6);

    for (const auto& control : controls)
    {
        const auto bounds = control.bounds;
        EXPECT_TRUE (inside.contains (bounds)) << control.name << " " << bounds.toString() << ", " << where;
        EXPECT_GE (bounds.getWidth(), control.minWidth) << control.name << ", " << where;
        EXPECT_GE (bounds.getHeight(), control.minHeight) << control.name << ", " << where;
        EXPECT_FALSE (dot.intersects (bounds)) << control.name << ", " << where;
        EXPECT_FALSE (titleArea.intersects (bounds)) << control.name << ", " << where;

        if (control.isKnob)
        {
            // Lays the knob out as the widget would in these bounds with caption and value
            // requested, so a box that is too small shows as a dial under 20 pixels or as dropped
            // text.
            const auto knob = HalvoKnob::computeLayout ((float) bounds.getWidth(), (float) bounds.getHeight(),
                                                        true, true, HalvoKnob::Size::Normal);
            EXPECT_GE (knob.diameter, 20.0f) << control.name << " " << bounds.toString() << ", " << where;
            EXPECT_TRUE (knob.drawCaption) << control.name << " " << bounds.toString() << ", " << where;
            EXPECT_TRUE (knob.drawValue) << control.name << " " << bounds.toString() << ", " << where;
        }

        // The switch lies wholly in the header, and any other control that also ends within the
        // header must end at or left of the switch's left edge.
        if (control.isOnButton)
        {
            EXPECT_LE (bounds.getBottom(), header) << where;
            for (const auto& other : controls)
                if (&other != &control && other.bounds.getBottom() <= header)
                    EXPECT_LE (other.bounds.getRight(), bounds.getX()) << other.name << " is right of the switch, " << where;
        }
    }

    // Each pair is checked once: nine controls give 9·8/2 = 36 comparisons.
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE (controls[i].bounds.intersects (controls[j].bounds))
                << controls[i].name << " overlaps " << controls[j].name << ", " << where;

    // Narrowed no more than the frame allows, the title still shows whole.
    EXPECT_GE (titleArea.getWidth(), 30) << where;
    EXPECT_TRUE (inside.contains (titleArea)) << titleArea.toString() << ", " << where;
    EXPECT_LE (titleArea.getBottom(), header) << where;
    EXPECT_FALSE (titleArea.intersects (dot)) << where;
    // The title may shrink to 55% of its natural width in the bold 10.5 point brand font, but no
    // further.
    EXPECT_LE (brand::font (10.5f, true).getStringWidthFloat (title) * 0.55f, (float) titleArea.getWidth()) << where;
}

// Both filters at all six window sizes, with bounds read from the live components after setSize so
// the panel's own layout pass placed them.
TEST (FilterPanel, EveryControlFitsAtEveryPanelSize)
{
    HalvoSynthAudioProcessor processor;

    for (int filter = 0; filter < numFilters; ++filter)
    {
        const juce::String title = "FILTER " + juce::String (filter + 1);
        FilterPanel panel (processor.getParameters(), ids::filter[(size_t) filter], title);

        for (const auto& [w, h] : panelSizes)
        {
            panel.setSize (w, h);
            const auto where = title + " at " + juce::String (w) + "x" + juce::String (h);

            struct Control { const char* name; juce::Component* component; int minWidth, minHeight; bool isKnob; };
            std::vector<Control> controls {
                { "curve", &panel.getCurve(), 28, 28, false },
                { "mode box", &panel.getModeBox(), 44, 16, false },
                { "slope box", &panel.getSlopeBox(), 44, 16, false },
            };
            // Present only on a panel with a switch.
            if (auto* onButton = panel.getOnButton())
                controls.push_back ({ "ON button", onButton, 20, 14, false });

            // Paired with getKnobs() by index, so these names follow the order it returns.
            const char* knobNames[] = { "CUT", "RES", "DRV", "MIX", "KEY" };
            const auto knobs = panel.getKnobs();
            for (size_t i = 0; i < knobs.size(); ++i)
            {
                ASSERT_NE (knobs[i], nullptr) << knobNames[i];
                controls.push_back ({ knobNames[i], knobs[i], 32, 50, true });
            }

            std::vector<Placed> placed;
            for (const auto& control : controls)
            {
                EXPECT_TRUE (control.component->isVisible()) << control.name << ", " << where;
                // The switch is marked by pointer identity with getOnButton(), which is null for
                // filter 1, so nothing matches there.
                placed.push_back ({ control.name, control.component->getBounds(), control.minWidth, control.minHeight,
                                    control.isKnob, control.component == panel.getOnButton() });
            }

            expectUsable (placed, panel.getLayout().title, title, w, h, where);
        }
    }
}

// Sweeps every height from 70 to 201 and widths from 212 to 569 through computeLayout alone, with
// and without the switch, covering sizes between the entries of panelSizes without building
// components.
TEST (FilterPanel, TheLayoutHoldsAtEverySizeBetweenTheWindowsExtremes)
{
    for (const bool hasOnButton : { false, true })
        for (int h = 70; h <= 201; ++h)
            for (int w = 212; w <= 569; w += (h % 7) + 1)
            {
                const auto l = FilterPanel::computeLayout (w, h, hasOnButton);
                std::vector<Placed> placed {
                    { "curve", l.curve, 28, 28 },
                    { "mode box", l.modeBox, 44, 16 },
                    { "slope box", l.slopeBox, 44, 16 },
                    { "CUT", l.cutoffKnob, 32, 50, true },
                    { "RES", l.resonanceKnob, 32, 50, true },
                    { "DRV", l.driveKnob, 32, 50, true },
                    { "MIX", l.mixKnob, 32, 50, true },
                    { "KEY", l.keyTrackKnob, 32, 50, true },
                };
                if (hasOnButton)
                    placed.push_back ({ "ON button", l.onButton, 20, 14, false, true });
                else
                    EXPECT_TRUE (l.onButton.isEmpty());

                expectUsable (placed, l.title, "FILTER 2", w, h, juce::String (w) + "x" + juce::String (h));
                if (HasFailure())
                    return;   // one size's report is enough
            }
}

TEST (FilterPanel, KnobsCarryTheirParameters)
{
    HalvoSynthAudioProcessor processor;

    for (const auto* filterIds : { &filter1, &filter2 })
    {
        FilterPanel panel (processor.getParameters(), *filterIds, "FILTER");
        // Expected id, caption and value suffix for each knob; only cutoff carries a unit.
        const struct { HalvoKnob* knob; const char* id; const char* label; const char* suffix; } knobs[] = {
            { panel.getCutoffKnob(), filterIds->cutoff, "CUT", " Hz" },
            { panel.getResonanceKnob(), filterIds->resonance, "RES", "" },
            { panel.getDriveKnob(), filterIds->drive, "DRV", "" },
            { panel.getMixKnob(), filterIds->mix, "MIX", "" },
            { panel.getKeyTrackKnob(), filterIds->keytrack, "KEY", "" },
        };

        for (const auto& k : knobs)
        {
            ASSERT_NE (k.knob, nullptr) << k.id;
            // The stored id and the attached parameter are both checked, so a knob bound to the
            // wrong parameter fails on at least one.
            EXPECT_EQ (k.knob->getParamId(), juce::String (k.id));
            EXPECT_EQ (k.knob->getParameter().getParameterID(), juce::String (k.id));
            EXPECT_EQ (k.knob->getLabel(), juce::String (k.label)) << k.id;
            EXPECT_EQ (k.knob->getSuffix(), juce::String (k.suffix)) << k.id;
            EXPECT_EQ (k.knob->getSize(), HalvoKnob::Size::Normal) << k.id;
        }
    }
}

TEST (FilterPanel, OnlyTheSecondFilterHasASwitchAndClickingItSwitchesTheFilter)
{
    HalvoSynthAudioProcessor processor;
    auto& parameters = processor.getParameters();

    FilterPanel first (parameters, filter1, "FILTER 1");
    EXPECT_EQ (first.getOnButton(), nullptr);
    for (auto* child : first.getChildren())
        EXPECT_EQ (dynamic_cast<juce::Button*> (child), nullptr) << "filter 1 is always on";

    FilterPanel second (parameters, filter2, "FILTER 2");
    second.setSize (212, 70);
    auto* button = second.getOnButton();
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getButtonText(), "ON");

    // Read back through the parameter object, whose normalised value counts as on at 0.5 or more.
    auto* enabled = parameters.getParameter (filter2.enabled);
    setParameter (processor, filter2.enabled, 0.0f);
    EXPECT_FALSE (button->getToggleState());

    // Shown on the desktop and driven by a desktop mouse, so the click takes the real mouse path
    // to the button.
    test::ShownOnDesktop shown (second);
    test::DesktopMouse mouse (second);
    const auto centre = button->getLocalBounds().getCentre();

    // Three clicks starting from off give on, off, on; each click moves the parameter, the toggle
    // and the curve together, with no refresh call between.
    for (const bool expectOn : { true, false, true })
    {
        mouse.press (*button, centre);
        mouse.release (*button, centre);
        EXPECT_EQ (enabled->getValue() >= 0.5f, expectOn);
        EXPECT_EQ (button->getToggleState(), expectOn);
        EXPECT_EQ (second.getCurve().points.empty(), ! expectOn) << "the curve follows the click at once";
    }

    // And the parameter moves the button.
    setParameter (processor, filter2.enabled, 0.0f);
    EXPECT_FALSE (button->getToggleState());
}

//==============================================================================
TEST_F (FilterPanelWithProcessor, ASwitchedOffFilterShowsThePlaceholderAndADimFrame)
{
    struct Case { float enabled; bool expectCurve; };
    // Off, on, then off again, so turning off after being on must also clear the curve.
    const Case cases[] = { { 0.0f, false }, { 1.0f, true }, { 0.0f, false } };

    for (const auto& c : cases)
    {
        setParameter (processor, filter2.enabled, c.enabled);
        // refresh picks up the parameter change; the curve then holds 200 points when on and none
        // when off.
        panel.refresh();
        const auto where = juce::String ("enabled ") + juce::String (c.enabled);

        EXPECT_EQ (panel.getCurve().points.size(), c.expectCurve ? 200u : 0u) << where;

        const auto curveImage = test::renderComponent (panel.getCurve());
        const auto curveArea = curveImage.getBounds();
        const int gold = test::pixelsNear (curveImage, curveArea, brand::accentGold, 24);
        const int placeholder = placeholderPixels (curveImage, curveArea);
        // When on, gold pixels must number at least half the curve's width with no grey
        // placeholder; when off, there is no gold and at least 10 placeholder pixels.
        if (c.expectCurve)
        {
            EXPECT_GE (gold, curveArea.getWidth() / 2) << where;
            EXPECT_EQ (placeholder, 0) << where;
        }
        else
        {
            EXPECT_EQ (gold, 0) << where;
            EXPECT_GE (placeholder, 10) << where;
        }

        // The header's dot shows whether the filter is on.
        const auto panelImage = test::renderComponent (panel);
        // x 11 lies inside the dot, which spans x 8 to 13, on the dot's middle row.
        const auto dot = panelImage.getPixelAt (11, PanelFrame::headerHeightFor (panel.getHeight()) / 2);
        EXPECT_LE (test::colourDistance (dot, c.expectCurve ? brand::accentGoldBright : brand::textGreyDim), 6) << where;
    }
}

TEST_F (FilterPanelWithProcessor, TheCurveIsTheFilterLevelInDecibelsAndTheSteepSlopeMultipliesTwoStages)
{
    struct Case { float mode; float slope; float cutoff; float resonance; double rate; };
    // Covers mode values 0 to 3 across both slopes and three sample rates, with cutoffs from 300
    // Hz to 12 kHz.
    const Case cases[] = {
        { 0.0f, 0.0f, 1000.0f, 0.3f, 44100.0 },
        { 0.0f, 1.0f, 1000.0f, 0.3f, 44100.0 },
        { 1.0f, 1.0f, 500.0f, 0.7f, 48000.0 },
        { 2.0f, 1.0f, 2000.0f, 0.5f, 96000.0 },
        { 3.0f, 0.0f, 300.0f, 0.9f, 44100.0 },
        { 3.0f, 1.0f, 12000.0f, 0.95f, 44100.0 },
    };

    setParameter (processor, filter2.enabled, 1.0f);
    // With zero drive, the curve should equal the pure filter response with no level offset.
    setParameter (processor, filter2.drive, 0.0f);

    for (const auto& c : cases)
    {
        setParameter (processor, filter2.mode, c.mode);
        setParameter (processor, filter2.slope, c.slope);
        setParameter (processor, filter2.cutoff, c.cutoff);
        setParameter (processor, filter2.resonance, c.resonance);
        sampleRate = c.rate;
        panel.refreshCurve();

        const auto& points = panel.getCurve().points;
        ASSERT_EQ (points.size(), 200u);
        // The mode parameter holds a choice index, cast here to the filter's enum.
        const auto mode = static_cast<FilterMode> ((int) c.mode);
        // Compared against the value the parameter actually holds rather than the requested one,
        // so any snapping by its range is matched.
        const float cutoff = parameters().getRawParameterValue (filter2.cutoff)->load();
        const float resonance = parameters().getRawParameterValue (filter2.resonance)->load();

        for (int i = 0; i < 200; ++i)
        {
            const float hz = frequencyOfPoint (i);
            float magnitude = StateVariableFilter::magnitudeResponse (mode, cutoff, resonance, hz, c.rate);
            // The steep slope adds a second stage at half the resonance, so the magnitudes
            // multiply and the two stages' levels add in dB.
            if (c.slope > 0.5f)
                magnitude *= StateVariableFilter::magnitudeResponse (mode, cutoff, 0.5f * resonance, hz, c.rate);

            ASSERT_NEAR (points[(size_t) i], decibels (magnitude), 1.0e-3f)
                << "mode " << c.mode << ", slope " << c.slope << ", point " << i << " at " << hz << " Hz";
        }
    }
}

// Full drive must lift every one of the 200 points by the same 6 dB, to within 1e-4, at steep
// slope and high resonance, so drive moves the curve up without reshaping it.
TEST_F (FilterPanelWithProcessor, FullDriveRaisesTheWholeCurveBySixDecibels)
{
    setParameter (processor, filter2.enabled, 1.0f);
    setParameter (processor, filter2.slope, 1.0f);
    setParameter (processor, filter2.resonance, 0.8f);

    setParameter (processor, filter2.drive, 0.0f);
    panel.refreshCurve();
    // Copied by value, because the next refreshCurve overwrites the points that driven refers to.
    const auto clean = panel.getCurve().points;

    setParameter (processor, filter2.drive, 1.0f);
    panel.refreshCurve();
    const auto& driven = panel.getCurve().points;

    ASSERT_EQ (clean.size(), 200u);
    ASSERT_EQ (driven.size(), clean.size());
    for (size_t i = 0; i < clean.size(); ++i)
        EXPECT_NEAR (driven[i] - clean[i], 6.0f, 1.0e-4f) << "point " << i;
}

TEST_F (FilterPanelWithProcessor, TheCurveIsRecomputedOnlyWhenItWouldChangeVisibly)
{
    // Resets every input before each case, so the changes never build on one another.
    const auto setBaseline = [this]
    {
        setRawValue (processor, filter2.enabled, 1.0f);
        setRawValue (processor, filter2.mode, 0.0f);
        setRawValue (processor, filter2.slope, 0.0f);
        setRawValue (processor, filter2.cutoff, 1000.0f);
        setRawValue (processor, filter2.resonance, 0.3f);
        setRawValue (processor, filter2.drive, 0.2f);
        sampleRate = 48000.0;
    };

    struct Change { const char* what; std::function<void()> apply; bool redraws; };
    // The pairs bracket the thresholds the test expects. Cutoff and sample rate redraw only past
    // about half a unit (0.4 does not, 0.7 does), and resonance and drive only past about 0.001. A
    // mode of 0.6 still reads as mode 0, and enabled at exactly 0.5 still counts as on.
    const Change changes[] = {
        { "nothing", [] {}, false },
        { "cutoff by 0.4 Hz", [this] { setRawValue (processor, filter2.cutoff, 1000.4f); }, false },
        { "cutoff by 0.7 Hz", [this] { setRawValue (processor, filter2.cutoff, 1000.7f); }, true },
        { "resonance by 0.0008", [this] { setRawValue (processor, filter2.resonance, 0.3008f); }, false },
        { "resonance by 0.002", [this] { setRawValue (processor, filter2.resonance, 0.302f); }, true },
        { "drive by 0.0008", [this] { setRawValue (processor, filter2.drive, 0.2008f); }, false },
        { "drive by 0.002", [this] { setRawValue (processor, filter2.drive, 0.202f); }, true },
        { "sample rate by 0.4", [this] { sampleRate = 48000.4; }, false },
        { "sample rate by 0.7", [this] { sampleRate = 48000.7; }, true },
        { "mode by a fraction", [this] { setRawValue (processor, filter2.mode, 0.6f); }, false },
        { "mode", [this] { setRawValue (processor, filter2.mode, 2.0f); }, true },
        { "slope", [this] { setRawValue (processor, filter2.slope, 1.0f); }, true },
        { "switch to exactly one half", [this] { setRawValue (processor, filter2.enabled, 0.5f); }, false },
        { "switch off", [this] { setRawValue (processor, filter2.enabled, 0.4f); }, true },
    };

    // Attached to the curve once and reset for each case.
    auto& repaints = test::countRepaints (panel.getCurve());

    for (const auto& change : changes)
    {
        setBaseline();
        panel.refreshCurve();
        const auto before = panel.getCurve().points;

        // Zeroed after the baseline refresh, so only the refresh that follows the change is
        // counted.
        repaints.count = 0;
        change.apply();
        panel.refreshCurve();

        EXPECT_EQ (repaints.count > 0, change.redraws) << change.what;
        // Repainting and changed points must go together: no repaint without new points, and no
        // new points without a repaint.
        EXPECT_EQ (panel.getCurve().points != before, change.redraws) << change.what;
    }
}

TEST_F (FilterPanelWithProcessor, TheGlowFollowsTheSmoothedOutputPeak)
{
    struct Tick { float peak; float activity; };
    // 0.6 of the last value and 0.4 of the peak, limited to 0..1.5.
    const Tick ticks[] = { { 1.0f, 0.4f }, { 1.0f, 0.64f }, { 3.0f, 0.984f }, { -1.0f, 0.5904f },
                           { std::nanf (""), 0.35424f } };

    // Trace: 0.4·1 = 0.4; then 0.6·0.4 + 0.4 = 0.64; peak 3 is limited to 1.5, giving 0.384 + 0.6
    // = 0.984; peak -1 is limited to 0, giving 0.5904; NaN also counts as 0, giving 0.35424.
    float peak = 0.0f;
    // The panel reads this hook on each refresh.
    panel.readOutputPeak = [&peak] { return peak; };
    ASSERT_FLOAT_EQ (panel.getCurve().activity, 0.0f);

    for (const auto& tick : ticks)
    {
        peak = tick.peak;
        panel.refresh();
        EXPECT_NEAR (panel.getCurve().activity, tick.activity, 1.0e-5f) << "peak " << tick.peak;
    }
}

//==============================================================================
TEST (FilterResponseCurve, DrawsLevelsOnItsDecibelScaleAndMarksTheCutoff)
{
    FilterResponseCurve curve;
    curve.setSize (200, 108);   // -36 dB at the bottom, +18 at the top: 2 pixels a dB
    curve.enabled = true;
    curve.cutoff = 1000.0f;

    struct Case { float level; int expectedY; };
    // Levels beyond the scale are clamped: +40 dB pins to the top row and -50 dB to the bottom
    // row, 107.
    const Case cases[] = { { 0.0f, 36 }, { -18.0f, 72 }, { 9.0f, 18 }, { 40.0f, 0 }, { -50.0f, 107 } };

    const int column = 35;   // clear of the frequency lines and the marker
    for (const auto& c : cases)
    {
        curve.points.assign (200, c.level);
        const auto image = test::renderComponent (curve);

        // Scans one column for the row closest in colour to the accent gold.
        int closestY = -1, closest = 256;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const int distance = test::colourDistance (image.getPixelAt (column, y), brand::accentGold);
            if (distance < closest)
            {
                closest = distance;
                closestY = y;
            }
        }
        EXPECT_NEAR (closestY, c.expectedY, 1) << c.level << " dB";
        // The best match must also be near gold, within 60, so an empty column fails.
        EXPECT_LE (closest, 60) << c.level << " dB";
    }

    // The marker: a translucent bright gold line at 1 kHz, over the 1 kHz line and above the curve.
    curve.points.assign (200, -30.0f);
    const auto image = test::renderComponent (curve);
    // Marker x across three decades that start at 10^1.30103: 200·(3 − 1.30103)/3 ≈ 113.3, rounded
    // to 113.
    const int markerX = juce::roundToInt (200.0f * (3.0f - 1.30103f) / 3.0f);
    // Expected marker colour: the separator line over the background, then bright gold at partial
    // alpha on top of both.
    const auto marker = brand::displayBg.overlaidWith (brand::separator.withAlpha ((juce::uint8) 0xB2))
                                        .overlaidWith (brand::accentGoldBright.withAlpha ((juce::uint8) 0x73));
    EXPECT_LE (test::colourDistance (image.getPixelAt (markerX, 20), marker), 4);
    // Three pixels to the left only the background shows, so the marker is narrow.
    EXPECT_LE (test::colourDistance (image.getPixelAt (markerX - 3, 20), brand::displayBg), 2);
}

} // namespace halvo
