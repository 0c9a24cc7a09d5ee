#include "engine/HalvoSynthAudioProcessor.h"
#include "parameters/ParameterIds.h"
#include "support/ProcessorTestHelpers.h"
#include "support/ShownEditor.h"
#include "ui/panels/LfoCurve.h"
#include "ui/shell/HalvoSynthAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace halvo
{
namespace
{
    using test::setParameter;

    constexpr int playedNote = 57;            // 220 Hz
    constexpr double playedFrequency = 220.0;
    constexpr float pitchSemitonesPerUnit = 12.0f * 0.5f;   // a dropped route's depth is 0.5

    /** Oscillator A's pitch offset, measured over a short stretch of output, against where the
        LFO was in its cycle. */
    struct PitchSample
    {
        float lfoPhase = 0.0f;
        double semitones = 0.0;
    };

    /** The editor shown in a window; the LFO and envelope panels are played with the mouse. */
    class ModulationRow : public test::ShownEditor
    {
    protected:
        ModulationRow()
        {
            // Only oscillator A's saw sounds, for a clean period.
            setParameter (processor, ids::osc[1].level, 0.0f);
        }

        LfoPanel& lfo() { return editor->getLfoPanel(); }
        EnvelopePanel& envelopes() { return editor->getEnvelopePanel(); }
        float value (const char* id) { return processor.getParameters().getRawParameterValue (id)->load(); }

        static void clickOn (test::DesktopMouse& m, juce::Component& component)
        {
            const auto centre = component.getLocalBounds().getCentre();
            m.press (component, centre);
            m.release (component, centre);
        }

        juce::Point<int> lfoNode (LfoPoint node) { return lfo().nodePosition (node).roundToInt(); }

        /** Drags a chip onto a knob and lets the drag image go, as in the application. */
        void dragChipOnto (ModSourceChip& chip, HalvoKnob& knob)
        {
            ASSERT_TRUE (test::runMessageLoopUntil ([this] { return ! editor->isDragAndDropActive(); }));
            mouse->drag (chip, chip.getLocalBounds().getCentre(), knob, knob.getLocalBounds().getCentre());
            ASSERT_TRUE (test::runMessageLoopUntil ([this] { return ! editor->isDragAndDropActive(); }));
        }

        /** Plays the note and measures its pitch over stretches of two blocks, for as many
            stretches as asked, together with LFO 2's phase in the middle of each. */
        static std::vector<PitchSample> measurePitch (HalvoSynthAudioProcessor& synth, int stretches)
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, playedNote, 1.0f), 0);
            for (int i = 0; i < 20; ++i)   // past the attack
            {
                synth.processBlock (buffer, midi);
                midi.clear();
            }

            std::vector<PitchSample> samples;
            std::vector<float> stretch ((size_t) (2 * blockSize));
            for (int s = 0; s < stretches; ++s)
            {
                PitchSample sample;
                for (int b = 0; b < 2; ++b)
                {
                    synth.processBlock (buffer, midi);
                    std::copy_n (buffer.getReadPointer (0), blockSize, stretch.data() + b * blockSize);
                    if (b == 0)
                        sample.lfoPhase = synth.getLfoPhase (2);
                }
                const double f = test::frequencyFromZeroCrossings (stretch.data(), (int) stretch.size(), sampleRate);
                sample.semitones = 12.0 * std::log2 (std::max (f, 1.0) / playedFrequency);
                samples.push_back (sample);
            }

            midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            for (int i = 0; i < 100; ++i)
            {
                synth.processBlock (buffer, midi);
                midi.clear();
            }
            return samples;
        }

        /** How far, in semitones on average, the measured pitch lies from a shape's prediction. */
        template <typename Shape>
        static double meanDistanceFrom (const std::vector<PitchSample>& samples, Shape&& shape)
        {
            double sum = 0.0;
            for (const auto& s : samples)
                sum += std::abs (s.semitones - pitchSemitonesPerUnit * shape (s.lfoPhase));
            return sum / (double) samples.size();
        }

        /** Draws on LFO 2: the first click grabs the sampled node at the middle of the cycle
            and drags it to the top, so the sine's zero crossing there becomes a peak. */
        void drawPeakInTheMiddleOfLfo2()
        {
            clickOn (*mouse, lfo().getTab (1));
            ASSERT_EQ (lfo().getLfoNumber(), 2);
            const auto display = lfo().getDisplayArea();
            mouse->drag (lfo(), lfoNode ({ 0.5f, 0.0f }), lfo(), { lfoNode ({ 0.5f, 1.0f }).x, display.getY() - 20 });
        }
    };

    const auto sine = [] (float phase) { return LfoCurve::presetValue (0, phase); };
} // namespace

