#include "support/SilentProcessor.h"
#include "ui/widgets/HalvoKnob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace halvo
{
namespace
{
    using Size = HalvoKnob::Size;

    /** The smallest processor that can own parameters: change gestures are only reported for a
        parameter that belongs to one. */
    class KnobHost final : public test::SilentProcessor
    {
    public:
        KnobHost()
        {
            addParameter (level = new juce::AudioParameterFloat ("level", "Level", juce::NormalisableRange<float> (0.0f, 1.0f), 0.25f));
            addParameter (width = new juce::AudioParameterFloat ("width", "Width", juce::NormalisableRange<float> (0.0f, 1.0f), 0.75f));
        }

        juce::AudioParameterFloat* level = nullptr;
        juce::AudioParameterFloat* width = nullptr;
    };

    /** Counts the change gestures a parameter reports, as a host would see them, and how
        deeply they were nested. */
    struct GestureCounter final : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override
        {
            ++(starting ? begins : ends);
            deepestNesting = std::max (deepestNesting, begins - ends);
        }

        int begins = 0, ends = 0, deepestNesting = 0;
    };

    const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
    const juce::ModifierKeys leftWithShift { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier };

    juce::MouseEvent mouseAt (HalvoKnob& knob, juce::Point<float> position, juce::ModifierKeys mods, int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                 &knob, &knob, now, position, now, clicks, false };
    }

    juce::Image render (HalvoKnob& knob)
    {
        juce::Image image (juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true);
        juce::Graphics g (image);
        knob.paintEntireComponent (g, false);
        return image;
    }

    /** A knob of the synthesizer's usual proportions with a caption and a value text, bound
        to a parameter that reports its gestures. */
    class HalvoKnobInteraction : public ::testing::Test
    {
    protected:
        HalvoKnobInteraction()
        {
            host.level->addListener (&gestures);
            knob.setBounds (0, 0, 160, 140);
            knob.setModulationHandlers ({ .depthDragged = [this] (float depth) { reportedDepths.push_back (depth); },
                                          .menuRequested = [this] { ++menuRequests; } });
            setLevel (0.0f);
        }

        ~HalvoKnobInteraction() override { host.level->removeListener (&gestures); }

        void setLevel (float value) { host.level->setValueNotifyingHost (value); }
        float level() const { return host.level->get(); }

        /** A ring is drawn around the knob and its geometry recorded. */
        void showRing()
        {
            knob.setRingEnabled (true);
            render (knob);
            ASSERT_GT (knob.getRingDiameter(), 0.0f);
        }

        /** A point halfway across the ring band, straight above the centre. */
        juce::Point<float> inRingBand() const
        {
            const auto innerEdge = 0.5f * knob.getRingDiameter() + 1.0f;
            const auto outerEdge = knob.getRingRadius() + 7.0f;
            // Whole pixels, because drags are measured in whole pixels from the press.
            const auto point = knob.getRingCentre() - juce::Point<float> (0.0f, 0.5f * (innerEdge + outerEdge));
            return point.toInt().toFloat();
        }

        void drag (juce::Point<float> from, float pixelsUp, juce::ModifierKeys mods)
        {
            knob.mouseDown (mouseAt (knob, from, mods));
            knob.mouseDrag (mouseAt (knob, from - juce::Point<float> (0.0f, pixelsUp), mods));
        }

        KnobHost host;
        GestureCounter gestures;
        HalvoKnob knob { *host.level, "Cutoff", Size::Normal };
        std::vector<float> reportedDepths;
        int menuRequests = 0;
        const juce::Point<float> awayFromTheRing { 80.0f, 400.0f };
    };
} // namespace

