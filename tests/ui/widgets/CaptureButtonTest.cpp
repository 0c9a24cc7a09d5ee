/*
 * Tests a capture button's presses, hover, animation and drawing. It drives the button with
 * synthetic mouse events, real desktop mouse moves and timed animation steps, then checks click
 * counts, repaint counts and pixels of rendered images. A Picture renders a fresh button in one
 * state, hover and size, and keeps the centre and disc diameter that every pixel probe is measured
 * from. Channel-threshold predicates classify sampled colours, so antialiasing and gradients still
 * pass. The drawing tests run over three sizes, one of them not square, so the disc is checked
 * where either side limits it.
 */
#include "support/EditorTestSupport.h"
#include "support/PixelChecks.h"
#include "support/RepaintCounter.h"
#include "ui/widgets/CaptureButton.h"

#include <gtest/gtest.h>

#include <vector>

namespace halvo
{
namespace
{
    using State = CaptureButton::State;

    using test::countRepaints;

    struct Sample
    {
        juce::Colour colour;
        int alpha;
    };

    /** The button drawn at a size, with the geometry every disc is drawn from. */
    struct Picture
    {
        // The button lives only inside the constructor and only its image is kept. Hover is
        // applied with a mouseEnter at (1, 1) before rendering, so the hovered look is what gets
        // drawn.
        Picture (State state, bool hovered, int width, int height)
        {
            CaptureButton button;
            button.setSize (width, height);
            button.setState (state);
            if (hovered)
                button.mouseEnter (test::mouseEventAt (button, { 1.0f, 1.0f }));
            image = test::renderComponent (button);
            centre = { width / 2, height / 2 };
            // The disc is sized by the smaller side less 8. For 80 x 48 that gives a diameter of
            // 40 and a centre of (40, 24), so atBody (0, -0.3) reads pixel (40, 12).
            diameter = std::min (width, height) - 8;
        }

        juce::Colour at (int dx, int dy) const { return image.getPixelAt (centre.x + dx, centre.y + dy); }
        /** Fractions of the body's diameter from the centre. */
        juce::Colour atBody (float fx, float fy) const
        {
            // Offsets are rounded to whole pixels. For 28 x 28 the diameter is 20, so a fraction
            // of 0.3 becomes 6 pixels.
            return at (juce::roundToInt (fx * (float) diameter), juce::roundToInt (fy * (float) diameter));
        }

        juce::Image image;
        juce::Point<int> centre;
        int diameter = 0;
    };

    const juce::Point<int> sizes[] = { { 28, 28 }, { 64, 64 }, { 80, 48 } };

    // isRed needs red to beat both green and blue by 80. isGold lets green stay high but still
    // needs red to beat blue by 70, which is what keeps gold apart from white.
    bool isRed (juce::Colour c)   { return c.getRed() > 150 && c.getRed() > c.getGreen() + 80 && c.getRed() > c.getBlue() + 80; }
    bool isGold (juce::Colour c)  { return c.getRed() > 150 && c.getGreen() > 120 && c.getRed() > c.getBlue() + 70; }
    bool isWhite (juce::Colour c) { return c.getRed() > 240 && c.getGreen() > 240 && c.getBlue() > 240; }
    bool isDark (juce::Colour c)  { return c.getRed() < 60 && c.getGreen() < 60 && c.getBlue() < 60; }
    int brightness (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); }

    /** Dark pixels in the body's upper right quarter, between 0.17 and 0.35 of the diameter
        from the centre: clear of the idle dot and the recording square. */
    int darkPixelsUpperRight (const Picture& p)
    {
        int count = 0;
        const auto d = (float) p.diameter;
        // Only pixels above the centre (negative dy) and to its right (non-negative dx) are
        // scanned. Distance is taken to each pixel's middle, hence the 0.5 offsets. At 64 x 64 the
        // diameter is 56, so the band runs from about 9.5 to 19.6 pixels out.
        for (int dy = -p.diameter / 2; dy < 0; ++dy)
        {
            for (int dx = 0; dx < p.diameter / 2; ++dx)
            {
                const auto distance = juce::Point<float> ((float) dx + 0.5f, (float) dy + 0.5f).getDistanceFromOrigin();
                if (distance >= 0.17f * d && distance <= 0.35f * d && isDark (p.at (dx, dy)))
                    ++count;
            }
        }
        return count;
    }
} // namespace