TEST_F (ModulationRow, AShapeDrawnOnLfo2IsHeardInThePitchAndDoubleClickingTheLastNodeBringsTheSineBack)
{
    setParameter (processor, ids::lfo[1].rate, 0.5f);
    drawPeakInTheMiddleOfLfo2();

    ASSERT_EQ (lfo().getNodes().size(), 9u) << "nine sampled nodes, the press took one of them";
    EXPECT_FLOAT_EQ (lfo().getNodes()[4].y, 1.0f);
    EXPECT_TRUE (processor.isLfoCustomActive (2));

    // LFO 2's own chip onto oscillator A's fine tune: a route to A's pitch at depth 0.5.
    auto* fine = editor->getOscPanel (0).fineKnob.get();
    ASSERT_NE (fine, nullptr);
    dragChipOnto (lfo().getSourceChip(), *fine);
    ASSERT_EQ (processor.getModRoutes().size(), 1u);
    EXPECT_EQ (processor.getModRoutes()[0].sourceKey, "LFO2");
    EXPECT_EQ (processor.getModRoutes()[0].destinationKey, "OSCA_PITCH");

    const auto drawn = lfo().getNodes();
    const auto heard = measurePitch (processor, 100);   // two cycles
    const auto drawnShape = [&drawn] (float phase) { return LfoCurve::customValue (drawn, phase); };
    const double fromDrawn = meanDistanceFrom (heard, drawnShape);
    EXPECT_LT (fromDrawn, 0.4) << "the pitch follows the drawn shape";
    EXPECT_GT (meanDistanceFrom (heard, sine), 2.0 * fromDrawn) << "and not the sine it was drawn from";

    // Where the sine crosses zero the drawing peaks: the pitch is up by nearly the route's six
    // semitones there.
    double highestInTheMiddle = -100.0;
    for (const auto& s : heard)
        if (std::abs (s.lfoPhase - 0.5f) < 0.02f)
            highestInTheMiddle = std::max (highestInTheMiddle, s.semitones);
    EXPECT_GT (highestInTheMiddle, 5.0);

    // Remove all but the last node with right clicks, then double-click the last.
    while (lfo().getNodes().size() > 1)
    {
        const auto node = lfoNode (lfo().getNodes().front());
        mouse->press (lfo(), node, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
        mouse->release (lfo(), node);
    }
    EXPECT_TRUE (processor.isLfoCustomActive (2));
    const auto last = lfoNode (lfo().getNodes().front());
    mouse->press (lfo(), last);
    mouse->release (lfo(), last);
    mouse->press (lfo(), last);
    mouse->release (lfo(), last);

    EXPECT_FALSE (lfo().isCustomShape());
    EXPECT_FALSE (processor.isLfoCustomActive (2));
    EXPECT_TRUE (processor.getLfoPoints (2).empty());
    const auto heardAgain = measurePitch (processor, 100);
    EXPECT_LT (meanDistanceFrom (heardAgain, sine), 0.4) << "the sine is heard again";
}

TEST_F (ModulationRow, Lfo7sKnobsBelongToItAndTakeADroppedChip)
{
    clickOn (*mouse, lfo().getTab (6));
    auto* rate = lfo().getRateKnob();
    auto* phase = lfo().getPhaseKnob();
    ASSERT_NE (rate, nullptr);
    ASSERT_NE (phase, nullptr);
    EXPECT_EQ (&rate->getParameter(), processor.getParameters().getParameter (ids::lfo[6].rate));
    EXPECT_EQ (&phase->getParameter(), processor.getParameters().getParameter (ids::lfo[6].phase));

    // A macro's chip, dropped on the new knobs: both are modulation targets.
    auto& macro = editor->getMacroPanel().getChip (0);
    dragChipOnto (macro, *rate);
    dragChipOnto (macro, *phase);
    const auto& routes = processor.getModRoutes();
    ASSERT_EQ (routes.size(), 2u);
    EXPECT_EQ (routes[0].sourceKey, "MAC1");
    EXPECT_EQ (routes[0].destinationKey, "LFO7_RATE");
    EXPECT_EQ (routes[1].destinationKey, "LFO7_PHASE");

    editor->timerCallback();
    EXPECT_TRUE (rate->isRingEnabled());
    EXPECT_FLOAT_EQ (rate->getModDepth(), 0.5f);
}

TEST_F (ModulationRow, DraggingTheAttackHandleSetsTheKnobAndTheAttackHeard)
{
    auto& panel = envelopes();
    const auto plot = panel.getDisplayArea().toFloat().reduced (8.0f);
    const float third = plot.getWidth() / 3.0f;

    // About 250 ms along the logarithmic axis.
    const float position = std::log (250.0f) / std::log (8000.0f);
    mouse->drag (panel, panel.computePoints().peak.roundToInt(), panel,
                 juce::Point<float> (plot.getX() + position * third, plot.getY()).roundToInt());

    const float attack = value (ids::env[0].attack);
    EXPECT_NEAR (attack, 0.25f, 0.02f);
    auto* knob = panel.getAttackKnob();
    ASSERT_NE (knob, nullptr);
    EXPECT_FLOAT_EQ (knob->getValue01(), processor.getParameters().getParameter (ids::env[0].attack)->getValue());
    EXPECT_EQ (HalvoKnob::valueText (knob->getParameter(), knob->getValue01(), knob->getSuffix()),
               HalvoKnob::valueText (knob->getParameter(), processor.getParameters().getParameter (ids::env[0].attack)->getValue(), {}));

    // The note rises over that time: its level in 5 ms steps reaches nine tenths of its peak at
    // nine tenths of the attack, as a straight rise does.
    juce::MidiBuffer on;
    on.addEvent (juce::MidiMessage::noteOn (1, playedNote, 1.0f), 0);
    const auto sound = test::renderLeftChannel (processor, 80, blockSize, on);
    const int step = 240;
    std::vector<float> levels;
    for (size_t start = 0; start + step <= sound.size(); start += step)
        levels.push_back (test::peak (sound.data() + start, step));
    const float top = *std::max_element (levels.begin(), levels.end());
    const auto reached = std::find_if (levels.begin(), levels.end(), [top] (float l) { return l >= 0.9f * top; });
    const double seconds = (double) (reached - levels.begin() + 1) * step / sampleRate;
    EXPECT_NEAR (seconds, 0.9 * attack, 0.03);
}

TEST_F (ModulationRow, ADrawnShapeIsSavedRestoredShownAndHeard)
{
    setParameter (processor, ids::lfo[1].rate, 0.5f);
    drawPeakInTheMiddleOfLfo2();
    dragChipOnto (lfo().getSourceChip(), *editor->getOscPanel (0).fineKnob);
    const auto drawn = lfo().getNodes();

    juce::MemoryBlock state;
    processor.getStateInformation (state);

    HalvoSynthAudioProcessor restored;
    restored.setRateAndBufferSizeDetails (sampleRate, blockSize);
    restored.prepareToPlay (sampleRate, blockSize);
    restored.setStateInformation (state.getData(), (int) state.getSize());
    {
        HalvoSynthAudioProcessorEditor restoredEditor (restored);
        test::ShownOnDesktop shownRestored (restoredEditor);
        test::DesktopMouse restoredMouse (restoredEditor);
        restoredEditor.timerCallback();
        auto& panel = restoredEditor.getLfoPanel();
        clickOn (restoredMouse, panel.getTab (1));

        ASSERT_EQ (panel.getNodes().size(), drawn.size());
        for (size_t i = 0; i < drawn.size(); ++i)
        {
            // As precisely as the saved state keeps them.
            EXPECT_NEAR (panel.getNodes()[i].x, drawn[i].x, 1.0e-5f) << i;
            EXPECT_NEAR (panel.getNodes()[i].y, drawn[i].y, 1.0e-5f) << i;
        }
        EXPECT_TRUE (panel.isCustomShape());
    }

    const auto heard = measurePitch (restored, 50);
    const auto drawnShape = [&drawn] (float phase) { return LfoCurve::customValue (drawn, phase); };
    EXPECT_LT (meanDistanceFrom (heard, drawnShape), 0.4);
}

TEST_F (ModulationRow, ASoundLoadedWhileTheEditorIsOpenIsShownAndTheNextDragEditsIt)
{
    // The stored sound has LFO 2 drawn as a peak in the middle.
    drawPeakInTheMiddleOfLfo2();
    const auto stored = lfo().getNodes();
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    // Then the musician draws something else: one node less.
    const auto first = lfoNode (lfo().getNodes().front());
    mouse->press (lfo(), first, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    mouse->release (lfo(), first);
    ASSERT_EQ (lfo().getNodes().size(), stored.size() - 1);

    processor.setStateInformation (state.getData(), (int) state.getSize());
    editor->timerCallback();
    ASSERT_EQ (lfo().getNodes().size(), stored.size()) << "the loaded nodes, at the next tick";

    // Drag the loaded shape's last node down: the processor holds the loaded shape so edited.
    mouse->drag (lfo(), lfoNode (stored.back()), lfo(), lfoNode ({ 1.0f, -1.0f }));
    const auto edited = processor.getLfoPoints (2);
    ASSERT_EQ (edited.size(), stored.size());
    for (size_t i = 0; i + 1 < stored.size(); ++i)
        EXPECT_NEAR (edited[i].y, stored[i].y, 1.0e-5f) << i;
    EXPECT_FLOAT_EQ (edited.back().y, -1.0f);
}

TEST_F (ModulationRow, EachDrawingGestureTellsTheHostOnceThatTheSoundChanged)
{
    // A drawn shape is no parameter; a host learns that the project changed from this.
    struct HostSide : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (details.nonParameterStateChanged)
                ++soundChanges;
        }
        int soundChanges = 0;
    } host;
    processor.addListener (&host);

    drawPeakInTheMiddleOfLfo2();   // a press, eight moves and the release
    EXPECT_EQ (host.soundChanges, 1);

    const auto node = lfoNode (lfo().getNodes()[2]);
    mouse->press (lfo(), node);
    mouse->release (lfo(), node);
    EXPECT_EQ (host.soundChanges, 1) << "a press that changed nothing tells nothing";

    clickOn (*mouse, lfo().getResetButton());
    EXPECT_EQ (host.soundChanges, 2);
    processor.removeListener (&host);
}

