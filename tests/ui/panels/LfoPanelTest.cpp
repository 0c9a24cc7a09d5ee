/*
 * Tests the LFO panel's shape editor and the LfoCurve functions it draws with. The fixture
 * replaces the panel's processor callbacks with a ShapeStore, so a test can read what the panel
 * sent for an LFO's nodes and custom switch, in what order, how often an edit was reported
 * finished, and which modulation targets were offered. Tests place a shape in the store with
 * holdShape, press and drag on the shown panel at pixels taken from nodePosition, and then compare
 * the panel's nodes with the store. Later tests cover selecting an LFO, replaced sounds, the
 * playhead, the cached glow, and curve evaluation.
 */
#include "engine/HalvoSynthAudioProcessor.h"
#include "parameters/ParameterIds.h"
#include "support/EditorTestSupport.h"
#include "support/PixelChecks.h"
#include "support/ProcessorTestHelpers.h"
#include "ui/panels/LfoCurve.h"
#include "ui/panels/LfoPanel.h"
#include "ui/style/Brand.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace halvo
{
namespace
{
    using test::setParameter;

    /** What the processor keeps of the drawn shapes, as far as the panel can tell: the nodes and
        the switch of each LFO, and the order the panel's calls came in. */
    struct ShapeStore
    {
        // Indexed by LFO number from 1, so index 0 is unused: panel LFO index 0 reads and writes
        // slot 1, and tab 6 uses slot 7.
        std::array<std::vector<LfoPoint>, numLfos + 1> points;
        // Value-initialised, so every LFO starts on its preset shape.
        std::array<bool, numLfos + 1> active {};
        // One string per setPoints or setCustomActive call, e.g. "points 1" or "on 1", so tests
        // can check the order of the calls.
        std::vector<std::string> calls;
        /** The controls the panel offered to the modulation registry, in order. */
        std::vector<ModulationTarget*> offered;
        // Counts the onShapeEditFinished calls.
        int editsFinished = 0;
    };

    /** The panel at the size the window gives it at 1280 by 800, on the desktop, its callbacks
        on a store. */
    class LfoPanelTest : public ::testing::Test
    {
    protected:
        LfoPanelTest()
        {
            // The getters read the store, and the setters write to it and log each call, so the
            // store takes the processor's part.
            panel.getPoints = [this] (int n) { return store.points[(size_t) n]; };
            panel.isCustomActive = [this] (int n) { return store.active[(size_t) n]; };
            panel.setPoints = [this] (int n, const std::vector<LfoPoint>& p)
            {
                store.points[(size_t) n] = p;
                store.calls.push_back ("points " + std::to_string (n));
            };
            panel.setCustomActive = [this] (int n, bool on)
            {
                store.active[(size_t) n] = on;
                store.calls.push_back ((on ? "on " : "off ") + std::to_string (n));
            };
            panel.onShapeEditFinished = [this] { ++store.editsFinished; };
            panel.setSize (483, 217);
            shown = std::make_unique<test::ShownOnDesktop> (panel);
            mouse = std::make_unique<test::DesktopMouse> (panel);
        }

        // Tears down the mouse and then the desktop window in the destructor body, while the
        // panel, store and processor are all still alive.
        ~LfoPanelTest() override
        {
            mouse.reset();
            shown.reset();
        }

        // Maps a node's phase (x, 0 to 1) and value (y, -1 to 1) to the rounded pixel where the
        // panel draws it, so presses land on nodes whatever the layout.
        juce::Point<int> at (LfoPoint node) const { return panel.nodePosition (node).roundToInt(); }

        /** A shape the processor already holds for LFO 1, shown by the panel. */
        void holdShape (std::vector<LfoPoint> nodes)
        {
            store.points[1] = std::move (nodes);
            store.active[1] = true;
            // Selecting LFO index 0 makes the panel read slot 1 back through getPoints and
            // isCustomActive; the log is cleared afterwards, so a test sees only the calls its own
            // gesture causes.
            panel.selectLfo (0);
            store.calls.clear();
        }

        HalvoSynthAudioProcessor processor;
        ShapeStore store;
        // The second argument is the modulation registry hook; every target handed to it is
        // recorded in order.
        LfoPanel panel { processor.getParameters(), [this] (ModulationTarget& target) { store.offered.push_back (&target); } };
        std::unique_ptr<test::ShownOnDesktop> shown;
        std::unique_ptr<test::DesktopMouse> mouse;
    };

    // Compares both coordinates with one tolerance and labels any failure with `what`.
    void expectNode (LfoPoint actual, LfoPoint expected, float tolerance, const std::string& what)
    {
        EXPECT_NEAR (actual.x, expected.x, tolerance) << what;
        EXPECT_NEAR (actual.y, expected.y, tolerance) << what;
    }
} // namespace

TEST_F (LfoPanelTest, TheFirstClickSamplesThePresetShapeAddsTheClickedNodeAndDragsIt)
{
    const auto display = panel.getDisplayArea();
    // LFO 1 starts on its preset, with no drawn nodes.
    ASSERT_FALSE (panel.isCustomShape());

    // Between two sampled nodes, away from both.
    const auto press = at ({ 0.31f, -0.5f });
    const auto release = at ({ 0.4f, -0.8f });
    ASSERT_TRUE (display.contains (press));
    mouse->drag (panel, press, panel, release);

    const auto& nodes = panel.getNodes();
    // Nine nodes sampled from the sine preset, plus the clicked one, which is appended at index 9
    // rather than sorted in by x.
    ASSERT_EQ (nodes.size(), 10u);
    // Node i sits at x = i / 8, y = sin(2π i / 8); for i = 2 that is (0.25, 1.0).
    for (int i = 0; i < 9; ++i)
        expectNode (nodes[(size_t) i], { (float) i / 8.0f, (float) std::sin (juce::MathConstants<double>::twoPi * i / 8.0) },
                    1.0e-5f, "sampled node " + std::to_string (i));
    // The 0.01 tolerance absorbs the rounding of the release pixel back to node coordinates.
    expectNode (nodes[9], { 0.4f, -0.8f }, 0.01f, "the clicked node, where the drag left it");

    EXPECT_TRUE (panel.isCustomShape());
    EXPECT_TRUE (store.active[1]);
    EXPECT_EQ (store.points[1].size(), 10u);
    expectNode (store.points[1][9], nodes[9], 0.0f, "the processor has what is shown");

    // The nodes reach the processor before the switch, so it never plays the switch alone.
    ASSERT_GE (store.calls.size(), 2u);
    EXPECT_EQ (store.calls[0], "points 1");
    EXPECT_EQ (store.calls[1], "on 1");
    EXPECT_EQ (store.editsFinished, 1) << "one drawing gesture, told once";
}

TEST_F (LfoPanelTest, APressOnANodeGrabsItAndTheNodeKeepsItsPlaceInTheList)
{
    holdShape ({ { 0.0f, 0.0f }, { 0.5f, 0.5f }, { 1.0f, 0.0f } });

    // Dragged past its right neighbour: moved, not reordered, nothing added.
    mouse->drag (panel, at ({ 0.5f, 0.5f }), panel, at ({ 0.9f, -0.25f }));

    // The dragged node keeps index 1 after its x moves to 0.9; a move does not re-sort the list,
    // and its neighbour is left as it was.
    const auto& nodes = panel.getNodes();
    ASSERT_EQ (nodes.size(), 3u);
    expectNode (nodes[1], { 0.9f, -0.25f }, 0.01f, "the grabbed node");
    expectNode (nodes[2], { 1.0f, 0.0f }, 0.0f, "its neighbour");
    EXPECT_EQ (store.points[1].size(), 3u);
    // -1 means that no node is held once the mouse is released.
    EXPECT_EQ (panel.getDragIndex(), -1);
}

TEST_F (LfoPanelTest, NodesInEveryCornerOfTheDisplayCanBeGrabbed)
{
    // Nothing lies over the display: the chip and the boxes sit below it.
    const auto display = panel.getDisplayArea();
    // Every child component is checked against the display rectangle, so no control can catch a
    // press meant for a node.
    for (int i = 0; i < panel.getNumChildComponents(); ++i)
        EXPECT_FALSE (panel.getChildComponent (i)->getBounds().intersects (display)) << i;

    // Each corner lies at the extreme of both axes, x at 0 or 1 and y at -1 or 1, on the display's
    // very edge.
    for (const auto corner : { LfoPoint { 0.0f, 1.0f }, LfoPoint { 1.0f, 1.0f }, LfoPoint { 0.0f, -1.0f }, LfoPoint { 1.0f, -1.0f } })
    {
        // A one-node shape, so the press can only grab that node.
        holdShape ({ corner });
        mouse->drag (panel, at (corner), panel, at ({ 0.5f, 0.0f }));
        ASSERT_EQ (panel.getNodes().size(), 1u);
        // The 0.02 tolerance allows for pixel rounding at both ends of the drag.
        expectNode (panel.getNodes()[0], { 0.5f, 0.0f }, 0.02f, "from " + std::to_string (corner.x) + ", " + std::to_string (corner.y));
    }
}

TEST_F (LfoPanelTest, ADraggedNodeStopsAtTheDisplaysEdges)
{
    const auto display = panel.getDisplayArea();
    // Offsets of 400 and 300 pixels reach far beyond a 483 by 217 panel. Moving up (negative y)
    // pins the value at 1 and moving left pins x at 0, so {-400, -300} ends at (0, 1).
    const struct { juce::Point<int> offset; LfoPoint pinned; } cases[] = {
        { { -400, -300 }, { 0.0f, 1.0f } },
        { { 400, 300 }, { 1.0f, -1.0f } },
        { { -400, 300 }, { 0.0f, -1.0f } },
        { { 400, -300 }, { 1.0f, 1.0f } },
    };

    for (const auto& c : cases)
    {
        holdShape ({ { 0.5f, 0.0f } });
        const auto start = at ({ 0.5f, 0.0f });
        // The start must lie inside the display, so that the press grabs the node.
        ASSERT_TRUE (display.contains (start));
        mouse->drag (panel, start, panel, start + c.offset);
        ASSERT_EQ (panel.getNodes().size(), 1u);
        // Zero tolerance: the node must sit exactly on the limits.
        expectNode (panel.getNodes()[0], c.pinned, 0.0f, "offset " + c.offset.toString().toStdString());
    }
}

TEST_F (LfoPanelTest, RemovingTheLastNodeByRightCtrlOrDoubleClickBringsBackThePresetShape)
{
    // Right click, ctrl click and double click are each expected to remove the node under the
    // pointer.
    enum class Gesture { rightClick, ctrlClick, doubleClick };
    for (const auto gesture : { Gesture::rightClick, Gesture::ctrlClick, Gesture::doubleClick })
    {
        // The enum's index names the failures, e.g. "2" for the double click.
        const auto name = std::to_string ((int) gesture);
        holdShape ({ { 0.25f, 0.5f }, { 0.75f, -0.5f } });

        // The first removal leaves one node and the drawn shape.
        const auto first = at ({ 0.25f, 0.5f });
        const auto last = at ({ 0.75f, -0.5f });
        // The node at 0.25 goes first and then the one at 0.75; after the first removal the shape
        // still counts as drawn.
        for (const auto position : { first, last })
        {
            switch (gesture)
            {
                case Gesture::rightClick:
                    // The modifiers go with the press as its button state.
                    mouse->press (panel, position, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
                    mouse->release (panel, position);
                    break;
                case Gesture::ctrlClick:
                {
                    // The key is held as the window system reports it, apart from the buttons.
                    const auto keys = juce::ModifierKeys::currentModifiers;
                    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
                    mouse->press (panel, position, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier
                                                                       | juce::ModifierKeys::ctrlModifier));
                    mouse->release (panel, position);
                    juce::ModifierKeys::currentModifiers = keys;
                    break;
                }
                case Gesture::doubleClick:
                    // Two press-and-release pairs at one position make a double click.
                    mouse->press (panel, position);
                    mouse->release (panel, position);
                    mouse->press (panel, position);
                    mouse->release (panel, position);
                    break;
            }

            // Checked only after the first removal.
            if (position == first)
            {
                ASSERT_EQ (panel.getNodes().size(), 1u) << name;
                EXPECT_TRUE (panel.isCustomShape()) << name;
                EXPECT_TRUE (store.active[1]) << name;
            }
        }

        // After the last removal the list is empty, the custom switch is off, and the store holds
        // an empty list, so setPoints was called with no nodes.
        EXPECT_TRUE (panel.getNodes().empty()) << name;
        EXPECT_FALSE (panel.isCustomShape()) << name;
        EXPECT_FALSE (store.active[1]) << name;
        EXPECT_TRUE (store.points[1].empty()) << name;
        // The default sine peaks a quarter of the way through its cycle, so 1.0 at 0.25 shows that
        // the preset curve is drawn again.
        EXPECT_NEAR (panel.curveValueAt (0.25f), 1.0f, 1.0e-5f) << name << ": the sine is drawn again";
    }
}

TEST_F (LfoPanelTest, ARightClickOnThePresetShapeDoesNothing)
{
    // (0.25, 1.0) is the top of the default sine, right on the preset curve.
    const auto position = at ({ 0.25f, 1.0f });
    mouse->press (panel, position, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    mouse->release (panel, position);

    EXPECT_FALSE (panel.isCustomShape());
    EXPECT_TRUE (panel.getNodes().empty());
    // No callback fires, so the store's log stays empty.
    EXPECT_TRUE (store.calls.empty());
}

TEST_F (LfoPanelTest, ResetReturnsToThePresetShape)
{
    holdShape ({ { 0.25f, 0.5f }, { 0.75f, -0.5f } });
    // (5, 5) lies inside the reset button, in the button's own coordinates.
    mouse->press (panel.getResetButton(), { 5, 5 });
    mouse->release (panel.getResetButton(), { 5, 5 });

    EXPECT_FALSE (panel.isCustomShape());
    EXPECT_TRUE (panel.getNodes().empty());
    EXPECT_FALSE (store.active[1]);
    EXPECT_TRUE (store.points[1].empty());
    // Exactly two calls: the switch going off, and the empty node list that the emptied store
    // shows was sent.
    ASSERT_EQ (store.calls.size(), 2u);
    EXPECT_EQ (store.calls[0], "off 1") << "switched off before the empty list goes out";
}

TEST_F (LfoPanelTest, AFullDrawingTakesNoMoreNodesAndSaysSo)
{
    // Nodes along the floor, a click near the ceiling where none lies: one node short of the
    // limit the click adds one, at the limit it adds nothing.
    for (const int held : { maxLfoPoints - 1, maxLfoPoints })
    {
        std::vector<LfoPoint> floor ((size_t) held);
        // Spaced evenly on the floor at x = i / (held - 1), y = -1, so the first node is at 0 and
        // the last at 1.
        for (int i = 0; i < held; ++i)
            floor[(size_t) i] = { (float) i / (float) (held - 1), -1.0f };
        holdShape (floor);

        // (0.5, 0.9) is far from every floor node, so the press tries to add one.
        const auto position = at ({ 0.5f, 0.9f });
        mouse->press (panel, position);
        mouse->release (panel, position);

        const bool full = held == maxLfoPoints;
        // Both rounds end at the limit: the shape one node short gains a node, and the full one
        // gains nothing.
        EXPECT_EQ ((int) panel.getNodes().size(), maxLfoPoints) << held;
        EXPECT_EQ ((int) store.points[1].size(), maxLfoPoints) << held;
        EXPECT_EQ (store.calls.empty(), full) << "a refused click sends nothing (" << held << ")";
        // The hint shows once the limit is reached, whether the click added the last node or was
        // refused.
        EXPECT_EQ (panel.getHintText(), "at most 256 nodes: drag or remove one") << held;
    }
}

TEST_F (LfoPanelTest, SelectingAnotherLfoRebindsEverythingToIt)
{
    // Slot 7 is the store's entry for tab index 6.
    store.points[7] = { { 0.0f, 1.0f }, { 1.0f, -1.0f } };
    store.active[7] = true;
    auto* const rateKnob = panel.getRateKnob();
    auto* const phaseKnob = panel.getPhaseKnob();
    // Each knob is offered to the registry once, when the panel is built.
    ASSERT_EQ (store.offered, (std::vector<ModulationTarget*> { rateKnob, phaseKnob })) << "each offered once when made";

    mouse->press (panel.getTab (6), { 5, 5 });
    mouse->release (panel.getTab (6), { 5, 5 });

    EXPECT_EQ (panel.getSelected(), 6);
    for (int i = 0; i < LfoPanel::numTabs; ++i)
        EXPECT_EQ (panel.getTab (i).getToggleState(), i == 6) << i;
    EXPECT_EQ (panel.getSourceChip().getSourceKey(), "LFO7");
    EXPECT_EQ (panel.getSourceChip().getCaption(), "LFO 7");
    ASSERT_NE (panel.getRateKnob(), nullptr);
    ASSERT_NE (panel.getPhaseKnob(), nullptr);
    // The ids table is indexed from 0, so LFO 7's parameters are ids::lfo[6].
    EXPECT_EQ (panel.getRateKnob()->getParamId(), ids::lfo[6].rate);
    EXPECT_EQ (panel.getPhaseKnob()->getParamId(), ids::lfo[6].phase);
    EXPECT_EQ (panel.getRateKnob()->getSuffix(), " Hz");
    // Pointer equality: the same knob objects are bound again, not replaced.
    EXPECT_EQ (panel.getRateKnob(), rateKnob) << "the same knob, bound again";
    EXPECT_EQ (panel.getPhaseKnob(), phaseKnob);
    // Binding to the new LFO offers each knob again, after the first two entries.
    EXPECT_EQ (store.offered, (std::vector<ModulationTarget*> { rateKnob, phaseKnob, rateKnob, phaseKnob }))
        << "each offered again once bound to LFO 7";
    EXPECT_EQ (panel.getNodes().size(), 2u);
    EXPECT_TRUE (panel.isCustomShape());

    // The boxes now move LFO 7's parameters, and only those.
    panel.getShapeBox().setSelectedItemIndex (3, juce::sendNotificationSync);
    panel.getSyncBox().setSelectedItemIndex (2, juce::sendNotificationSync);
    auto& tree = processor.getParameters();
    EXPECT_EQ ((int) tree.getRawParameterValue (ids::lfo[6].shape)->load(), 3);
    EXPECT_EQ ((int) tree.getRawParameterValue (ids::lfo[6].sync)->load(), 2);
    // LFO 1's shape and sync keep their default of 0.
    EXPECT_EQ ((int) tree.getRawParameterValue (ids::lfo[0].shape)->load(), 0);
    EXPECT_EQ ((int) tree.getRawParameterValue (ids::lfo[0].sync)->load(), 0);
}

TEST_F (LfoPanelTest, AReplacedSoundIsShownAndTheNextDragEditsIt)
{
    holdShape ({ { 0.0f, -1.0f }, { 0.5f, 0.0f }, { 1.0f, -1.0f } });

    // A preset brings other nodes behind the panel's back.
    store.points[1] = { { 0.2f, 0.6f }, { 0.8f, -0.6f } };
    // soundWasReplaced makes the panel read the store again and show the two loaded nodes.
    panel.soundWasReplaced();
    ASSERT_EQ (panel.getNodes().size(), 2u);
    expectNode (panel.getNodes()[0], { 0.2f, 0.6f }, 0.0f, "loaded node");

    // Grabs the loaded node at (0.8, -0.6), a place where the old shape had no node.
    mouse->drag (panel, at ({ 0.8f, -0.6f }), panel, at ({ 0.7f, 0.9f }));
    ASSERT_EQ (store.points[1].size(), 2u) << "the loaded shape was edited, not the one from before";
    expectNode (store.points[1][0], { 0.2f, 0.6f }, 0.0f, "untouched loaded node");
    expectNode (store.points[1][1], { 0.7f, 0.9f }, 0.01f, "dragged loaded node");
}

TEST_F (LfoPanelTest, ThePlayheadFollowsTheLfoTheShorterWayRound)
{
    // Without a phase to read, it runs at the rate parameter's speed.
    panel.getPhase = nullptr;
    setParameter (processor, ids::lfo[0].rate, 2.0f);
    // With no phase callback, the live phase advances by rate × elapsed time: 2 Hz × 0.1 s = 0.2.
    panel.advancePlayhead (0.1f);
    EXPECT_NEAR (panel.getLivePhase(), 0.2f, 1.0e-4f);
    // Calls with no elapsed time leave the live phase where it was, as the next check's 0.3 shows.
    for (int i = 0; i < 200; ++i)
        panel.advancePlayhead (0.0f);
    // Another 0.05 s at 2 Hz adds 0.1, for 0.3.
    panel.advancePlayhead (0.05f);
    EXPECT_NEAR (panel.getLivePhase(), 0.3f, 1.0e-4f);
    // The eased display phase has moved off zero.
    EXPECT_GT (panel.getDisplayPhase(), 0.0f);

    // Read from the LFO: from 0.95 to 0.05 it eases forwards across the cycle's start.
    float phase = 0.95f;
    // From here on, the panel reads the LFO's phase through the callback instead of using the
    // rate.
    panel.getPhase = [&phase] (int) { return phase; };
    // Twenty steps of 0.05 s settle the display at 0.95.
    for (int i = 0; i < 20; ++i)
        panel.advancePlayhead (0.05f);
    EXPECT_NEAR (panel.getDisplayPhase(), 0.95f, 1.0e-3f);
    // The jump to 0.05 is 0.1 forwards across the wrap or 0.9 backwards, and the display takes the
    // forward way.
    phase = 0.05f;
    panel.advancePlayhead (0.01f);
    // One 0.01 s step covers 0.24 of the 0.1 gap, which is 0.024, giving 0.974 with no wrap back
    // towards 0.
    EXPECT_NEAR (panel.getDisplayPhase(), 0.95f + 0.24f * 0.1f, 1.0e-4f);
}

TEST_F (LfoPanelTest, NodesAndTheCurveAreDrawnAndTheGlowIsMadeOnlyWhenTheCurveChanges)
{
    holdShape ({ { 0.0f, -1.0f }, { 0.5f, 1.0f }, { 1.0f, -1.0f } });
    auto image = test::renderComponent (panel);
    const auto top = at ({ 0.5f, 1.0f });
    EXPECT_LE (test::colourDistance (image.getPixelAt (top.x, top.y), brand::accentGoldBright), 40) << "a node's centre";

    // The glow is a cached image, and its render count shows how often it was rebuilt.
    const int renders = panel.getCurveGlow().getRenderCount();
    for (int i = 0; i < 5; ++i)
        test::renderComponent (panel);
    EXPECT_EQ (panel.getCurveGlow().getRenderCount(), renders) << "an unchanged curve keeps its glow";

    // Moving the top node changes the curve.
    mouse->drag (panel, top, panel, at ({ 0.5f, 0.0f }));
    test::renderComponent (panel);
    // Across the whole drag and the render after it, the glow is rebuilt exactly once.
    EXPECT_EQ (panel.getCurveGlow().getRenderCount(), renders + 1);
}

TEST (LfoCurve, ADrawnShapeBetweenAndBeyondItsNodes)
{
    // A flat run at -0.5 from 0.2 to 0.5, a vertical step at x = 0.5 up to 1.0, and a flat run on
    // to 0.8.
    const std::vector<LfoPoint> step { { 0.2f, -0.5f }, { 0.5f, -0.5f }, { 0.5f, 1.0f }, { 0.8f, 1.0f } };
    // Listed right to left, to check that node order does not matter.
    const std::vector<LfoPoint> unsorted { { 1.0f, 1.0f }, { 0.0f, -1.0f } };
    // No nodes gives 0, and one node gives its y at every phase. Beyond the first and last nodes
    // the nearest end value holds. The two nodes at 0.5 form a step, so 0.4999 and 0.5001 land on
    // either side of it. For the unsorted pair, 0.25 of the way from -1 to 1 is -0.5.
    const struct { const char* what; std::vector<LfoPoint> nodes; float phase; float value; } cases[] = {
        { "no nodes", {}, 0.3f, 0.0f },
        { "one node everywhere", { { 0.7f, 0.4f } }, 0.1f, 0.4f },
        { "flat before the first", step, 0.0f, -0.5f },
        { "flat after the last", step, 1.0f, 1.0f },
        { "low side of a step", step, 0.4999f, -0.5f },
        { "high side of a step", step, 0.5001f, 1.0f },
        { "in any order", unsorted, 0.25f, -0.5f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (LfoCurve::customValue (c.nodes, c.phase), c.value, 1.0e-4f) << c.what;
}

TEST (LfoCurve, PresetShapesKeepTheirEndsAndSeedNineNodes)
{
    // Shape 2 is a saw that rises from -1 to 1 over the cycle.
    EXPECT_FLOAT_EQ (LfoCurve::presetValue (2, 1.0f), 1.0f) << "a saw ends at the top";
    // 1.25 wraps to 0.25, where the saw is at -1 + 2 × 0.25 = -0.5.
    EXPECT_FLOAT_EQ (LfoCurve::presetValue (2, 1.25f), -0.5f) << "beyond the end it wraps";
    // Shape 5 holds level steps: 0.5 at phase 0.1 and -0.5 at phase 0.2.
    EXPECT_FLOAT_EQ (LfoCurve::presetValue (5, 0.1f), 0.5f) << "stepped";
    EXPECT_FLOAT_EQ (LfoCurve::presetValue (5, 0.2f), -0.5f) << "stepped";
    // An index of 9 gives the same value as 5.
    EXPECT_FLOAT_EQ (LfoCurve::presetValue (9, 0.75f), LfoCurve::presetValue (5, 0.75f)) << "clamped index";

    // Seeding takes nine nodes, the first at the saw's bottom and the last at (1, 1).
    const auto saw = LfoCurve::seedFromPreset (2);
    ASSERT_EQ (saw.size(), 9u);
    EXPECT_FLOAT_EQ (saw.front().y, -1.0f);
    EXPECT_FLOAT_EQ (saw.back().x, 1.0f);
    EXPECT_FLOAT_EQ (saw.back().y, 1.0f);
}

} // namespace halvo
