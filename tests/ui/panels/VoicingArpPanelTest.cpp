/*
 * Checks the voicing and arpeggiator panel against a fresh processor's parameters in three ways.
 * Each switch is clicked with the desktop mouse and must turn its parameter on and then off. Each
 * selector and knob must be tied to its own parameter in both directions. Every control must stay
 * usable at three panel sizes. Each test builds its own processor, so no parameter state carries
 * over between tests.
 */
#include "engine/HalvoSynthAudioProcessor.h"
#include "parameters/ParameterIds.h"
#include "support/EditorTestSupport.h"
#include "support/UsableControls.h"
#include "ui/panels/VoicingArpPanel.h"

#include <gtest/gtest.h>

namespace halvo
{

TEST (VoicingArpPanel, EachSwitchClickedWithTheMouseTurnsItsParameterOnAndOff)
{
    HalvoSynthAudioProcessor processor;
    VoicingArpPanel panel (processor.getParameters());
    panel.setSize (1232, 325);
    test::ShownOnDesktop shown (panel);
    test::DesktopMouse mouse (panel);

    // Each switch is listed with the caption it must show and the parameter it drives, so one loop
    // checks all four in the same way.
    const struct { juce::TextButton& button; const char* text; const char* id; } switches[] = {
        { panel.getArpButton(), "ARP", ids::arpOn }, { panel.getHoldButton(), "HOLD", ids::arpHold },
        { panel.getMonoButton(), "MONO", ids::voiceMono }, { panel.getLegatoButton(), "LEGATO", ids::voiceLegato },
    };
    for (const auto& s : switches)
    {
        EXPECT_EQ (s.button.getButtonText(), s.text);
        auto* value = processor.getParameters().getRawParameterValue (s.id);
        // The first click is expected to turn the switch on and the second to turn it off, so each
        // parameter ends where it began, off.
        for (const bool expectOn : { true, false })
        {
            const auto centre = s.button.getLocalBounds().getCentre();
            // A click needs both a press and a release on the button, both at its centre.
            mouse.press (s.button, centre);
            mouse.release (s.button, centre);
            // The raw value of an on/off parameter is read as a float, so it is compared with 0.5
            // rather than with exactly 1.
            EXPECT_EQ (value->load() > 0.5f, expectOn) << s.text;
            EXPECT_EQ (s.button.getToggleState(), expectOn) << s.text;
        }
    }
}

TEST (VoicingArpPanel, SelectorsAndKnobsAreBoundToTheirParameters)
{
    HalvoSynthAudioProcessor processor;
    auto& parameters = processor.getParameters();
    VoicingArpPanel panel (parameters);

    // A choice made in the box reaches the parameter, and a parameter set elsewhere the box.
    panel.getArpModeBox().setSelectedItemIndex (2, juce::sendNotificationSync);
    // A choice parameter's raw value is the item index held as a float, so it is rounded before
    // being compared.
    EXPECT_EQ (juce::roundToInt (parameters.getRawParameterValue (ids::arpMode)->load()), 2);
    auto* rate = parameters.getParameter (ids::arpRate);
    // The host sets normalised values, so raw index 1 is first converted to the 0 to 1 range.
    rate->setValueNotifyingHost (rate->convertTo0to1 (1.0f));
    // The box hears of the host's change through the message loop, so the loop runs for up to 1000
    // ms until the box shows item 1.
    test::runMessageLoopUntil ([&] { return panel.getArpRateBox().getSelectedItemIndex() == 1; }, 1000);
    // The wait's result is not checked, so this line is what fails if the box never followed.
    EXPECT_EQ (panel.getArpRateBox().getSelectedItemIndex(), 1);

    const struct { HalvoKnob* knob; const char* label; const char* id; const char* suffix; } knobs[] = {
        { panel.getOctavesKnob(), "OCT", ids::arpOctaves, "" }, { panel.getGateKnob(), "GATE", ids::arpGate, "" },
        { panel.getVoicesKnob(), "VOICES", ids::unisonCount, "" }, { panel.getDetuneKnob(), "DETUNE", ids::unisonDetune, " ct" },
        { panel.getWidthKnob(), "WIDTH", ids::unisonWidth, "" }, { panel.getGlideKnob(), "GLIDE", ids::voicePortamento, " s" },
    };
    for (const auto& k : knobs)
    {
        // The knob getters return pointers, so a null one stops the test before it is
        // dereferenced.
        ASSERT_NE (k.knob, nullptr) << k.label;
        EXPECT_EQ (k.knob->getLabel(), k.label);
        // Pointer equality proves the knob drives the processor's own parameter object and not a
        // copy.
        EXPECT_EQ (&k.knob->getParameter(), parameters.getParameter (k.id)) << k.label;
        EXPECT_EQ (k.knob->getSuffix(), k.suffix) << k.label;
        EXPECT_EQ (k.knob->getParamId(), juce::String (k.id)) << k.label;
    }
}

TEST (VoicingArpPanel, EveryControlCanBeSeenAndPressedAtEveryWindowSize)
{
    HalvoSynthAudioProcessor processor;
    VoicingArpPanel panel (processor.getParameters());
    // The region the GLOBAL tab gives it at the smallest, the default and the largest window.
    for (const auto size : { juce::Point<int> (952, 245), juce::Point<int> (1232, 325), juce::Point<int> (1872, 575) })
    {
        panel.setSize (size.x, size.y);
        test::expectUsable (panel, size.toString());
        // The switches must also be at least 20 px tall at every size, which the general usability
        // check does not cover.
        for (auto* button : { &panel.getArpButton(), &panel.getHoldButton(), &panel.getMonoButton(), &panel.getLegatoButton() })
            EXPECT_GE (button->getHeight(), 20) << size.toString() << " " << button->getButtonText();
    }
}

} // namespace halvo
