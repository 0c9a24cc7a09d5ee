#pragma once

#include "ui/panels/EditorPanel.h"
#include "ui/widgets/HalvoKnob.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace halvo
{

/** The FX tab: the seven modules of the effects rack as cards in the order the audio runs
    them, read left to right and top to bottom with the last module across the full width.
    Each card has its ON switch, its knobs, the distortion its mode, and two arrows that move
    the module one place earlier or later in the chain.

    The order belongs to the processor: an arrow asks moveSlot to change it and the panel then
    lays itself out again from currentOrder, so the cards always show the order that is heard.
    Every knob is offered to the modulation registry: each is a destination that acts on the
    whole sound, which only the LFOs and macros can move. */
class FxRackPanel final : public EditorPanel
{
public:
    static constexpr int numModules = 7;
    using Order = std::array<int, numModules>;

    /** moveSlot (from, to) moves the module at position from to position to; currentOrder
        returns the module at each position. Either may be empty (the identity order then). */
    FxRackPanel (juce::AudioProcessorValueTreeState& parameters,
                 std::function<void (int from, int to)> moveSlot,
                 std::function<Order()> currentOrder,
                 ModulationTargetRegistry modulationTargets = {});
    ~FxRackPanel() override;

    /** One module's card. */
    struct Row
    {
        juce::String title;
        int moduleIndex = 0;
        /** The card's place in the chain, 0 to 6, set by each layout. */
        int position = 0;
        juce::Rectangle<int> bounds;
        std::unique_ptr<juce::TextButton> onButton;
        std::unique_ptr<juce::ButtonParameterAttachment> onAttachment;
        /** The distortion's only. */
        std::unique_ptr<juce::ComboBox> modeBox;
        std::unique_ptr<juce::ComboBoxParameterAttachment> modeAttachment;
        std::unique_ptr<juce::TextButton> upButton, downButton;
        std::vector<std::unique_ptr<HalvoKnob>> knobs;
    };

    /** Indexed by module: 0 EQ, 1 COMP, 2 DISTORT, 3 SATURATE, 4 CHORUS, 5 DELAY, 6 REVERB. */
    const Row& getRow (int module) const noexcept { return rows[(size_t) juce::jlimit (0, numModules - 1, module)]; }

    /** The text a card's title shows: its place in the chain counted from 1, then its name. */
    static juce::String cardTitle (const Row&);

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Changes made elsewhere (a restored state) show at the next tick. */
    void refresh() override;

private:
    void buildRows();
    std::unique_ptr<juce::TextButton> makeArrow (const juce::String& text, int module, int delta);
    void layoutRow (Row& row, juce::Rectangle<int> area);
    Order readOrder() const;
    int headerHeight() const noexcept;

    juce::AudioProcessorValueTreeState& apvts;
    std::function<void (int, int)> moveSlot;
    std::function<Order()> currentOrder;
    std::array<Row, numModules> rows;
    Order shownOrder {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxRackPanel)
};

} // namespace halvo