//==============================================================================
TEST (HalvoKnobLayout, TextStripsGiveWayToTheKnob)
{
    struct Case
    {
        const char* what;
        float width, height;
        bool hasLabel, showValue;
        Size size;
        float captionHeight, valueHeight;  // the largest text heights
        float captionStrip, valueStrip;
        bool drawCaption, drawValue;
        float valueFontHeight;
        float diameter;
    };

    const Case cases[] = {
        // Plenty of room: each strip is its text height plus 2; the knob area is 80 x 73, and
        // the dial leaves its ring about 7 pixels on each side.
        { "normal, 100 high", 80, 100, true, true, Size::Normal, 12, 11, 14, 13, true, true, 11, 58.715f },
        { "large, 100 high", 80, 100, true, true, Size::Large, 14, 13, 16, 15, true, true, 13, 55.055f },
        // The knob keeps 32 of 50 pixels, a 20-pixel dial inside its ring; the two strips share
        // the other 18 and are drawn one pixel smaller than their strips.
        { "normal, 50 high", 80, 50, true, true, Size::Normal, 12, 11, 9, 9, true, true, 8, 20 },
        { "normal, 32 wide and 50 high", 32, 50, true, true, Size::Normal, 12, 11, 9, 9, true, true, 8, 20 },
        // 20 of 40 pixels are free: the caption's 11.6 leaves 8.4, too thin for the value.
        { "normal, 40 high", 80, 40, true, true, Size::Normal, 9.6f, 8.8f, 11.6f, 0, true, false, 0, 16.4f },
        // Only 4 pixels are free: neither strip can be read, the knob takes the full height.
        { "normal, 20 high", 40, 20, true, true, Size::Normal, 7, 7, 0, 0, false, false, 0, 8 },
        // Without texts the whole height is the knob's; the diameter rules by the smaller side.
        { "no texts, 30 wide", 30, 100, false, false, Size::Normal, 12, 11, 0, 0, false, false, 0, 18 },
        { "no texts, 24 wide", 24, 100, false, false, Size::Normal, 12, 11, 0, 0, false, false, 0, 12 },
        { "no texts, 20 wide", 20, 100, false, false, Size::Normal, 12, 11, 0, 0, false, false, 0, 8 },
        { "no texts, 10 wide", 10, 100, false, false, Size::Normal, 12, 11, 0, 0, false, false, 0, 4 },
    };

    constexpr float tolerance = 1.0e-4f;
    for (const auto& c : cases)
    {
        const auto layout = HalvoKnob::computeLayout (c.width, c.height, c.hasLabel, c.showValue, c.size);
        EXPECT_NEAR (layout.captionHeight, c.captionHeight, tolerance) << c.what;
        EXPECT_NEAR (layout.valueHeight, c.valueHeight, tolerance) << c.what;
        EXPECT_NEAR (layout.captionArea.getHeight(), c.captionStrip, tolerance) << c.what;
        EXPECT_NEAR (layout.valueArea.getHeight(), c.valueStrip, tolerance) << c.what;
        EXPECT_EQ (layout.drawCaption, c.drawCaption) << c.what;
        EXPECT_EQ (layout.drawValue, c.drawValue) << c.what;
        if (c.drawValue)
            EXPECT_NEAR (layout.valueFontHeight, c.valueFontHeight, tolerance) << c.what;
        EXPECT_NEAR (layout.diameter, c.diameter, 1.0e-3f) << c.what;

        // The knob fills exactly what lies between the strips and is centred in it.
        EXPECT_NEAR (layout.captionArea.getY(), 0.0f, tolerance) << c.what;
        EXPECT_NEAR (layout.valueArea.getBottom(), c.height, tolerance) << c.what;
        EXPECT_NEAR (layout.knobArea.getY(), c.captionStrip, tolerance) << c.what;
        EXPECT_NEAR (layout.knobArea.getHeight(), c.height - c.captionStrip - c.valueStrip, tolerance) << c.what;
        EXPECT_NEAR (layout.centre.x, 0.5f * c.width, tolerance) << c.what;
        EXPECT_NEAR (layout.centre.y, c.captionStrip + 0.5f * (c.height - c.captionStrip - c.valueStrip), tolerance) << c.what;
    }
}