//==============================================================================
TEST (CaptureButton, APressRunsOnClickUnlessUnavailable)
{
    struct Case { State state; int clicks; };
    const Case cases[] = {
        { CaptureButton::idle, 1 },
        { CaptureButton::recording, 1 },
        { CaptureButton::captured, 1 },
        { CaptureButton::unavailable, 0 },
    };

    for (const auto& c : cases)
    {
        CaptureButton button;
        button.setSize (64, 64);
        button.setState (c.state);
        int clicks = 0;
        button.onClick = [&] { ++clicks; };

        // The click fires on the press itself, with no release sent, and an unavailable button
        // must not fire it at all.
        button.mouseDown (test::mouseEventAt (button, { 32.0f, 32.0f }));
        EXPECT_EQ (clicks, c.clicks) << "state " << (int) c.state;
    }

    // Without a callback a press does nothing.
    CaptureButton button;
    // The test passes as long as this press, with onClick unset, simply returns.
    button.mouseDown (test::mouseEventAt (button, { 32.0f, 32.0f }));
}

TEST (CaptureButton, TheDesktopMouseHoversAndPressesIt)
{
    CaptureButton button;
    button.setSize (64, 64);
    // The pointing-hand cursor is set before the button is ever shown.
    EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    const test::ShownOnDesktop shown (button);
    test::DesktopMouse mouse (button);

    mouse.moveTo (button, { 32, 32 });
    EXPECT_TRUE (button.isHovered());

    mouse.press (button, { 32, 32 });
    mouse.release (button, { 32, 32 });
    EXPECT_EQ (clicks, 1);

    // Once unavailable, a full press and release leaves the count at 1.
    button.setState (CaptureButton::unavailable);
    mouse.press (button, { 32, 32 });
    mouse.release (button, { 32, 32 });
    EXPECT_EQ (clicks, 1);

    // (200, 200) lies outside the 64 x 64 bounds, so moving there ends the hover.
    mouse.moveTo (button, { 200, 200 });
    EXPECT_FALSE (button.isHovered());
}

TEST (CaptureButton, HoverIsShownAtOnce)
{
    CaptureButton button;
    button.setSize (64, 64);
    // Counting starts after setSize. Only the hover changes are counted: one repaint on entering
    // and one on leaving.
    auto& repaints = countRepaints (button);

    button.mouseEnter (test::mouseEventAt (button, { 32.0f, 32.0f }));
    EXPECT_TRUE (button.isHovered());
    EXPECT_EQ (repaints.count, 1);

    button.mouseExit (test::mouseEventAt (button, { 90.0f, 32.0f }));
    EXPECT_FALSE (button.isHovered());
    EXPECT_EQ (repaints.count, 2);
}

//==============================================================================
TEST (CaptureButton, TheAnimationAdvancesByStateAndWraps)
{
    // Each step adds dt times the state's rate and wraps the sum into [0, 1). For example, 10 x
    // 0.033 x 0.4 = 0.132, and 4 x 0.25 x 1 = 1.0 wraps to 0. Idle's 3 steps drawing once, and 10
    // steps drawing 5 times, mean the first idle step is not drawn and the second is.
    struct Case { State state; float dt; int steps; float phase; int repaints; };
    const Case cases[] = {
        { CaptureButton::idle, 0.033f, 10, 0.132f, 5 },       // 0.4 cycles a second, every other step drawn
        { CaptureButton::idle, 1.0f, 3, 0.2f, 1 },            // 1.2 cycles wrap to 0.2
        { CaptureButton::recording, 0.033f, 10, 0.33f, 10 },  // one cycle a second, every step drawn
        { CaptureButton::recording, 0.4f, 3, 0.2f, 3 },
        { CaptureButton::recording, 0.25f, 4, 0.0f, 4 },      // exactly one cycle
        { CaptureButton::captured, 0.033f, 10, 0.0f, 0 },
        { CaptureButton::unavailable, 0.033f, 10, 0.0f, 0 },
    };

    for (const auto& c : cases)
    {
        CaptureButton button;
        button.setSize (64, 64);
        button.setState (c.state);
        auto& repaints = countRepaints (button);

        for (int i = 0; i < c.steps; ++i)
        {
            button.advanceAnimation (c.dt);
            // The range is checked after every step, not only at the end, so a wrap must never
            // leave the phase at 1 or below 0.
            EXPECT_GE (button.getPhase(), 0.0f);
            EXPECT_LT (button.getPhase(), 1.0f);
        }

        EXPECT_NEAR (button.getPhase(), c.phase, 1.0e-5f) << "state " << (int) c.state << ", " << c.steps << " x " << c.dt;
        EXPECT_EQ (repaints.count, c.repaints) << "state " << (int) c.state << ", " << c.steps << " x " << c.dt;
    }
}

