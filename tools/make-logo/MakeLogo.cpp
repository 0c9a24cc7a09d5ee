// Draws the HALVO logo and writes it as an RGBA PNG (make logo). The editor uses the picture
// as an alpha mask and paints the brand gold through it, so only the coverage matters here:
// everything is drawn in white on a transparent ground.
//
// The mark is one cycle of a wave cut into a rounded tile, the wavetable being the heart of the
// instrument; the word beside it is set in Inter's heaviest weight with wide spacing.
//
// With --icon it draws the desktop's application icon instead: the mark alone, in the brand
// gold on the editor's dark panel colour, 256 pixels square.

#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <iostream>

namespace
{
    constexpr int width = 920;
    constexpr int height = 240;

    juce::Path waveTile (juce::Rectangle<float> area)
    {
        juce::Path tile;
        tile.addRoundedRectangle (area, area.getHeight() * 0.22f);

        // A single cycle that sharpens towards its end, like a table morphing from sine to saw.
        juce::Path wave;
        const int steps = 160;
        const auto inner = area.reduced (area.getWidth() * 0.16f, area.getHeight() * 0.26f);
        for (int i = 0; i <= steps; ++i)
        {
            const float t = (float) i / (float) steps;
            const float phase = juce::MathConstants<float>::twoPi * t;
            const float sharpened = std::sin (phase) + 0.35f * t * std::sin (2.0f * phase) + 0.15f * t * std::sin (3.0f * phase);
            const auto point = juce::Point<float> (inner.getX() + t * inner.getWidth(),
                                                   inner.getCentreY() - 0.5f * inner.getHeight() * sharpened / 1.25f);
            if (i == 0)
                wave.startNewSubPath (point);
            else
                wave.lineTo (point);
        }

        juce::Path stroke;
        juce::PathStrokeType (area.getHeight() * 0.085f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath (stroke, wave);

        // The wave is cut out of the tile, so the window shows through it.
        tile.setUsingNonZeroWinding (false);
        tile.addPath (stroke);
        return tile;
    }

    juce::Path wordMark (juce::Rectangle<float> area)
    {
        juce::Font font (juce::String ("Inter"), "Black", area.getHeight());
        if (! font.getTypefaceName().containsIgnoreCase ("Inter"))
            font = juce::Font (juce::String ("Inter"), "Bold", area.getHeight());

        font.setExtraKerningFactor (0.12f);

        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, "HALVO", 0.0f, 0.0f);
        juce::Path text;
        glyphs.createPath (text);

        text.applyTransform (text.getTransformToScaleToFit (area, true, juce::Justification::centredLeft));
        return text;
    }
} // namespace

namespace
{
    juce::Image drawIcon()
    {
        constexpr int side = 256;
        juce::Image icon (juce::Image::ARGB, side, side, true);
        juce::Graphics g (icon);
        const auto bounds = juce::Rectangle<float> (0.0f, 0.0f, (float) side, (float) side);
        g.setColour (juce::Colour (0xFF151515));
        g.fillRoundedRectangle (bounds.reduced (8.0f), 44.0f);
        g.setColour (juce::Colour (0xFFC6A55C));
        g.fillPath (waveTile (bounds.reduced (40.0f)));
        return icon;
    }
} // namespace

int main (int argc, char** argv)
{
    const bool icon = argc == 3 && juce::String (argv[1]) == "--icon";
    if (argc != 2 && ! icon)
    {
        std::cerr << "usage: halvo-make-logo [--icon] output.png\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI gui;

    juce::Image image (juce::Image::ARGB, width, height, true);
    if (icon)
        image = drawIcon();
    else
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);

        const auto bounds = juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height).reduced (8.0f);
        auto tileArea = bounds.withWidth (bounds.getHeight());
        g.fillPath (waveTile (tileArea));

        const auto textArea = bounds.withLeft (tileArea.getRight() + bounds.getHeight() * 0.18f).reduced (0.0f, bounds.getHeight() * 0.14f);
        g.fillPath (wordMark (textArea));
    }

    const juce::File output = juce::File::getCurrentWorkingDirectory().getChildFile (argv[argc - 1]);
    const auto temporary = output.getSiblingFile ("." + output.getFileName() + ".tmp");
    temporary.deleteFile();
    {
        juce::FileOutputStream stream (temporary);
        juce::PNGImageFormat png;
        if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
        {
            std::cerr << "could not write " << temporary.getFullPathName() << "\n";
            return 1;
        }
    }

    if (! temporary.moveFileTo (output))
    {
        std::cerr << "could not rename to " << output.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "wrote " << output.getFullPathName() << " (" << output.getSize() << " bytes)\n";
    return 0;
}
