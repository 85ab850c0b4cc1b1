// Draws the application icon (1024 x 1024 RGBA) and writes it as a PNG file and as a C++ source
// that embeds the PNG's bytes.
// With a third argument, also the icon theme's sizes, as <folder>/<size>x<size>.png.
//   app-icon <output.png> <output.cpp> [<sizes folder>]

#include <juce_graphics/juce_graphics.h>

#include <cstdio>

namespace
{
    constexpr int side = 1024;

    // One painted stroke: a ribbon along a curve, laid as many thin bristle lines so it reads as paint.
    void paintStroke (juce::Graphics& g, const juce::Path& spine, juce::Colour from, juce::Colour to, float width,
                      juce::Random& random)
    {
        const auto bounds = spine.getBounds();
        const float length = spine.getLength();
        constexpr int bristles = 90;
        for (int i = 0; i < bristles; ++i)
        {
            const float offset = ((float) i / (bristles - 1) - 0.5f) * width;
            const float start = random.nextFloat() * 0.08f * length;
            const float end = length * (0.9f + random.nextFloat() * 0.1f);
            juce::Path bristle;
            constexpr int steps = 64;
            for (int s = 0; s <= steps; ++s)
            {
                const float d = start + (end - start) * (float) s / steps;
                const auto p = spine.getPointAlongPath (d);
                const auto ahead = spine.getPointAlongPath (juce::jmin (length, d + 1.0f));
                const auto behind = spine.getPointAlongPath (juce::jmax (0.0f, d - 1.0f));
                auto normal = juce::Point<float> (-(ahead.y - behind.y), ahead.x - behind.x);
                const float n = normal.getDistanceFromOrigin();
                if (n > 0.0f)
                    normal /= n;
                // The ribbon narrows towards both ends.
                const float t = (float) s / steps;
                const float taper = std::sin (juce::MathConstants<float>::pi * (0.08f + 0.84f * t));
                const auto q = p + normal * offset * taper;
                if (s == 0)
                    bristle.startNewSubPath (q);
                else
                    bristle.lineTo (q);
            }
            const float shade = 0.75f + 0.25f * random.nextFloat();
            juce::ColourGradient gradient (from.withMultipliedBrightness (shade), bounds.getX(), bounds.getY(),
                                           to.withMultipliedBrightness (shade), bounds.getRight(), bounds.getBottom(), false);
            g.setGradientFill (gradient);
            g.setOpacity (0.55f + 0.45f * random.nextFloat());
            g.strokePath (bristle, juce::PathStrokeType (width / bristles * 2.2f, juce::PathStrokeType::curved,
                                                          juce::PathStrokeType::rounded));
        }
        g.setOpacity (1.0f);
    }