TEST (CaptureButton, IdleStepsBlinkAndRepaintOnAlternateSteps)
{
    CaptureButton button;
    button.setSize (64, 64);
    auto& repaints = countRepaints (button);

    std::vector<int> drawn;
    std::vector<bool> blinks;
    for (int i = 0; i < 8; ++i)
    {
        const auto before = repaints.count;
        button.advanceAnimation (0.033f);
        drawn.push_back (repaints.count - before);
        blinks.push_back (button.getBlink());
    }

    // Each step is compared with the one before it. With every count at most 1 and each adjacent
    // pair summing to 1, drawing strictly alternates while the blink flips on every step.
    for (size_t i = 1; i < drawn.size(); ++i)
    {
        EXPECT_NE (blinks[i], blinks[i - 1]) << "step " << i;
        EXPECT_LE (drawn[i], 1) << "step " << i;
        EXPECT_EQ (drawn[i] + drawn[i - 1], 1) << "step " << i;
    }
}

TEST (CaptureButton, OnlyANewStateRestartsTheAnimation)
{
    CaptureButton button;
    button.setSize (64, 64);
    button.setState (CaptureButton::recording);
    // At one cycle a second, 0.3 s puts the phase at 0.3. Counting starts only after this advance.
    button.advanceAnimation (0.3f);
    auto& repaints = countRepaints (button);

    // Setting the state it already has keeps the phase and repaints nothing. A different state
    // resets the phase to 0 and repaints once.
    button.setState (CaptureButton::recording);
    EXPECT_FLOAT_EQ (button.getPhase(), 0.3f);
    EXPECT_EQ (repaints.count, 0);

    button.setState (CaptureButton::idle);
    EXPECT_EQ (button.getState(), CaptureButton::idle);
    EXPECT_FLOAT_EQ (button.getPhase(), 0.0f);
    EXPECT_EQ (repaints.count, 1);
}

//==============================================================================
TEST (CaptureButton, EachStateIsToldApartBySymbolAndBodyAtEverySize)
{
    for (const auto size : sizes)
    {
        const auto what = juce::String (size.x) + " x " + juce::String (size.y);

        const Picture idle (CaptureButton::idle, false, size.x, size.y);
        const Picture recording (CaptureButton::recording, false, size.x, size.y);
        const Picture captured (CaptureButton::captured, false, size.x, size.y);
        const Picture unavailable (CaptureButton::unavailable, false, size.x, size.y);

        // The body above the symbol: gold, red, gold, and a dim gold on the black rim.
        const auto idleBody = idle.atBody (0.0f, -0.3f);
        EXPECT_TRUE (isGold (idleBody)) << what;
        EXPECT_TRUE (isRed (recording.atBody (0.0f, -0.3f))) << what;
        EXPECT_TRUE (isGold (captured.atBody (0.0f, -0.3f))) << what;

        // The unavailable body stays opaque. It must be under half as bright as the idle body and
        // still have red above blue by more than 10.
        const auto dim = unavailable.atBody (0.0f, -0.3f);
        EXPECT_EQ (dim.getAlpha(), 255) << what;
        EXPECT_LT (brightness (dim), brightness (idleBody) / 2) << what;
        EXPECT_GT (dim.getRed(), dim.getBlue() + 10) << what << ": still gold, only dimmed";

        // The symbol at the centre: a dark dot, a white square.
        EXPECT_TRUE (isDark (idle.at (0, 0))) << what;
        EXPECT_TRUE (isWhite (recording.at (0, 0))) << what;

        // The unavailable dot only shades the body. It is compared with a spot outside it that
        // lies as far from the body's highlight, so the gradient is the same at both.
        const auto shading = [] (const Picture& p)
        {
            return (float) brightness (p.at (0, 0)) / (float) brightness (p.atBody (0.104f, -0.25f));
        };
        // A dark idle dot gives a ratio under 0.3. The unavailable dot must be lighter than that
        // but still darker than its surroundings, between 0.45 and 0.85.
        EXPECT_LT (shading (idle), 0.3f) << what;
        EXPECT_GT (shading (unavailable), 0.45f) << what;
        EXPECT_LT (shading (unavailable), 0.85f) << what;

        // The check mark's right arm runs up through the upper right of the body, outside the
        // dot and the square.
        EXPECT_GE (darkPixelsUpperRight (captured), 3) << what;
        // Zero here means the idle dot and the recording square both stay within 0.17 of the
        // diameter from the centre.
        EXPECT_EQ (darkPixelsUpperRight (idle), 0) << what;
        EXPECT_EQ (darkPixelsUpperRight (recording), 0) << what;

        // Nothing is drawn in the corners.
        EXPECT_EQ (idle.image.getPixelAt (0, 0).getAlpha(), 0) << what;
        // Opposite corners are probed in two different states.
        EXPECT_EQ (recording.image.getPixelAt (size.x - 1, size.y - 1).getAlpha(), 0) << what;
    }
}

