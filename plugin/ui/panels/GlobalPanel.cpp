/*
 * Builds the GLOBAL tab's body: three large knobs bound to the transpose, bend-range and master
 * parameters, a frame with the panel title, and a box that reads out the bend range. computeLayout
 * turns a size into rectangles and touches no state; resized stores its result in layout and
 * places the knobs, and paint draws the information box from that stored layout, so it relies on
 * resized having run. refresh compares the rounded bend range with the one last drawn and repaints
 * only the information box when they differ.
 */
#include "ui/panels/GlobalPanel.h"

#include "parameters/ParameterIds.h"
#include "ui/style/Brand.h"
#include "ui/style/Drawing.h"

namespace halvo
{

namespace
{
    using Rect = juce::Rectangle<int>;

    /** The panel's title, above the voicing panel. */
    constexpr int titleHeight = 26;

    // Returns null when the id names no parameter, so the constructor and resized check each knob
    // before adding or placing it.
    std::unique_ptr<HalvoKnob> makeLargeKnob (juce::AudioProcessorValueTreeState& parameters, const char* id,
                                              const char* label, const char* suffix)
    {
        auto* parameter = parameters.getParameter (id);
        if (parameter == nullptr)
            return {};

        auto knob = std::make_unique<HalvoKnob> (*parameter, label, HalvoKnob::Size::Large);
        knob->setSuffix (suffix);
        return knob;
    }

    using drawing::fillFramed;