TEST_F (ModulationRow, MacroVelocityAndNoteChipsMakeRoutesAndAMacroKnobTurnsItsMacro)
{
    auto* cutoff = editor->getFilterPanel (0).getCutoffKnob();
    ASSERT_NE (cutoff, nullptr);
    dragChipOnto (editor->getMacroPanel().getChip (5), *cutoff);
    dragChipOnto (editor->getVeloNotePanel().getVelocityChip(), *editor->getOscPanel (1).levelKnob);
    dragChipOnto (editor->getVeloNotePanel().getNoteChip(), *editor->getOscPanel (2).wtPosKnob);

    const auto& routes = processor.getModRoutes();
    ASSERT_EQ (routes.size(), 3u);
    EXPECT_EQ (routes[0].sourceKey, "MAC6");
    EXPECT_EQ (routes[0].destinationKey, "F1_CUTOFF");
    EXPECT_EQ (routes[1].sourceKey, "VEL");
    EXPECT_EQ (routes[2].sourceKey, "NOTE");

    // A macro knob drags like every knob: up turns the macro up.
    auto* gpd = editor->getMacroPanel().getKnob (5);
    ASSERT_NE (gpd, nullptr);
    const auto centre = gpd->getLocalBounds().getCentre();
    mouse->drag (*gpd, centre, *gpd, centre - juce::Point<int> (0, 120));
    EXPECT_NEAR (value (ids::macro[5]), 0.5f, 0.02f);
}