    juce::Image drawIcon()
    {
        juce::Image image (juce::Image::ARGB, side, side, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        juce::Random random (20260101);

        // Tile: a rounded square with a soft shadow below it.
        const auto tile = juce::Rectangle<float> (92.0f, 84.0f, 840.0f, 840.0f);
        juce::Path tilePath;
        tilePath.addRoundedRectangle (tile, 188.0f);
        juce::DropShadow (juce::Colours::black.withAlpha (0.45f), 36, { 0, 14 }).drawForPath (g, tilePath);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1d3b5c), tile.getX(), tile.getY(),
                                                 juce::Colour (0xff3a1f52), tile.getRight(), tile.getBottom(), false));
        g.fillPath (tilePath);

        g.saveState();
        g.reduceClipRegion (tilePath);

        // Canvas: a lighter sheet with a fine weave.
        const auto canvas = tile.reduced (118.0f, 132.0f).translated (0.0f, 14.0f);
        g.setColour (juce::Colour (0xfff4ecdc));
        g.fillRoundedRectangle (canvas, 22.0f);
        g.setColour (juce::Colour (0x14000000));
        for (float x = canvas.getX() + 6.0f; x < canvas.getRight(); x += 12.0f)
            g.drawLine (x, canvas.getY(), x, canvas.getBottom(), 1.5f);
        for (float y = canvas.getY() + 6.0f; y < canvas.getBottom(); y += 12.0f)
            g.drawLine (canvas.getX(), y, canvas.getRight(), y, 1.5f);

        // Three strokes across the canvas, warm to cool.
        juce::Path s1;
        s1.startNewSubPath (230.0f, 690.0f);
        s1.cubicTo (360.0f, 520.0f, 560.0f, 760.0f, 790.0f, 470.0f);
        paintStroke (g, s1, juce::Colour (0xfff2a02c), juce::Colour (0xffe2474b), 120.0f, random);

        juce::Path s2;
        s2.startNewSubPath (250.0f, 420.0f);
        s2.cubicTo (420.0f, 300.0f, 560.0f, 470.0f, 770.0f, 310.0f);
        paintStroke (g, s2, juce::Colour (0xff2ba6a0), juce::Colour (0xff2d5fc4), 92.0f, random);

        juce::Path s3;
        s3.startNewSubPath (300.0f, 560.0f);
        s3.quadraticTo (520.0f, 520.0f, 720.0f, 620.0f);
        paintStroke (g, s3, juce::Colour (0xfff7d748), juce::Colour (0xff8fcf5a), 54.0f, random);

        g.restoreState();

        // A thin highlight along the tile's upper edge.
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.30f), 0.0f, tile.getY(),
                                                 juce::Colours::white.withAlpha (0.0f), 0.0f, tile.getY() + 160.0f, false));
        g.strokePath (tilePath, juce::PathStrokeType (6.0f));
        return image;
    }

    bool writeSource (const juce::File& file, const juce::MemoryBlock& png)
    {
        juce::MemoryOutputStream out;
        out << "// Generated by tools/app-icon: the application icon as a PNG file. Do not edit.\n\n"
            << "extern const unsigned char velimoraIconPng[];\n"
            << "extern const int velimoraIconPngSize;\n\n"
            << "const unsigned char velimoraIconPng[] = {\n";
        const auto* bytes = static_cast<const unsigned char*> (png.getData());
        char text[8];
        for (size_t i = 0; i < png.getSize(); ++i)
        {
            std::snprintf (text, sizeof (text), "%u,", (unsigned) bytes[i]);
            out << text;
            if (i % 24 == 23)
                out << "\n";
        }
        out << "\n};\n\nconst int velimoraIconPngSize = " << (int) png.getSize() << ";\n";
        return file.replaceWithData (out.getData(), out.getDataSize());
    }
}

namespace
{
    constexpr int themeSizes[] = { 16, 32, 48, 64, 128, 256, 512 };

    // Halved step by step, then scaled to the size, so small icons keep the strokes' shapes.
    juce::Image scaledTo (const juce::Image& image, int size)
    {
        auto result = image;
        while (result.getWidth() / 2 >= size)
            result = result.rescaled (result.getWidth() / 2, result.getHeight() / 2, juce::Graphics::highResamplingQuality);
        if (result.getWidth() != size)
            result = result.rescaled (size, size, juce::Graphics::highResamplingQuality);
        return result;
    }

    bool writeThemeSizes (const juce::Image& image, const juce::File& folder)
    {
        if (! folder.createDirectory())
            return false;
        juce::PNGImageFormat format;
        for (int size : themeSizes)
        {
            juce::MemoryOutputStream png;
            const auto file = folder.getChildFile (juce::String (size) + "x" + juce::String (size) + ".png");
            if (! format.writeImageToStream (scaledTo (image, size), png)
                || ! file.replaceWithData (png.getData(), png.getDataSize()))
                return false;
        }
        return true;
    }
}

int main (int argc, char** argv)
{
    if (argc != 3 && argc != 4)
    {
        std::fprintf (stderr, "usage: app-icon <output.png> <output.cpp> [<sizes folder>]\n");
        return 2;
    }
    const juce::File pngFile (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File sourceFile (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    const auto image = drawIcon();
    juce::MemoryOutputStream png;
    juce::PNGImageFormat format;
    if (! format.writeImageToStream (image, png))
    {
        std::fprintf (stderr, "app-icon: the PNG writer failed\n");
        return 1;
    }
    const auto block = png.getMemoryBlock();
    if (! pngFile.replaceWithData (block.getData(), block.getSize()) || ! writeSource (sourceFile, block))
    {
        std::fprintf (stderr, "app-icon: cannot write the output files\n");
        return 1;
    }
    if (argc == 4 && ! writeThemeSizes (image, juce::File::getCurrentWorkingDirectory().getChildFile (argv[3])))
    {
        std::fprintf (stderr, "app-icon: cannot write the icon sizes\n");
        return 1;
    }
    return 0;
}