//==============================================================================
TEST (HalvoKnobValueText, NumbersGetFewerDecimalsAsTheyGrow)
{
    juce::AudioParameterFloat parameter ("number", "Number", juce::NormalisableRange<float> (-1000.0f, 2000.0f), 0.0f);

    struct Case { float value; const char* suffix; const char* text; };
    const Case cases[] = {
        { 0.5f, "", "0.50" },
        { -0.25f, "", "-0.25" },
        { 12.34f, " st", "12.3 st" },
        { 1.5f, " dB", "1.5 dB" },
        { -50.0f, "", "-50.0" },
        { 440.0f, " Hz", "440 Hz" },
        { 1234.567f, "", "1234.57" },
        { -150.0f, "", "-150" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (HalvoKnob::valueText (parameter, parameter.convertTo0to1 (c.value), c.suffix), juce::String (c.text)) << c.value;

    // The thresholds themselves, away from any parameter's rounding.
    const std::pair<float, const char*> boundaries[] = {
        { 0.99f, "0.99" }, { 1.0f, "1.0" }, { -1.0f, "-1.0" }, { 99.9f, "99.9" }, { 100.0f, "100" }, { -100.0f, "-100" },
    };
    for (const auto& [value, text] : boundaries)
        EXPECT_EQ (HalvoKnob::formatNumber (value), juce::String (text)) << value;
}

TEST (HalvoKnobValueText, SwitchesAndChoicesShowWordsWithoutSuffix)
{
    juce::AudioParameterBool toggle ("toggle", "Toggle", false);
    EXPECT_EQ (HalvoKnob::valueText (toggle, 1.0f, " st"), "ON");
    EXPECT_EQ (HalvoKnob::valueText (toggle, 0.0f, " st"), "OFF");

    // A choice names its own current index, whatever normalised value the knob last saw.
    juce::AudioParameterChoice choice ("shape", "Shape", { "Saw", "Square", "Noise" }, 2);
    EXPECT_EQ (HalvoKnob::valueText (choice, 0.0f, " st"), "Noise");
    choice = 1;
    EXPECT_EQ (HalvoKnob::valueText (choice, 1.0f, " st"), "Square");
}

//==============================================================================
TEST_F (HalvoKnobInteraction, StartsAtTheParameterAndFollowsChangesMadeElsewhere)
{
    setLevel (0.6f);
    HalvoKnob fresh (*host.level, "Level", Size::Large);
    EXPECT_FLOAT_EQ (fresh.getValue01(), 0.6f);

    setLevel (0.3f);
    EXPECT_FLOAT_EQ (fresh.getValue01(), 0.3f);
    EXPECT_FLOAT_EQ (knob.getValue01(), 0.3f);
}

TEST_F (HalvoKnobInteraction, VerticalDragsCoverTheRangeIn240PixelsOr960WithShift)
{
    struct Case { float start, pixelsUp; bool shift; float expected; };
    const Case cases[] = {
        { 0.0f, 240.0f, false, 1.0f },
        { 0.0f, 120.0f, false, 0.5f },
        { 0.0f, 960.0f, true, 1.0f },
        { 0.0f, 240.0f, true, 0.25f },
        { 0.0f, 500.0f, false, 1.0f },    // clamped at the top
        { 0.5f, -60.0f, false, 0.25f },   // downward lowers the value
        { 0.5f, -400.0f, false, 0.0f },   // and is clamped at the bottom
    };

    for (const auto& c : cases)
    {
        setLevel (c.start);
        gestures.begins = gestures.ends = 0;

        drag (awayFromTheRing, c.pixelsUp, c.shift ? leftWithShift : leftButton);
        EXPECT_TRUE (knob.isDragging());
        EXPECT_NEAR (level(), c.expected, 1.0e-5f) << c.start << " + " << c.pixelsUp;
        EXPECT_NEAR (knob.getValue01(), c.expected, 1.0e-5f) << c.start << " + " << c.pixelsUp;

        knob.mouseUp (mouseAt (knob, awayFromTheRing, leftButton));
        EXPECT_FALSE (knob.isDragging());
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);
    }
}

TEST_F (HalvoKnobInteraction, DraggingTheRingChangesTheDepthAndNotTheParameter)
{
    showRing();

    struct Case { float startDepth, pixelsUp; bool shift; float expected; };
    const Case cases[] = {
        { 0.0f, 120.0f, false, 0.5f },
        { 0.0f, 480.0f, true, 0.5f },
        { 0.5f, -240.0f, false, -0.5f },
        { 0.0f, 600.0f, false, 1.0f },
        { 0.0f, -600.0f, false, -1.0f },
    };

    for (const auto& c : cases)
    {
        knob.setModDepth (c.startDepth);
        reportedDepths.clear();

        drag (inRingBand(), c.pixelsUp, c.shift ? leftWithShift : leftButton);
        EXPECT_TRUE (knob.isRingDragging());
        EXPECT_FALSE (knob.isDragging());
        EXPECT_FLOAT_EQ (knob.getModDepth(), c.expected);
        ASSERT_EQ (reportedDepths.size(), 1u);
        EXPECT_FLOAT_EQ (reportedDepths.front(), c.expected);

        knob.mouseUp (mouseAt (knob, inRingBand(), leftButton));
        EXPECT_FALSE (knob.isRingDragging());
    }

    EXPECT_FLOAT_EQ (level(), 0.0f);
    EXPECT_EQ (gestures.begins, 0);
    EXPECT_EQ (gestures.ends, 0);
}

TEST_F (HalvoKnobInteraction, APressInTheRingBandDragsTheValueWhenTheRingCannotBeGrabbed)
{
    // The band is found from a painted knob with a ring; each case then takes one condition away.
    showRing();
    const auto band = inRingBand();

    struct Case { const char* what; std::function<void (HalvoKnob&)> prepare; };
    const Case cases[] = {
        { "no ring", [] (HalvoKnob& k) { k.setRingEnabled (false); } },
        { "no depth callback", [] (HalvoKnob& k) { k.setModulationHandlers ({}); } },
    };

    for (const auto& c : cases)
    {
        HalvoKnob other (*host.level, "Cutoff", Size::Normal);
        other.setBounds (knob.getBounds());
        other.setRingEnabled (true);
        other.setModulationHandlers ({ .depthDragged = [] (float) {} });
        render (other);
        c.prepare (other);

        other.mouseDown (mouseAt (other, band, leftButton));
        EXPECT_TRUE (other.isDragging()) << c.what;
        EXPECT_FALSE (other.isRingDragging()) << c.what;
        other.mouseUp (mouseAt (other, band, leftButton));
    }

    // Before its first paint the knob does not know where its ring is.
    HalvoKnob unpainted (*host.level, "Cutoff", Size::Normal);
    unpainted.setBounds (knob.getBounds());
    unpainted.setRingEnabled (true);
    unpainted.setModulationHandlers ({ .depthDragged = [] (float) {} });
    unpainted.mouseDown (mouseAt (unpainted, band, leftButton));
    EXPECT_TRUE (unpainted.isDragging());
    EXPECT_FALSE (unpainted.isRingDragging());
    unpainted.mouseUp (mouseAt (unpainted, band, leftButton));

    EXPECT_EQ (gestures.begins, 3);
    EXPECT_EQ (gestures.ends, 3);
}

TEST_F (HalvoKnobInteraction, DoubleClickOnTheRingClearsTheDepthAndLeavesTheParameter)
{
    showRing();
    setLevel (0.7f);
    knob.setModDepth (0.4f);

    knob.mouseDoubleClick (mouseAt (knob, inRingBand(), leftButton, 2));

    EXPECT_FLOAT_EQ (knob.getModDepth(), 0.0f);
    EXPECT_EQ (reportedDepths, std::vector<float> { 0.0f });
    EXPECT_FLOAT_EQ (level(), 0.7f);
    EXPECT_EQ (gestures.begins, 0);
}

TEST_F (HalvoKnobInteraction, DoubleClickElsewhereResetsTheParameterInOneGesture)
{
    showRing();
    setLevel (0.7f);
    knob.setModDepth (0.4f);

    // The whole sequence a double-click delivers: the second press has already begun a drag.
    const auto centre = knob.getRingCentre();
    knob.mouseDown (mouseAt (knob, centre, leftButton));
    knob.mouseUp (mouseAt (knob, centre, leftButton));
    knob.mouseDown (mouseAt (knob, centre, leftButton, 2));
    knob.mouseDoubleClick (mouseAt (knob, centre, leftButton, 2));
    knob.mouseUp (mouseAt (knob, centre, leftButton, 2));

    EXPECT_FLOAT_EQ (level(), 0.25f);
    EXPECT_FLOAT_EQ (knob.getModDepth(), 0.4f);
    EXPECT_TRUE (reportedDepths.empty());
    EXPECT_FALSE (knob.isDragging());
    EXPECT_EQ (gestures.begins, gestures.ends) << "every gesture is closed";
    EXPECT_EQ (gestures.begins, 3) << "two presses and the reset";
    EXPECT_EQ (gestures.deepestNesting, 1) << "the reset does not run inside the second press's gesture";
}

TEST_F (HalvoKnobInteraction, MenuClicksOnlyAskForTheMenu)
{
    showRing();
    setLevel (0.5f);

    struct Case { const char* what; juce::ModifierKeys mods; juce::Point<float> where; };
    const Case cases[] = {
        { "right click", juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), awayFromTheRing },
        { "ctrl click", juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier), awayFromTheRing },
        { "right click on the ring", juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), inRingBand() },
    };

    for (const auto& c : cases)
    {
        menuRequests = 0;
        drag (c.where, 200.0f, c.mods);
        EXPECT_FALSE (knob.isDragging()) << c.what;
        EXPECT_FALSE (knob.isRingDragging()) << c.what;
        knob.mouseUp (mouseAt (knob, c.where, c.mods));
        knob.mouseDoubleClick (mouseAt (knob, c.where, c.mods, 2));
        EXPECT_EQ (menuRequests, 1) << c.what;
    }

    EXPECT_FLOAT_EQ (level(), 0.5f);
    EXPECT_FLOAT_EQ (knob.getModDepth(), 0.0f);
    EXPECT_TRUE (reportedDepths.empty());
    EXPECT_EQ (gestures.begins, 0);
    EXPECT_EQ (gestures.ends, 0);

    // Without a menu callback a right-click does nothing at all.
    auto withoutMenu = knob.getModulationHandlers();
    withoutMenu.menuRequested = nullptr;
    knob.setModulationHandlers (withoutMenu);
    knob.mouseDown (mouseAt (knob, awayFromTheRing, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    EXPECT_FALSE (knob.isDragging());
    EXPECT_EQ (gestures.begins, 0);
}

//==============================================================================
TEST_F (HalvoKnobInteraction, AcceptsOnlyModulationSourcesAndPassesOnTheirKey)
{
    using Details = juce::DragAndDropTarget::SourceDetails;
    const Details source (juce::var ("MODSRC:LFO3"), nullptr, {});
    const Details other (juce::var ("LFO3"), nullptr, {});

    EXPECT_FALSE (knob.isInterestedInDragSource (source)) << "no one listens for drops yet";

    juce::StringArray dropped;
    auto handlers = knob.getModulationHandlers();
    handlers.sourceDropped = [&] (const juce::String& key) { dropped.add (key); };
    knob.setModulationHandlers (handlers);
    EXPECT_TRUE (knob.isInterestedInDragSource (source));
    EXPECT_FALSE (knob.isInterestedInDragSource (other));
    EXPECT_FALSE (knob.isInterestedInDragSource (Details (juce::var(), nullptr, {})));

    knob.itemDragEnter (source);
    EXPECT_TRUE (knob.isDropHighlighted());
    knob.itemDragExit (source);
    EXPECT_FALSE (knob.isDropHighlighted());

    knob.itemDragEnter (source);
    knob.itemDropped (source);
    EXPECT_FALSE (knob.isDropHighlighted());

    knob.itemDropped (other);
    EXPECT_EQ (dropped, juce::StringArray ("LFO3"));
}

TEST_F (HalvoKnobInteraction, ASourceItCannotTakeIsStillDroppedButItsHoverShowsTheRefusal)
{
    using Details = juce::DragAndDropTarget::SourceDetails;
    juce::StringArray dropped;
    knob.setModulationHandlers ({ .sourceDropped = [&] (const juce::String& key) { dropped.add (key); },
                                  .takesSource = [] (const juce::String& key) { return key.startsWith ("LFO"); } });
    knob.setRingEnabled (true);

    // The refusal is drawn as a red circle where a welcome one is gold.
    const auto redPixels = [this]
    {
        const auto image = render (knob);
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (const auto p = image.getPixelAt (x, y); p.getAlpha() > 100 && p.getRed() > p.getGreen() + 100)
                    ++count;
        return count;
    };
    const int redBefore = redPixels();

    const Details lfo (juce::var ("MODSRC:LFO2"), nullptr, {}), envelope (juce::var ("MODSRC:ENV2"), nullptr, {});
    ASSERT_TRUE (knob.isInterestedInDragSource (envelope));
    knob.itemDragEnter (envelope);
    EXPECT_TRUE (knob.isDropHighlighted());
    EXPECT_TRUE (knob.isDropRefused());
    EXPECT_GT (redPixels(), redBefore + 100);
    knob.itemDropped (envelope);
    EXPECT_FALSE (knob.isDropRefused());
    EXPECT_EQ (dropped, juce::StringArray ("ENV2")) << "the wiring decides, and says why";

    knob.itemDragEnter (lfo);
    EXPECT_FALSE (knob.isDropRefused());
    EXPECT_LE (redPixels(), redBefore + 10);
    knob.itemDragExit (lfo);
    EXPECT_FALSE (knob.isDropHighlighted());
}

TEST_F (HalvoKnobInteraction, HandlersBringTheTooltipAndTakingThemAwayLetsTheRingGo)
{
    EXPECT_TRUE (knob.getTooltip().isEmpty()) << "the fixture's knob takes no chips";
    knob.setModulationHandlers ({ .sourceDropped = [] (const juce::String&) {} });
    EXPECT_TRUE (knob.getTooltip().containsIgnoreCase ("drag a source onto it"));

    // Grabbing the ring, then losing the handlers: the drag no longer reaches anyone.
    knob.setModulationHandlers ({ .depthDragged = [this] (float depth) { reportedDepths.push_back (depth); } });
    showRing();
    knob.mouseDown (mouseAt (knob, inRingBand(), leftButton));
    ASSERT_TRUE (knob.isRingDragging());
    knob.setModulationHandlers ({});
    EXPECT_FALSE (knob.isRingDragging());
    EXPECT_TRUE (knob.getTooltip().isEmpty());
    knob.mouseDrag (mouseAt (knob, inRingBand() - juce::Point<float> (0.0f, 30.0f), leftButton));
    EXPECT_TRUE (reportedDepths.empty());
    EXPECT_FLOAT_EQ (level(), 0.0f) << "nor does it turn into a value drag";
}

TEST_F (HalvoKnobInteraction, RebindingShowsTheOtherParameterAndClosesTheOldGesture)
{
    setLevel (0.5f);
    knob.mouseDown (mouseAt (knob, awayFromTheRing, leftButton));
    ASSERT_EQ (gestures.begins, 1);

    knob.rebind (*host.width);
    EXPECT_EQ (gestures.ends, 1) << "the host never sees a gesture left open";
    EXPECT_FALSE (knob.isDragging());
    EXPECT_EQ (knob.getParamId(), "width");
    EXPECT_EQ (&knob.getParameter(), host.width);
    EXPECT_FLOAT_EQ (knob.getValue01(), 0.75f);

    // The rest of the old drag moves nothing; a new one moves the new parameter.
    knob.mouseDrag (mouseAt (knob, awayFromTheRing - juce::Point<float> (0.0f, 24.0f), leftButton));
    knob.mouseUp (mouseAt (knob, awayFromTheRing, leftButton));
    EXPECT_FLOAT_EQ (level(), 0.5f);
    EXPECT_FLOAT_EQ (host.width->get(), 0.75f);
    drag (awayFromTheRing, 24.0f, leftButton);
    knob.mouseUp (mouseAt (knob, awayFromTheRing, leftButton));
    EXPECT_NEAR (host.width->get(), 0.85f, 0.001f);
    EXPECT_FLOAT_EQ (level(), 0.5f);

    // A change made elsewhere reaches the knob from its new parameter only, and its own
    // handlers stayed with it.
    host.width->setValueNotifyingHost (0.2f);
    EXPECT_FLOAT_EQ (knob.getValue01(), 0.2f);
    setLevel (0.9f);
    EXPECT_FLOAT_EQ (knob.getValue01(), 0.2f);
    knob.mouseDown (mouseAt (knob, awayFromTheRing, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    EXPECT_EQ (menuRequests, 1);
}

//==============================================================================
namespace
{
    /** A knob with no texts, 110 pixels across, so that its ring sits well inside the image. */
    class HalvoKnobPicture : public ::testing::Test
    {
    protected:
        HalvoKnobPicture()
        {
            knob.setShowValue (false);
            knob.setBounds (0, 0, 160, 120);
        }

        /** Whether the modulation ring's line at this angle (clockwise from twelve o'clock) is
            amber with at least this opacity, looking at the nearest pixels. */
        bool amberAt (float angle, int minimumAlpha)
        {
            const auto image = render (knob);

            // The ring runs outside the 4-pixel track: 2 pixels of gap beyond the track's edge.
            const auto radius = knob.getRingRadius() + 2.0f + 2.0f;
            const auto point = knob.getRingCentre() + juce::Point<float> (std::sin (angle), -std::cos (angle)) * radius;

            for (int dy = -1; dy <= 1; ++dy)
            {
                for (int dx = -1; dx <= 1; ++dx)
                {
                    const auto c = image.getPixelAt ((int) point.x + dx, (int) point.y + dy);
                    // Amber is far redder than the gold of the value arc.
                    if (c.getAlpha() >= minimumAlpha && c.getRed() - c.getBlue() > 120 && c.getGreen() < c.getRed())
                        return true;
                }
            }
            return false;
        }

        KnobHost host;
        HalvoKnob knob { *host.level, {}, Size::Normal };
        static constexpr int depthArcAlpha = 0xC0;  // the ring alone is much fainter
        static constexpr int anyAmber = 0x30;
    };
} // namespace

TEST_F (HalvoKnobPicture, TheRingIsDrawnOnlyForAModulatedParameter)
{
    EXPECT_FALSE (amberAt (-1.2f, anyAmber));
    knob.setRingEnabled (true);
    EXPECT_TRUE (amberAt (-1.2f, anyAmber));
    EXPECT_FALSE (amberAt (-1.2f, depthArcAlpha));
}

TEST_F (HalvoKnobPicture, TheDepthArcRunsFromThePointerAndIgnoresTinyDepths)
{
    host.level->setValueNotifyingHost (0.5f);  // the pointer stands at twelve o'clock

    knob.setModDepth (0.5f);  // a quarter of the sweep, 67.5 degrees, clockwise
    EXPECT_TRUE (amberAt (0.6f, depthArcAlpha));
    EXPECT_FALSE (amberAt (-0.6f, anyAmber));

    knob.setModDepth (-0.5f);
    EXPECT_TRUE (amberAt (-0.6f, depthArcAlpha));
    EXPECT_FALSE (amberAt (0.6f, anyAmber));

    // A depth this small would be a dot beside the pointer; only the faint ring is there.
    // (At twelve o'clock the ring lies outside a knob this wide, so the pointer is moved.)
    host.level->setValueNotifyingHost (0.25f);
    const auto pointerAngle = -2.3561945f + 4.712389f * 0.25f;
    knob.setModDepth (0.0005f);
    knob.setRingEnabled (true);
    EXPECT_FALSE (amberAt (pointerAngle, depthArcAlpha));
    EXPECT_TRUE (amberAt (pointerAngle, anyAmber)) << "the ring itself is still there";
    knob.setModDepth (0.01f);
    EXPECT_TRUE (amberAt (pointerAngle, depthArcAlpha)) << "a small depth above the threshold shows";
}

TEST_F (HalvoKnobPicture, TheDepthArcStopsAtTheEndsOfTheTrack)
{
    host.level->setValueNotifyingHost (0.9f);
    knob.setModDepth (1.0f);
    EXPECT_TRUE (amberAt (2.2f, depthArcAlpha));
    EXPECT_FALSE (amberAt (2.6f, anyAmber));

    host.level->setValueNotifyingHost (0.1f);
    knob.setModDepth (-1.0f);
    EXPECT_TRUE (amberAt (-2.2f, depthArcAlpha));
    EXPECT_FALSE (amberAt (-2.6f, anyAmber));
}

} // namespace halvo

namespace halvo
{

TEST (HalvoKnobPictureBounds, TheRingAndTheDropHighlightStayInsideTheKnob)
{
    // Painted into a larger image with no clip, nothing may land outside the knob's bounds,
    // whichever side limits the dial.
    KnobHost host;
    host.level->setValueNotifyingHost (0.5f);
    const juce::DragAndDropTarget::SourceDetails source (juce::var ("MODSRC:LFO1"), nullptr, {});

    struct Case { int width, height; bool texts; };
    const Case cases[] = { { 32, 50, true }, { 44, 60, true }, { 40, 100, false }, { 100, 60, true },
                           { 160, 120, false }, { 120, 160, true } };

    for (const auto& c : cases)
    {
        HalvoKnob knob (*host.level, c.texts ? "CUT" : "", Size::Normal);
        knob.setShowValue (c.texts);
        knob.setBounds (0, 0, c.width, c.height);
        knob.setModulationHandlers ({ .sourceDropped = [] (const juce::String&) {}, .depthDragged = [] (float) {} });
        knob.setRingEnabled (true);
        knob.setModDepth (1.0f);
        knob.itemDragEnter (source);
        ASSERT_TRUE (knob.isDropHighlighted());

        constexpr int border = 24;
        juce::Image image (juce::Image::ARGB, c.width + 2 * border, c.height + 2 * border, true);
        {
            juce::Graphics g (image);
            g.setOrigin (border, border);
            knob.paint (g);
        }

        int outside = 0, inside = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const bool within = x >= border && x < border + c.width && y >= border && y < border + c.height;
                if (image.getPixelAt (x, y).getAlpha() > 8)
                    ++(within ? inside : outside);
            }

        EXPECT_GT (inside, 300) << c.width << "x" << c.height << ": the knob is drawn";
        EXPECT_EQ (outside, 0) << c.width << "x" << c.height;
    }
}

} // namespace halvo
