/*
 * Wires the strip at the foot of the window. The constructor sets up the on-screen keyboard, the
 * two wheels, the four transpose buttons and the key and scale boxes, and keeps the keyboard,
 * buttons and boxes from taking the focus. The wheels turn slider positions into MIDI with
 * pitchBendFor and modWheelFor and hand it to send; the buttons write the global transpose
 * parameter through addSemitones, and refreshTransposeLabel rebuilds the readout from the
 * parameter's raw value. resized lays the strip out left to right: wheels, then a block of at most
 * 238 pixels for transpose and scale, then the keyboard in what remains.
 */
#include "ui/panels/KeyboardPanel.h"

#include "parameters/ParameterIds.h"
#include "ui/style/Brand.h"
#include "ui/style/Drawing.h"
#include "ui/widgets/ControlBinding.h"

namespace halvo
{

KeyboardPanel::KeyboardPanel (juce::MidiKeyboardState& keyboardState, juce::AudioProcessorValueTreeState& parameters,
                              std::function<void (const juce::MidiMessage&)> sendMidiCallback)
    : apvts (parameters),
      sendMidi (std::move (sendMidiCallback)),
      keyboard (keyboardState)
{
    // The editor keeps the keyboard focus, so that the space bar always reaches its recording
    // switch and the computer keys play whatever was clicked last.
    keyboard.setAvailableRange (lowestKey, highestKey);
    // Middle C reads C4, as the capture card names roots.
    keyboard.setOctaveForMiddleC (4);
    keyboard.setKeyPressBaseOctave (computerKeyOctave);
    keyboard.setScrollButtonsVisible (false);
    keyboard.setWantsKeyboardFocus (false);
    // The window repaints on every tick; the keys are drawn again only when one changes.
    keyboard.setBufferedToImage (true);
    addAndMakeVisible (keyboard);

    configureWheel (pitchWheel, true);
    configureWheel (modWheel, false);

    // Octaves are 12 semitones. The init-capture copies the amount into each lambda; a structured
    // binding itself cannot be captured before C++20.
    const std::pair<juce::TextButton*, int> steps[] = { { &octaveDown, -12 }, { &octaveUp, 12 }, { &semitoneDown, -1 }, { &semitoneUp, 1 } };
    for (const auto& [button, semitones] : steps)
    {
        ControlBinding::styleButton (*button, brand::accentGold, brand::textWhite);
        button->setWantsKeyboardFocus (false);
        button->onClick = [this, n = semitones] { addSemitones (n); };
        addAndMakeVisible (*button);
    }

    ControlBinding::styleLabel (transposeLabel, brand::accentGold, brand::font (12.0f, true), {});
    addAndMakeVisible (transposeLabel);

    for (auto* box : { &rootBox, &scaleBox })
    {
        ControlBinding::styleChoiceBox (*box, brand::textWhite);
        box->setWantsKeyboardFocus (false);
        // Both boxes share one handler that reads both selections, so changing either passes the
        // full root and scale pair to the keyboard as zero-based item indices.
        box->onChange = [this] { keyboard.setScale (rootBox.getSelectedItemIndex(), scaleBox.getSelectedItemIndex()); };
        addAndMakeVisible (*box);
    }
    // Item ids start at 1, so id k is index k - 1: C is id 1, index 0.
    rootBox.addItemList ({ "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" }, 1);
    scaleBox.addItemList (KeyboardScales::names(), 1);
    // dontSendNotification keeps onChange quiet here, so the matching setScale (0, 1) below, root
    // C and the second scale, is made directly.
    rootBox.setSelectedId (1, juce::dontSendNotification);
    scaleBox.setSelectedId (2, juce::dontSendNotification);
    keyboard.setScale (0, 1);

    refreshTransposeLabel();
}

KeyboardPanel::~KeyboardPanel() = default;

//==============================================================================
juce::MidiMessage KeyboardPanel::pitchBendFor (double wheel)
{
    // Maps -1..1 onto the 14-bit range: -1 gives 0, 1 gives 16383, and 0 gives round (8191.5) =
    // 8192, the same centre the drag end sends; the clamp keeps out-of-range input inside. Sent on
    // channel 1.
    const int value = juce::jlimit (0, 16383, (int) std::round ((0.5 * wheel + 0.5) * 16383.0));
    return juce::MidiMessage::pitchWheel (1, value);
}

juce::MidiMessage KeyboardPanel::modWheelFor (double wheel)
{
    // Controller 1 on channel 1, with 0..1 scaled to 0..127, so 0.5 gives round (63.5) = 64.
    return juce::MidiMessage::controllerEvent (1, 1, juce::jlimit (0, 127, (int) std::round (127.0 * wheel)));
}

void KeyboardPanel::configureWheel (juce::Slider& wheel, bool isPitchWheel)
{
    wheel.setSliderStyle (juce::Slider::LinearVertical);
    wheel.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // The pitch wheel runs -1..1 and rests at 0, its centre; the mod wheel runs 0..1 and rests at
    // 0, its bottom. Setting the value without notification sends no MIDI at construction.
    wheel.setRange (isPitchWheel ? -1.0 : 0.0, 1.0, 0.001);
    wheel.setValue (0.0, juce::dontSendNotification);
    wheel.setColour (juce::Slider::thumbColourId, brand::accentGold);
    wheel.setColour (juce::Slider::trackColourId, brand::accentGoldDim);
    wheel.setColour (juce::Slider::backgroundColourId, brand::displayBg);

    if (isPitchWheel)
    {
        wheel.onValueChange = [this] { send (pitchBendFor (pitchWheel.getValue())); };
        // Let go, the wheel springs back to the centre, and the centre bend is always sent,
        // so that no note is left bent even if a message was lost on the way.
        wheel.onDragEnd = [this]
        {
            // This fires onValueChange, and so sends the centre, only when the wheel was off
            // centre; the explicit send below covers a wheel already at 0, so the centre may go
            // out twice.
            pitchWheel.setValue (0.0, juce::sendNotificationSync);
            send (juce::MidiMessage::pitchWheel (1, 8192));
        };
    }
    else
    {
        wheel.onValueChange = [this] { send (modWheelFor (modWheel.getValue())); };
    }
    addAndMakeVisible (wheel);
}

void KeyboardPanel::send (const juce::MidiMessage& message)
{
    // With no callback the message is dropped.
    if (sendMidi)
        sendMidi (message);
}

//==============================================================================
void KeyboardPanel::addSemitones (int n)
{
    // A missing parameter leaves the transpose as it is, though the label is still refreshed.
    // Example: at +40, OCT+ asks for 52, clamped to 48. The begin and end gesture make the host
    // see one edit.
    if (auto* transpose = apvts.getParameter (ids::globalTranspose))
    {
        const float current = transpose->convertFrom0to1 (transpose->getValue());
        const float wanted = juce::jlimit ((float) -transposeLimit, (float) transposeLimit, current + (float) n);
        transpose->beginChangeGesture();
        transpose->setValueNotifyingHost (transpose->convertTo0to1 (wanted));
        transpose->endChangeGesture();
    }
    refreshTransposeLabel();
}

void KeyboardPanel::refreshTransposeLabel()
{
    // The raw value is already in semitones; without the parameter the label reads 0 st.
    const auto* transpose = apvts.getRawParameterValue (ids::globalTranspose);
    const int t = transpose != nullptr ? juce::roundToInt (transpose->load()) : 0;
    const auto text = (t > 0 ? "+" : "") + juce::String (t) + " st";
    // refresh calls this, so the label is set only when its text differs.
    if (transposeLabel.getText() != text)
        transposeLabel.setText (text, juce::dontSendNotification);
}

bool KeyboardPanel::handleComputerKeys()
{
    // The keyboard never holds the focus, so it is asked here to compare the computer keys held
    // now with those it last saw.
    return keyboard.keyStateChanged (true);
}

//==============================================================================
void KeyboardPanel::resized()
{
    // Worked through for 900 by 100: hh 88, ww 884; the wheels take 104 pixels (pitch at x 18, mod
    // at 70, each 32 wide and 72 high under a 12-row caption strip); the block starts at x0 114
    // and is 238 wide, its first row at y 19 and 33 high, its second at y 63 and 31 high; the
    // keyboard starts at 362 and is 530 wide.
    const int h = getHeight();
    const int hh = std::max (0, h - 12);
    const int ww = std::max (0, getWidth() - 16);

    // The wheels under their captions.
    const int p = std::min (ww, 104);
    const int d = p / 2;
    const int strip = std::min (hh, 12);
    wheelCaptionArea = { 8, 6, p, strip };
    const int wheelTop = strip + 8;
    const int wheelHeight = std::max (0, hh - strip - 4);
    pitchWheel.setBounds (18, wheelTop, std::max (0, d - 20), wheelHeight);
    modWheel.setBounds (d + 18, wheelTop, std::max (0, p - d - 20), wheelHeight);

    // The transpose and scale block.
    const int gap = std::min (std::max (0, ww - p), 10);
    const int x0 = p + gap;
    const int block = std::min (std::max (0, ww - p - gap), 238);
    const int bottom = 6 + hh;

    const int row1Top = std::min (hh, 11) + 8;
    // Half the height left after 22 rows of captions, at least 16, but never running past the
    // bottom.
    const int row1 = std::min (std::max ((hh - 22) / 2, 16), std::max (0, bottom - row1Top));
    const int controlHeight = std::max (0, row1 - 4);

    int x = x0 + 10;
    const int blockRight = x0 + block;
    // Hands out slots left to right, clipped at the block's right edge, so in a narrow window the
    // later controls shrink to zero width instead of spilling onto the keyboard.
    const auto takeSlot = [&x, blockRight] (int wanted)
    {
        const int slot = std::max (0, std::min (wanted, blockRight - x));
        const int left = x;
        x += slot;
        return std::pair<int, int> { left, slot };
    };
    const auto placeIn = [&] (juce::Component& c, int wanted, int less, int top, int height)
    {
        const auto [left, slot] = takeSlot (wanted);
        c.setBounds (left, top, std::max (0, slot - less), height);
    };
    placeIn (octaveDown, 44, 4, row1Top, controlHeight);
    placeIn (octaveUp, 44, 4, row1Top, controlHeight);
    // The gap between the octave and semitone groups.
    takeSlot (10);
    placeIn (semitoneDown, 24, 2, row1Top, controlHeight);
    placeIn (transposeLabel, 50, 2, row1Top, controlHeight);
    placeIn (semitoneUp, 24, 2, row1Top, controlHeight);

    const int captionHeight = 11;
    const int row2CaptionTop = row1Top + row1;
    const int row2Top = row2CaptionTop + std::min (captionHeight, std::max (0, bottom - row2CaptionTop));
    const int row2 = std::min (row1, std::max (0, bottom - row2Top));
    // Row two starts again at the block's left edge; its height was already kept above the bottom.
    x = x0 + 10;
    placeIn (rootBox, std::min (block, 66), 4, row2Top, std::max (0, row2 - 4));
    takeSlot (8);
    placeIn (scaleBox, 148, 4, row2Top, std::max (0, row2 - 4));

    octaveCaptionArea = { x0 + 8, 6, 96, captionHeight };
    transposeCaptionArea = { x0 + 106, 6, std::max (0, block - 98), captionHeight };
    keyCaptionArea = { x0 + 8, row2CaptionTop, 66, captionHeight };
    scaleCaptionArea = { x0 + 82, row2CaptionTop, std::max (0, block - 74), captionHeight };

    // The keyboard fills the rest, its keys as wide as the width allows.
    const int keyboardLeft = x0 + block + std::min (std::max (0, ww - p - gap - block), 10);
    keyboard.setBounds (keyboardLeft, 6, std::max (0, 8 + ww - keyboardLeft), hh);
    int whiteKeys = 0;
    // 36 to 96 holds 36 white keys (five octaves of seven plus the top C), so at 530 wide each is
    // about 14.7 pixels, never less than 4.
    for (int note = lowestKey; note <= highestKey; ++note)
        whiteKeys += juce::MidiMessage::isMidiNoteBlack (note) ? 0 : 1;
    keyboard.setKeyWidth (std::max (4.0f, (float) keyboard.getWidth() / (float) whiteKeys));
}

void KeyboardPanel::paint (juce::Graphics& g)
{
    g.fillAll (brand::panelHeader);
    g.setColour (brand::separator);
    // A one-pixel separator along the top edge.
    g.fillRect (0, 0, getWidth(), 1);

    const auto wheelFont = brand::font (9.5f, true);
    const auto wheelColour = drawing::withAlphaByte (brand::accentGold, 0xE6);
    auto captions = wheelCaptionArea;
    // The captions split in halves over the two wheels, as the wheels split p at d.
    const int half = captions.getWidth() / 2;
    drawing::text (g, "PITCH", captions.removeFromLeft (half), wheelColour, wheelFont, juce::Justification::centred);
    drawing::text (g, "MOD", captions, wheelColour, wheelFont, juce::Justification::centred);

    const auto font = brand::font (8.5f, true);
    const auto colour = drawing::withAlphaByte (brand::accentGold, 0xB2);
    drawing::text (g, "OCTAVE", octaveCaptionArea, colour, font, juce::Justification::centredLeft);
    drawing::text (g, "TRANSPOSE", transposeCaptionArea, colour, font, juce::Justification::centredLeft);
    drawing::text (g, "KEY", keyCaptionArea, colour, font, juce::Justification::centredLeft);
    drawing::text (g, "SCALE", scaleCaptionArea, colour, font, juce::Justification::centredLeft);
}

} // namespace halvo