TEST (CaptureButton, TheBodyIsLitFromTheUpperLeftAndBrightensUnderTheMouse)
{
    for (const auto size : sizes)
    {
        const auto what = juce::String (size.x) + " x " + juce::String (size.y);
        const Picture plain (CaptureButton::idle, false, size.x, size.y);
        const Picture hovered (CaptureButton::idle, true, size.x, size.y);

        // The upper-left body must outshine the lower-right by more than 60 in summed channels.
        EXPECT_GT (brightness (plain.atBody (-0.22f, -0.22f)), brightness (plain.atBody (0.3f, 0.3f)) + 60) << what;
        // Hover lifts the top of the body by more than 20, and the lower right by any amount.
        EXPECT_GT (brightness (hovered.atBody (0.0f, -0.3f)), brightness (plain.atBody (0.0f, -0.3f)) + 20) << what;
        EXPECT_GT (brightness (hovered.atBody (0.3f, 0.3f)), brightness (plain.atBody (0.3f, 0.3f))) << what;
    }
}

TEST (CaptureButton, TheGlowAroundTheRimDependsOnStateAndHover)
{
    // Expected alphas bracket the fractions in the case comments: 0.24 x 255 ≈ 61, 0.4 x 255 =
    // 102, 0.27 x 255 ≈ 69, and 0x4C = 76.
    struct Case { State state; bool hovered; int minAlpha, maxAlpha; bool red; };
    const Case cases[] = {
        { CaptureButton::idle, false, 45, 80, false },       // 0.24 halfway through the breath
        { CaptureButton::idle, true, 90, 115, false },       // 0.4
        { CaptureButton::recording, false, 55, 85, true },   // 0.27
        { CaptureButton::captured, false, 0, 0, false },
        { CaptureButton::captured, true, 65, 90, false },    // 0x4C
        { CaptureButton::unavailable, true, 0, 0, false },
    };

    for (const auto size : sizes)
    {
        for (const auto& c : cases)
        {
            const Picture picture (c.state, c.hovered, size.x, size.y);
            // Just outside the black rim, to the right of the centre.
            const auto glow = picture.at (picture.diameter / 2 + 2, 0);
            const auto what = juce::String (size.x) + " x " + juce::String (size.y) + ", state "
                              + juce::String ((int) c.state) + (c.hovered ? ", hovered" : "");

            EXPECT_GE (glow.getAlpha(), c.minAlpha) << what;
            EXPECT_LE (glow.getAlpha(), c.maxAlpha) << what;
            // Hue is checked only in cases that expect a glow, since an empty pixel carries no
            // colour to judge.
            if (c.maxAlpha > 0)
                EXPECT_EQ (isRed (glow.withAlpha (1.0f)), c.red) << what;

            // The rim itself is black and opaque.
            const auto rim = picture.at (picture.diameter / 2 + 1, 0);
            EXPECT_GE (rim.getAlpha(), 235) << what;
            EXPECT_TRUE (isDark (rim)) << what;
        }
    }
}

} // namespace halvo