TEST_F (ModulationRow, ScreenshotsShowTheDrawnShapeAndTheMovedEnvelope)
{
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("editor-screenshots");
    ASSERT_TRUE (folder.createDirectory());

    setParameter (processor, ids::env[0].attack, 0.4f);
    setParameter (processor, ids::env[0].sustain, 0.35f);
    for (const auto& [width, height] : { std::pair { 1280, 800 }, std::pair { 1000, 650 } })
    {
        editor->setSize (width, height);
        lfo().resetToPresetShape();
        drawPeakInTheMiddleOfLfo2();
        // A second node of one's own, low in the last quarter.
        const auto press = lfoNode ({ 0.85f, -0.2f });
        mouse->drag (lfo(), press, lfo(), lfoNode ({ 0.85f, -0.9f }));
        ASSERT_EQ (lfo().getNodes().size(), 10u);
        editor->timerCallback();

        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        const auto file = folder.getChildFile ("editor-" + juce::String (width) + "x" + juce::String (height) + "-osc-drawn.png");
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));

        // The dragged node sits at the top of the display, drawn in gold, inside the window.
        const auto peak = editor->getLocalPoint (&lfo(), lfo().nodePosition (lfo().getNodes()[4]).roundToInt());
        const auto pixel = image.getPixelAt (peak.x, peak.y);
        EXPECT_GT (pixel.getRed(), 150) << width;
        EXPECT_GT (pixel.getRed(), pixel.getBlue() + 50) << width;

        // The envelope's sustain plateau is drawn at its level.
        const auto c = envelopes().computePoints();
        const auto plateau = editor->getLocalPoint (&envelopes(), juce::Point<float> ((c.sustain.x + c.releaseStartX) * 0.5f, c.sustain.y).roundToInt());
        EXPECT_GT (image.getPixelAt (plateau.x, plateau.y).getRed(), 150) << width;
    }
}

} // namespace halvo
