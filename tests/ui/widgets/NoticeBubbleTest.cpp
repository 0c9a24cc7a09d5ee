#include "support/EditorTestSupport.h"
#include "ui/widgets/NoticeBubble.h"

#include <gtest/gtest.h>

namespace halvo
{
namespace
{
    /** A window-sized parent with a control near its top and one at its foot. */
    struct Window final : public juce::Component
    {
        Window()
        {
            setSize (600, 400);
            setVisible (true);
            addChildComponent (bubble);
            for (auto* control : { &high, &low })
                addAndMakeVisible (*control);
            high.setBounds (20, 40, 60, 60);
            low.setBounds (500, 340, 60, 60);
        }

        NoticeBubble bubble;
        juce::Component high, low;
    };

    const juce::String shortText { "Refused." };
    const juce::String longText { "ENV 2 plays per note: it cannot move Reverb Mix, which acts on the whole sound." };
} // namespace

TEST (NoticeBubble, ShowsUnderTheControlOrOverItWhenThereIsNoRoomAndStaysInside)
{
    Window window;
    EXPECT_FALSE (window.bubble.isVisible());

    window.bubble.show (shortText, window.high);
    EXPECT_TRUE (window.bubble.isVisible());
    EXPECT_EQ (window.bubble.getText(), shortText);
    EXPECT_GT (window.bubble.getY(), window.high.getBottom()) << "under the control";
    EXPECT_LT (window.bubble.getY(), window.high.getBottom() + 10);
    EXPECT_NEAR (window.bubble.getBounds().getCentreX(), window.high.getBounds().getCentreX(), 1) << "centred on it";
    EXPECT_FALSE (window.bubble.getBounds().intersects (window.high.getBounds()));

    window.bubble.show (longText, window.high);
    EXPECT_EQ (window.bubble.getX(), 0) << "but never past the window's edge";

    // A new message replaces the old, over the low control, whose foot is the window's.
    window.bubble.show (longText, window.low);
    EXPECT_EQ (window.bubble.getText(), longText);
    EXPECT_LT (window.bubble.getBottom(), window.low.getY()) << "over the control";
    EXPECT_TRUE (window.getLocalBounds().contains (window.bubble.getBounds()));
    EXPECT_FALSE (window.bubble.getBounds().intersects (window.low.getBounds()));
    EXPECT_EQ (window.bubble.getWidth(), NoticeBubble::widest) << "a long message takes two lines";
    EXPECT_GT (window.bubble.getHeight(), NoticeBubble::sizeFor (shortText).getHeight());

    // Given the window itself, it shows in the middle; it never takes a click.
    window.bubble.show (shortText, window);
    EXPECT_EQ (window.bubble.getBounds().getCentre(), window.getLocalBounds().getCentre());
    bool self = true, children = true;
    window.bubble.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_EQ (window.getComponentAt (window.bubble.getBounds().getCentre()), &window);
}

TEST (NoticeBubble, EveryLineOfTheMessageIsDrawnAndItGoesAwayByItself)
{
    Window window;
    window.bubble.show (longText, window.high);

    // Both lines carry text: light pixels in the upper and the lower half.
    const auto image = test::renderComponent (window.bubble);
    const auto lightPixels = [&image] (int top, int bottom)
    {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.7f)
                    ++count;
        return count;
    };
    EXPECT_GT (lightPixels (0, image.getHeight() / 2), 40);
    EXPECT_GT (lightPixels (image.getHeight() / 2, image.getHeight()), 40);

    // Long enough to be read, then gone.
    test::runMessageLoop (500);
    EXPECT_TRUE (window.bubble.isVisible());
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return ! window.bubble.isVisible(); }, NoticeBubble::shownMilliseconds));
}

} // namespace halvo
