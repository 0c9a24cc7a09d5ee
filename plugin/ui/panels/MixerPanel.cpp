#include "ui/panels/MixerPanel.h"

#include "parameters/ParameterIds.h"
#include "ui/style/Brand.h"
#include "ui/style/Drawing.h"

namespace halvo
{

namespace
{
    using Rect = juce::Rectangle<int>;

    constexpr int labelStrip = 16;   // under each fader, at most
    constexpr int trackInset = 4;    // between the column's top and the track, and the track and the label

    int headerHeight (int panelHeight) { return std::min (panelHeight, 20); }

    /** How far the track of a column of the given height runs. */
    int trackTravel (int columnHeight)
    {
        return columnHeight - std::min (columnHeight, labelStrip) - 2 * trackInset;
    }
} // namespace

MixerPanel::MixerPanel (juce::AudioProcessorValueTreeState& parameters)
{
    const std::pair<const char*, const char*> sources[numFaders] = {
        { "A", ids::osc[0].level }, { "B", ids::osc[1].level }, { "C", ids::osc[2].level },
        { "SUB", ids::subOscLevel }, { "NOISE", ids::noiseLevel },
    };

    for (size_t i = 0; i < faders.size(); ++i)
    {
        auto& fader = faders[i];
        fader.label = sources[i].first;
        fader.parameter = parameters.getParameter (sources[i].second);
        if (fader.parameter == nullptr)
            continue;

        fader.attachment = std::make_unique<juce::ParameterAttachment> (*fader.parameter, [this, &fader] (float value)
        {
            fader.value = value;
            repaint();
        });
        fader.attachment->sendInitialUpdate();
    }
}

MixerPanel::~MixerPanel()
{
    // A host must never be left with a gesture that is not ended.
    endGesture();
}

//==============================================================================
std::array<juce::Rectangle<int>, MixerPanel::numFaders> MixerPanel::computeLayout (int width, int height)
{
    const int w = std::max (0, width), h = std::max (0, height);
    const int hm = headerHeight (h);
    const int inner = std::max (0, w - 16);
    const int slot = inner / numFaders;
    const int top = hm + 6;
    const int columnHeight = std::max (0, h - hm - 12);

    std::array<Rect, numFaders> columns;
    int x = 8;
    for (int i = 0; i < numFaders; ++i)
    {
        // The last column takes what the division leaves over.
        const int thisSlot = i == numFaders - 1 ? inner - (numFaders - 1) * slot : slot;
        columns[(size_t) i] = Rect (x + 2, top, std::max (0, thisSlot - 4), columnHeight);
        x += thisSlot;
    }
    return columns;
}

void MixerPanel::resized()
{
    const auto columns = computeLayout (getWidth(), getHeight());
    for (size_t i = 0; i < faders.size(); ++i)
        faders[i].bounds = columns[i];
}

//==============================================================================
MixerPanel::Fader* MixerPanel::faderAt (juce::Point<int> position)
{
    for (auto& fader : faders)
        if (fader.parameter != nullptr && fader.bounds.contains (position))
            return &fader;
    return nullptr;
}

void MixerPanel::mouseDown (const juce::MouseEvent& event)
{
    // A second button pressed during a drag comes as a release and a new press.
    endGesture();

    if (auto* fader = faderAt (event.getPosition()))
    {
        pressedFader = fader;
        fader->attachment->beginGesture();
    }
    drag (event);
}

void MixerPanel::mouseDrag (const juce::MouseEvent& event)
{
    drag (event);
}

void MixerPanel::mouseUp (const juce::MouseEvent&)
{
    endGesture();
}

void MixerPanel::drag (const juce::MouseEvent& event)
{
    // Only the pressed fader moves, and it follows the pointer's height wherever the pointer
    // goes, as a hardware fader follows the hand: past the top is full level, below the bottom
    // silence. Another column reached in the same drag keeps its level.
    auto* fader = pressedFader;
    if (fader == nullptr)
        return;

    const auto& column = fader->bounds;
    const auto travel = (float) std::max (1, trackTravel (column.getHeight()));
    const float fromTop = event.position.y - (float) (column.getY() + trackInset);
    const float position = juce::jlimit (0.0f, 1.0f, 1.0f - fromTop / travel);
    fader->attachment->setValueAsPartOfGesture (fader->parameter->convertFrom0to1 (position));
}

void MixerPanel::endGesture()
{
    if (pressedFader != nullptr)
    {
        pressedFader->attachment->endGesture();
        pressedFader = nullptr;
    }
}

//==============================================================================
void MixerPanel::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int hm = headerHeight (getHeight());

    // The outline is stroked inside the panel, so none of it is cut off at the edge.
    drawing::fillFramed (g, getLocalBounds().toFloat().reduced (0.5f), 6.0f, brand::panelDark, brand::separator, 1.0f);
    drawing::text (g, "MIXER", Rect (10, 0, w - 10, hm), brand::accentGold, brand::font (10.0f, true),
                   juce::Justification::centredLeft);
    if (w > 112)
        drawing::text (g, "SOURCES", Rect (10, 0, w - 18, hm), brand::textGreyDim, brand::font (7.5f, true),
                       juce::Justification::centredRight);

    for (const auto& fader : faders)
        paintFader (g, fader);
}

void MixerPanel::paintFader (juce::Graphics& g, const Fader& fader) const
{
    const auto column = fader.bounds;
    if (column.isEmpty())
        return;

    const auto x = (float) column.getX(), y = (float) column.getY();
    const auto cw = (float) column.getWidth();
    const int strip = std::min (column.getHeight(), labelStrip);

    const float tw = cw < 15.0f ? 9.0f : std::min (cw, 22.0f) - 6.0f;
    const float cx = x + 0.5f * cw;
    const auto travel = (float) std::max (0, trackTravel (column.getHeight()));
    const float trackTop = y + (float) trackInset, trackBottom = trackTop + travel;
    const juce::Rectangle<float> track (cx - 0.5f * tw, trackTop, tw, travel);

    drawing::fillFramed (g, track, 2.5f, juce::Colour (0xFF0C0C0C), brand::separator, 1.0f);

    const float v = juce::jlimit (0.0f, 1.0f, fader.value);
    const float ly = trackBottom - v * travel;
    if (v > 0.001f)
    {
        g.setColour (brand::accentGold);
        g.fillRoundedRectangle (track.withTop (ly), 2.5f);
    }

    g.setColour (brand::accentGoldBright);
    g.fillRoundedRectangle ({ cx - 0.5f * tw - 4.0f, ly - 3.0f, tw + 8.0f, 6.0f }, 2.0f);

    g.setColour (brand::textWhite);
    g.setFont (brand::font (9.0f, true));
    g.drawFittedText (fader.label, Rect (column.getX() + 1, column.getBottom() - strip, column.getWidth() - 2, strip),
                      juce::Justification::centred, 1, 0.1f);
}

} // namespace halvo
