#include "support/EditorTestSupport.h"
#include "support/PixelChecks.h"
#include "ui/style/Brand.h"
#include "ui/widgets/ModSourceChip.h"

#include <gtest/gtest.h>

namespace halvo
{
namespace
{
    /** A window that lets drags happen inside it, with one chip and one place to drop. */
    struct DragWindow final : public juce::Component,
                              public juce::DragAndDropContainer
    {
        struct Target final : public juce::Component,
                              public juce::DragAndDropTarget
        {
            bool isInterestedInDragSource (const SourceDetails&) override { return true; }
            void itemDropped (const SourceDetails& details) override { dropped.add (details.description.toString()); }
            juce::StringArray dropped;
        };

        DragWindow()
        {
            addAndMakeVisible (chip);
            addAndMakeVisible (target);
            setSize (300, 100);
            chip.setBounds (10, 40, 50, 16);
            target.setBounds (200, 20, 80, 60);
        }

        void dragOperationStarted (const juce::DragAndDropTarget::SourceDetails& details) override
        {
            started.add (details.description.toString());
        }

        ModSourceChip chip { modsource::lfo (1) };
        Target target;
        juce::StringArray started;
    };

    /** Pixels where gold shows through: red clearly above blue (the chip itself is grey). */
    int goldPixels (const juce::Image& image, juce::Rectangle<int> area)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (const auto pixel = image.getPixelAt (x, y); pixel.getRed() > pixel.getBlue() + 30)
                    ++count;
        return count;
    }
} // namespace

TEST (ModSourceChip, SaysWhatItIsForAndLooksGrabbable)
{
    ModSourceChip chip (modsource::macro (3));
    EXPECT_EQ (chip.getSourceKey(), "MAC3");
    EXPECT_EQ (chip.getCaption(), "MACRO 3");
    EXPECT_EQ (chip.getTooltip(), "Drag onto any knob to modulate it (or right-click a knob to assign).");
    EXPECT_EQ (chip.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::DraggingHandCursor));

    chip.setSource (modsource::lfo (7));
    EXPECT_EQ (chip.getSourceKey(), "LFO7");
    EXPECT_EQ (chip.getCaption(), "LFO 7");
}

TEST (ModSourceChip, EverySourceIsNamedByTheModelAndFitsItsCaption)
{
    for (const auto& source : modSourceTable())
    {
        const ModSourceChip chip (ModulationSourceId (source.id));
        EXPECT_EQ (chip.getSourceKey(), source.key);
        EXPECT_EQ (chip.getCaption(), source.label);

        // The width a panel gives it holds the grip and the caption whole, at both heights.
        for (const int height : { 12, 16 })
        {
            const auto captionWidth = ModSourceChip::captionFont (height).getStringWidthFloat (source.label);
            EXPECT_GE ((float) chip.getWidthToFit (height), captionWidth + (float) ModSourceChip::gripWidth) << source.key;
            EXPECT_LE ((float) chip.getWidthToFit (height), captionWidth + (float) ModSourceChip::gripWidth + 8.0f) << source.key;
        }
    }
}

TEST (ModSourceChip, HoverBrightensItAndWideChipsShowAGrip)
{
    ModSourceChip chip (modsource::lfo (1));
    chip.setSize (chip.getWidthToFit (16), 16);

    const auto idle = test::renderComponent (chip);
    EXPECT_LE (test::colourDistance (idle.getPixelAt (25, 2), brand::panelRaised), 3);

    chip.mouseEnter (test::mouseEventAt (chip, { 25.0f, 8.0f }));
    EXPECT_TRUE (chip.isHovered());
    const auto hovered = test::renderComponent (chip);
    EXPECT_LE (test::colourDistance (hovered.getPixelAt (25, 2), brand::accentGoldDim), 3);

    chip.mouseExit (test::mouseEventAt (chip, { 80.0f, 8.0f }));
    EXPECT_FALSE (chip.isHovered());

    // The grip's dots sit in the chip's first eleven pixels; a chip too narrow for its caption
    // beside them gives them up, and centres its caption instead.
    const juce::Rectangle<int> grip (2, 3, 6, 10);
    EXPECT_GE (goldPixels (idle, grip), 4);

    chip.setSize (chip.getWidthToFit (16) - 1, 16);
    const auto narrow = test::renderComponent (chip);
    EXPECT_LT (goldPixels (narrow, grip), goldPixels (idle, grip));
    EXPECT_LE (goldPixels (narrow, { 2, 3, 2, 10 }), 1) << "no dots in the grip's first column";
}

TEST (ModSourceChip, DraggingItCarriesTheSourceKeyToTheDrop)
{
    DragWindow window;
    const test::ShownOnDesktop shown (window);
    test::DesktopMouse mouse (window);

    mouse.drag (window.chip, { 25, 8 }, window.target, { 40, 30 });
    EXPECT_EQ (window.started, juce::StringArray ("MODSRC:LFO1"));
    EXPECT_EQ (window.target.dropped, juce::StringArray ("MODSRC:LFO1"));

    // While that drag's image is still on its way out, a new drag does not start.
    mouse.drag (window.chip, { 25, 8 }, window.target, { 40, 30 });
    EXPECT_EQ (window.started.size(), 1);

    // Once it is gone, the chip can be dragged again.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return ! window.isDragAndDropActive(); }));
    window.chip.setSource (modsource::macro (2));
    mouse.drag (window.chip, { 25, 8 }, window.target, { 40, 30 });
    EXPECT_EQ (window.target.dropped, juce::StringArray ({ "MODSRC:LFO1", "MODSRC:MAC2" }));
}

} // namespace halvo
