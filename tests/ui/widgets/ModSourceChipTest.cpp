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

        ModSourceChip chip { "LFO1", "LFO 1" };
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
    ModSourceChip chip ("MAC3", "MAC 3");
    EXPECT_EQ (chip.getSourceKey(), "MAC3");
    EXPECT_EQ (chip.getCaption(), "MAC 3");
    EXPECT_EQ (chip.getTooltip(), "Drag onto any knob to modulate it (or right-click a knob to assign).");
    EXPECT_EQ (chip.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::DraggingHandCursor));

    chip.setSource ("LFO7", "LFO 7");
    EXPECT_EQ (chip.getSourceKey(), "LFO7");
    EXPECT_EQ (chip.getCaption(), "LFO 7");
}

TEST (ModSourceChip, HoverBrightensItAndWideChipsShowAGrip)
{
    ModSourceChip chip ("LFO1", "LFO 1");
    chip.setSize (50, 16);

    const auto idle = test::renderComponent (chip);
    EXPECT_LE (test::colourDistance (idle.getPixelAt (25, 2), brand::panelRaised), 3);

    chip.mouseEnter (test::mouseEventAt (chip, { 25.0f, 8.0f }));
    EXPECT_TRUE (chip.isHovered());
    const auto hovered = test::renderComponent (chip);
    EXPECT_LE (test::colourDistance (hovered.getPixelAt (25, 2), brand::accentGoldDim), 3);

    chip.mouseExit (test::mouseEventAt (chip, { 60.0f, 8.0f }));
    EXPECT_FALSE (chip.isHovered());

    // The grip's dots sit in the chip's first eleven pixels; a narrow chip has none there.
    const juce::Rectangle<int> grip (2, 3, 6, 10);
    EXPECT_GE (goldPixels (idle, grip), 4);

    chip.setSize (30, 16);
    chip.setSource ("NOTE", "");
    EXPECT_EQ (goldPixels (test::renderComponent (chip), grip), 0);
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
    window.chip.setSource ("MAC2", "MAC 2");
    mouse.drag (window.chip, { 25, 8 }, window.target, { 40, 30 });
    EXPECT_EQ (window.target.dropped, juce::StringArray ({ "MODSRC:LFO1", "MODSRC:MAC2" }));
}

} // namespace halvo
