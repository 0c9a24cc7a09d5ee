#pragma once

#include "modulation/LfoCustomShapes.h"
#include "parameters/ParameterIds.h"
#include "ui/panels/EditorPanel.h"
#include "ui/style/LineGlow.h"
#include "ui/widgets/HalvoKnob.h"
#include "ui/widgets/ModSourceChip.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace halvo
{

/** The ten LFOs, one at a time: a row of tabs picks the LFO, a display draws its shape with a
    red dot where it is in its cycle, the shape and sync boxes, RESET and the rate and phase
    knobs sit below, and a chip beside the shape box starts routes from the LFO.

    A click on the display draws a shape of one's own: the first one samples the built-in shape
    into nine nodes (so nothing jumps) and adds a node where it landed; nodes are dragged (they
    stop at the display's edges) and removed by a right, Ctrl or double click. A drawing holds at
    most maxLfoPoints nodes: a click that would add one more adds nothing, and the hint says
    so. Without nodes, or after RESET, the LFO plays its built-in shape again.

    The nodes belong to the processor; the panel reaches them only through the callbacks below,
    sends every change at once, and reloads them when another LFO is selected or the whole
    sound was replaced. Callbacks take the LFO number 1 to 10.

    The rate and phase knobs are made once and bound to the selected LFO's parameters; each
    rebinding is offered to the modulation registry again, so their rings and drops follow the
    LFO shown. */
class LfoPanel final : public EditorPanel
{
public:
    static constexpr int numTabs = numLfos;
    /** A press this close to a drawn node (in pixels) takes that node. */
    static constexpr float nodeHitRadius = 11.0f;

    explicit LfoPanel (juce::AudioProcessorValueTreeState& parameters, ModulationTargetRegistry modulationTargets = {});
    ~LfoPanel() override;
    /** The LFO's phase in its cycle, 0 to 1, as the audio last played it. Without it the
        playhead runs at the rate parameter's speed. */
    std::function<float (int)> getPhase;
    std::function<std::vector<LfoPoint> (int)> getPoints;
    std::function<bool (int)> isCustomActive;
    /** Stores the nodes; the LFO plays them from its next block. */
    std::function<void (int, const std::vector<LfoPoint>&)> setPoints;
    std::function<void (int, bool)> setCustomActive;
    /** Runs once when a press that changed the drawn shape ends (the drag is over), so that the
        host can be told the sound changed. */
    std::function<void()> onShapeEditFinished;

    //==============================================================================
    /** Selects LFO index 0..9 (clamped): its tab and chip, the boxes and knobs bound to it, and
        its nodes. */
    void selectLfo (int index);
    int getSelected() const noexcept                     { return selected; }
    int getLfoNumber() const noexcept                    { return selected + 1; }

    const char* rateId() const noexcept                  { return ids::lfo[(size_t) selected].rate; }
    const char* shapeId() const noexcept                 { return ids::lfo[(size_t) selected].shape; }
    const char* phaseId() const noexcept                 { return ids::lfo[(size_t) selected].phase; }
    const char* syncId() const noexcept                  { return ids::lfo[(size_t) selected].sync; }

    const std::vector<LfoPoint>& getNodes() const noexcept { return points; }
    bool isCustomShape() const noexcept                  { return isCustom; }
    /** The line at the foot of the display: how to draw, or that the drawing is full. */
    juce::String getHintText() const;
    int getDragIndex() const noexcept                    { return dragIndex; }
    int getHoverIndex() const noexcept                   { return hoverIndex; }
    float getDisplayPhase() const noexcept               { return displayPhase; }
    float getLivePhase() const noexcept                  { return livePhase; }

    juce::Rectangle<int> getDisplayArea() const noexcept { return displayArea; }
    /** Where a node (x 0..1, y -1..1) is drawn, in the panel's coordinates. */
    juce::Point<float> nodePosition (LfoPoint node) const noexcept;
    /** The node a point in the display lies within reach of, or -1. */
    int nodeAt (juce::Point<float> position) const;
    /** The value the display draws at a cycle position: the drawn shape in custom mode, else
        the built-in shape moved by the phase parameter. */
    float curveValueAt (float phase) const;

    juce::TextButton& getTab (int index) noexcept        { return lfoTabs[(size_t) index]; }
    juce::ComboBox& getShapeBox() noexcept               { return shapeBox; }
    juce::ComboBox& getSyncBox() noexcept                { return syncBox; }
    juce::TextButton& getResetButton() noexcept          { return resetButton; }
    HalvoKnob* getRateKnob() const noexcept              { return rateKnob.get(); }
    HalvoKnob* getPhaseKnob() const noexcept             { return phaseKnob.get(); }
    ModSourceChip& getSourceChip() noexcept              { return sourceChip; }
    const LineGlow& getCurveGlow() const noexcept        { return curveGlow; }

    /** Moves the playhead on by a tick of the given length: reads the LFO's phase (or runs at
        its rate) and eases the drawn phase towards it the shorter way round the cycle. */
    void advancePlayhead (float seconds);

    /** Back to the built-in shape: the nodes are dropped and the custom shape switched off. */
    void resetToPresetShape();

    //==============================================================================
    void refresh() override;
    void soundWasReplaced() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    struct Plot
    {
        float x0, y0, w, h;
    };

    Plot plot() const noexcept;
    void bindToSelected();
    void rebindChoiceBox (juce::ComboBox&, std::unique_ptr<juce::ComboBoxParameterAttachment>&, const char* id);
    void makeKnob (std::unique_ptr<HalvoKnob>& slot, const char* id, const juce::String& label, const juce::String& suffix);
    void rebindKnob (HalvoKnob*, const char* id);
    void reloadNodes();
    void seedFromPresetShape();
    /** Adds a node and takes it for dragging; false, adding nothing, when the drawing is full. */
    bool addPointAt (juce::Point<float> position);
    LfoPoint nodeFromPosition (juce::Point<float> position) const noexcept;
    void removeNode (int index);
    void sendNodes();
    int shapeIndex() const;
    float phaseOffset() const;

    void paintGrid (juce::Graphics&, const Plot&) const;
    void paintCurve (juce::Graphics&, const Plot&);
    void paintNodes (juce::Graphics&) const;
    void paintPlayhead (juce::Graphics&, const Plot&) const;
    void paintTexts (juce::Graphics&) const;

    juce::AudioProcessorValueTreeState& apvts;
    int selected = 0;
    float displayPhase = 0.0f;
    float livePhase = 0.0f;
    std::vector<LfoPoint> points;
    bool isCustom = false;
    int dragIndex = -1;
    int hoverIndex = -1;
    bool shapeEditedInThisPress = false;

    std::array<juce::TextButton, numTabs> lfoTabs;
    juce::ComboBox shapeBox;
    juce::TextButton resetButton { "RESET" };
    std::unique_ptr<juce::ComboBoxParameterAttachment> shapeAttachment;
    juce::ComboBox syncBox;
    std::unique_ptr<juce::ComboBoxParameterAttachment> syncAttachment;
    std::unique_ptr<HalvoKnob> rateKnob, phaseKnob;
    ModSourceChip sourceChip { modsource::lfo (1) };
    juce::Rectangle<int> displayArea;

    juce::Path curvePath;   // rebuilt on every paint, keeping its storage
    LineGlow curveGlow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoPanel)
};

} // namespace halvo