    void text (juce::Graphics& g, const juce::String& words, Rect area, juce::Colour colour, juce::Font font, bool ellipsis = false)
    {
        drawing::text (g, words, area, colour, font, juce::Justification::centredLeft, ellipsis);
    }
} // namespace

GlobalPanel::GlobalPanel (juce::AudioProcessorValueTreeState& parameters, ModulationTargetRegistry modulationTargets)
    : EditorPanel (std::move (modulationTargets)),
      transposeKnob (makeLargeKnob (parameters, ids::globalTranspose, "TRANSPOSE", " st")),
      bendKnob (makeLargeKnob (parameters, ids::bendRange, "BEND", " st")),
      masterKnob (makeLargeKnob (parameters, ids::masterGain, "MASTER", " dB")),
      bendRange (parameters.getParameter (ids::bendRange))
{
    // Seeded here so the first refresh repaints nothing unless the range has moved since
    // construction.
    shownBendRange = currentBendRange();
    for (auto* knob : { transposeKnob.get(), bendKnob.get(), masterKnob.get() })
    {
        if (knob != nullptr)
            addAndMakeVisible (*knob);
        offerModulationTarget (knob);
    }
}

GlobalPanel::~GlobalPanel() = default;

GlobalPanel::Layout GlobalPanel::computeLayout (int width, int height)
{
    Layout l;
    // Worked through for 800 by 400: inner becomes (10, 10, 780, 380); after the 26-row title the
    // voicing area takes 205 of the remaining 354 rows (0.58, rounded), less 4 on each side; after
    // 8 more rows the information box is 324 wide (0.42 of 772), and the knobs share 432 pixels,
    // 144 each, starting at x 362 as 120-pixel-wide rectangles.
    auto inner = Rect (0, 0, std::max (0, width), std::max (0, height)).reduced (10, 10);
    const int innerWidth = inner.getWidth();

    // The voicing panel lies over the upper part, below the panel's own title.
    inner.removeFromTop (std::min (inner.getHeight(), titleHeight));
    l.voicingArea = inner.removeFromTop (juce::roundToInt (inner.getHeight() * 0.58)).reduced (4, 4);
    inner.removeFromTop (8);

    const int infoWidth = juce::roundToInt ((innerWidth - 8) * 0.42);
    l.performanceInfoArea = Rect (inner.getX() + 4, inner.getY(), infoWidth, inner.getHeight());

    // The three knobs share what the information box leaves, each with a margin on its right.
    const int shared = innerWidth - infoWidth - 24;
    const int third = shared / 3;
    const int knobsLeft = l.performanceInfoArea.getRight() + 24;
    const int knobTop = inner.getY() + 6;
    const int knobHeight = std::max (0, inner.getHeight() - 12);
    l.transposeKnob = Rect (knobsLeft, knobTop, std::max (0, third - 24), knobHeight);
    l.bendKnob = Rect (knobsLeft + third, knobTop, std::max (0, third - 24), knobHeight);
    // The last knob takes what two thirds leave, so any pixel lost to the integer division goes to
    // it; every width is clamped at zero for narrow panels.
    l.masterKnob = Rect (knobsLeft + 2 * third, knobTop, std::max (0, shared - 2 * third - 24), knobHeight);
    return l;
}

void GlobalPanel::resized()
{
    layout = computeLayout (getWidth(), getHeight());
    if (transposeKnob != nullptr)
        transposeKnob->setBounds (layout.transposeKnob);
    if (bendKnob != nullptr)
        bendKnob->setBounds (layout.bendKnob);
    if (masterKnob != nullptr)
        masterKnob->setBounds (layout.masterKnob);
}

int GlobalPanel::currentBendRange() const
{
    // The normalised value is converted to semitones and rounded; 2 is shown when the bend-range
    // parameter does not exist.
    return bendRange != nullptr ? juce::roundToInt (bendRange->convertFrom0to1 (bendRange->getValue())) : 2;
}

void GlobalPanel::refresh()
{
    // Only a change of the rounded range causes work, and then only the information box is
    // repainted.
    if (const int range = currentBendRange(); range != shownBendRange)
    {
        shownBendRange = range;
        repaint (layout.performanceInfoArea);
    }
}

void GlobalPanel::paint (juce::Graphics& g)
{
    const auto body = getLocalBounds();
    fillFramed (g, body.toFloat(), 7.0f, brand::panelDark, brand::separator, 1.0f);
    text (g, "GLOBAL PERFORMANCE", { 12, 8, body.getWidth() - 24, std::min (body.getHeight() - 16, titleHeight) },
          brand::accentGold, brand::font (14.0f, true));

    const auto area = layout.performanceInfoArea;
    const auto box = area.reduced (12, 10);
    fillFramed (g, box.toFloat(), 6.0f, juce::Colour (0xFF181818), drawing::withAlphaByte (brand::accentGoldDim, 0x8C), 1.1f);

    const int x = area.getX(), y = area.getY(), w = area.getWidth();
    // A local height for the box's own heading, separate from the panel title's constant of the
    // same name; it and the bend line are capped at 24 rows and shrink with the box.
    const int titleHeight = std::min (box.getHeight(), 24);
    // What the bend line and the sentence share below the heading after 16 rows of padding; never
    // negative.
    const int rest = std::max (0, box.getHeight() - titleHeight - 16);
    const int bendHeight = std::min (rest, 24);

    text (g, "PERFORMANCE RANGE", { x + 20, y + 12, std::max (16, w - 24) - 16, std::max (4, titleHeight) - 4 },
          brand::accentGold, brand::font (11.0f, true));

    const Rect bendLine (x + 22, y + 18 + titleHeight, std::max (20, w - 24) - 20, bendHeight);
    text (g, "PITCH BEND  +/-" + juce::String (shownBendRange) + " st", bendLine, brand::textWhite, brand::font (13.0f, true));
    // The sentence wraps onto a second line in a narrow window rather than losing its end.
    g.setColour (brand::textGrey);
    g.setFont (brand::font (11.0f));
    // At most two lines with no horizontal squeezing (minimum scale 1.0); the sentence gets what
    // rest leaves after the bend line, up to 34 rows.
    g.drawFittedText ("A full turn of the bend wheel moves a note this far (the BEND knob). Transpose and master are "
                      "editable here too.",
                      bendLine.withY (bendLine.getBottom()).withHeight (std::min (rest - bendHeight, 34)),
                      juce::Justification::topLeft, 2, 1.0f);
}

} // namespace halvo
