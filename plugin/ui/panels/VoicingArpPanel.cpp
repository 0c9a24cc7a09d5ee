/*
 * Builds the GLOBAL tab's playing controls. The constructor binds every toggle, selector and knob
 * to its parameter through ControlBinding, and keeps the attachments in member vectors so they
 * live as long as the panel. resized halves the width, with the arpeggiator on the left and the
 * voicing on the right. Each side stacks rows up to 26 pixels high, and knobs fill the remaining
 * height, capped and centred. paint recomputes the same half-width and titleHeight so the titles
 * line up over the columns.
 */
#include "ui/panels/VoicingArpPanel.h"

#include "parameters/ParameterIds.h"
#include "ui/style/Brand.h"
#include "ui/style/Drawing.h"
#include "ui/widgets/ControlBinding.h"

namespace halvo
{
namespace
{
    /** Switch and selector rows a finger-free mouse hits easily, and knobs no larger than the
        rest of the editor's large knobs. */
    constexpr int controlRowHeight = 26;
    // knobRow uses this cap, so in a tall panel the spare height goes above and below the knobs
    // instead of into them.
    constexpr int tallestKnob = 150;
} // namespace

VoicingArpPanel::VoicingArpPanel (juce::AudioProcessorValueTreeState& parameters, ModulationTargetRegistry modulationTargets)
    : EditorPanel (std::move (modulationTargets)),
      apvts (parameters)
{
    makeToggle (arpButton, ids::arpOn, "ARP");
    makeToggle (holdButton, ids::arpHold, "HOLD");
    makeToggle (monoButton, ids::voiceMono, "MONO");
    makeToggle (legatoButton, ids::voiceLegato, "LEGATO");
    makeChoice (arpModeBox, ids::arpMode);
    makeChoice (arpRateBox, ids::arpRate);
    octavesKnob = makeKnob (ids::arpOctaves, "OCT", {});
    gateKnob = makeKnob (ids::arpGate, "GATE", {});
    voicesKnob = makeKnob (ids::unisonCount, "VOICES", {});
    // Only detune and glide show a unit suffix, and it is taken from their parameters.
    detuneKnob = makeKnob (ids::unisonDetune, "DETUNE", ControlBinding::unitSuffix (apvts, ids::unisonDetune));
    widthKnob = makeKnob (ids::unisonWidth, "WIDTH", {});
    glideKnob = makeKnob (ids::voicePortamento, "GLIDE", ControlBinding::unitSuffix (apvts, ids::voicePortamento));
}

VoicingArpPanel::~VoicingArpPanel() = default;

void VoicingArpPanel::makeToggle (juce::TextButton& button, const char* id, const juce::String& text)
{
    ControlBinding::styleToggle (button, text);
    // An attachment is kept only when the bind succeeds, but the button is still styled and shown
    // either way.
    if (auto attachment = ControlBinding::bindToggle (button, apvts.getParameter (id)))
        buttonAttachments.push_back (std::move (attachment));
    addAndMakeVisible (button);
}

void VoicingArpPanel::makeChoice (juce::ComboBox& box, const char* id)
{
    ControlBinding::styleChoiceBox (box, brand::textWhite);
    if (auto attachment = ControlBinding::bindChoiceBox (box, apvts.getParameter (id)))
        choiceAttachments.push_back (std::move (attachment));
    addAndMakeVisible (box);
}

std::unique_ptr<HalvoKnob> VoicingArpPanel::makeKnob (const char* id, const juce::String& label, const juce::String& suffix)
{
    // Null when the tree lacks the parameter. The getters then return null, and resized skips the
    // knob.
    auto knob = ControlBinding::makeKnob (apvts, id, label, suffix);
    if (knob != nullptr)
        addAndMakeVisible (*knob);
    offerModulationTarget (knob.get());
    return knob;
}

int VoicingArpPanel::titleHeight() const noexcept
{
    // The title height is 13, clamped so a panel shorter than 25 pixels shrinks it. For example, a
    // height of 20 gives 8, and a height under 12 gives 0.
    return std::min (std::max (0, getHeight() - 12), 13);
}

void VoicingArpPanel::resized()
{
    using Rect = juce::Rectangle<int>;
    // Null knobs are skipped, and negative widths or heights from a small panel are clamped to
    // zero.
    const auto place = [] (juce::Component* component, Rect bounds)
    {
        if (component != nullptr)
            component->setBounds (bounds.withWidth (std::max (0, bounds.getWidth())).withHeight (std::max (0, bounds.getHeight())));
    };

    const int c = titleHeight();
    const int top = c + 7;
    // rest is what remains below the title. The first control row takes up to 26 pixels of it.
    int rest = std::max (0, getHeight() - top - 6);
    const int row1 = std::min (rest, controlRowHeight);
    rest -= row1;
    const int wide = std::max (0, getWidth() - 16);
    // f is half of the inner width, and g is the left column less a 4 pixel gap towards the right
    // column.
    const int f = wide / 2;
    const int g = std::max (0, f - 4);

    // The knobs keep a sensible size in a tall panel, centred in the height they are given.
    const auto knobRow = [] (int rowTop, int height)
    {
        // Worked example with height 200: used is 150, and the knobs start 25 pixels lower. A
        // negative height gives an offset of 0 and a size that place clamps to 0.
        const int used = std::min (height, tallestKnob);
        return std::pair<int, int> { rowTop + (height - used) / 2, used };
    };

    // Left: the switches, the two selectors, the two knobs.
    const int arpWidth = std::min (g, 56);
    place (&arpButton, { 11, top, arpWidth - 2, row1 - 2 });
    // HOLD starts where ARP's slot ends and takes up to 64 pixels of what is left of g.
    place (&holdButton, { 11 + arpWidth, top, std::min (g - arpWidth, 64) - 2, row1 - 2 });

    const int row2 = std::min (rest, controlRowHeight);
    const int row2Top = top + row1;
    place (&arpModeBox, { 11, row2Top, g / 2 - 2, row2 - 2 });
    // The rate box takes g - g/2, so no pixel is lost to an odd width. For example, g = 101 gives
    // 50 and 51.
    place (&arpRateBox, { 11 + g / 2, row2Top, g - g / 2 - 2, row2 - 2 });

    // The left knobs start below both control rows, so their height loses the second row as well.
    const auto [leftKnobTop, leftKnobHeight] = knobRow (row2Top + row2 + 4, rest - row2 - 6);
    place (octavesKnob.get(), { 11, leftKnobTop, g / 2 - 2, leftKnobHeight });
    place (gateKnob.get(), { 11 + g / 2, leftKnobTop, g / 2 - 2, leftKnobHeight });

    // Right: the switches, then four knobs side by side.
    const int right = wide - f;
    const int x0 = f + 11;
    const int monoWidth = std::min (right, 62);
    place (&monoButton, { x0, top, monoWidth - 2, row1 - 2 });
    place (&legatoButton, { x0 + monoWidth, top, std::min (right - monoWidth, 72) - 2, row1 - 2 });

    const int quarter = right / 4;
    // The right column has no selector row, so its knobs start right under the switches and get
    // more height than the left ones.
    const auto [rightKnobTop, rightKnobHeight] = knobRow (top + row1 + 4, rest - 6);
    HalvoKnob* const knobs[] = { voicesKnob.get(), detuneKnob.get(), widthKnob.get(), glideKnob.get() };
    for (int i = 0; i < 4; ++i)
    {
        // The last knob takes the remainder of the division. For example, right = 203 gives
        // quarters of 50 and a last width of 53.
        const int width = i == 3 ? right - 3 * quarter : quarter;
        place (knobs[i], { x0 + i * quarter, rightKnobTop, width - 2, rightKnobHeight });
    }
}

void VoicingArpPanel::paint (juce::Graphics& g)
{
    drawing::fillFramed (g, getLocalBounds().toFloat(), 5.0f, brand::panelDark, brand::separator, 1.0f);

    const int c = titleHeight();
    // This is computed exactly as in resized, so each title sits over its column.
    const int f = std::max (0, getWidth() - 16) / 2;
    const auto font = brand::font (9.5f, true);
    drawing::text (g, "ARPEGGIATOR", { 8, 4, std::max (0, f - 8), c }, brand::accentGold, font, juce::Justification::centredLeft);
    drawing::text (g, "VOICING / UNISON", { f + 8, 4, std::max (0, getWidth() - f - 16), c }, brand::accentGold, font,
                   juce::Justification::centredLeft);
    g.setColour (brand::separatorSoft);
    // The separator runs 5 pixels below the title height and spans the panel inside its 1 pixel
    // frame.
    g.fillRect (1, c + 5, std::max (0, getWidth() - 2), 1);
}

} // namespace halvo
