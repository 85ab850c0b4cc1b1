// Draws the widget kit's pictures at their pixel sizes (the kit shows them at half size) and writes
// each as a PNG file and all of them as one C++ source that embeds the PNG bytes by name.
//   kit-artwork <output folder> <output.cpp>

#include "KitPicture.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

namespace
{
    using Picture = KitPicture;

    const juce::Colour white = juce::Colours::white;

    // A wheel of 16 rounded spokes; spoke i (clockwise from 12 o'clock) at opacity alphaOf (i).
    void drawWheel (juce::Graphics& g, float w, float h, const std::function<float (int)>& alphaOf)
    {
        constexpr int spokes = 16;
        const auto centre = juce::Point<float> (w * 0.5f, h * 0.5f);
        const float outer = w * 0.46f;
        const float inner = w * 0.24f;
        const float thickness = w * 0.065f;
        for (int i = 0; i < spokes; ++i)
        {
            const float angle = juce::MathConstants<float>::twoPi * (float) i / spokes;
            const auto dir = juce::Point<float> (std::sin (angle), -std::cos (angle));
            juce::Path spoke;
            spoke.startNewSubPath (centre + dir * inner);
            spoke.lineTo (centre + dir * outer);
            g.setColour (white.withAlpha (alphaOf (i)));
            g.strokePath (spoke, juce::PathStrokeType (thickness, juce::PathStrokeType::curved,
                                                       juce::PathStrokeType::rounded));
        }
    }

    void drawSpinner (juce::Graphics& g, float w, float h)
    {
        // The leading spoke is brightest, the ones behind it fade out around the wheel.
        drawWheel (g, w, h, [] (int i) { return 0.15f + 0.85f * (float) i / 15.0f; });
    }

    void drawFinishedWheel (juce::Graphics& g, float w, float h)
    {
        drawWheel (g, w, h, [] (int i) { return 0.8f + 0.2f * (float) (i % 2); });
    }

    // A translucent dark rounded box with a white outline on a transparent surround.
    void drawDarkBox (juce::Graphics& g, float w, float h)
    {
        const auto box = juce::Rectangle<float> (0, 0, w, h).reduced (6.0f);
        g.setColour (juce::Colour (24, 24, 24).withAlpha (0.82f));
        g.fillRoundedRectangle (box, 28.0f);
        g.setColour (white.withAlpha (0.9f));
        g.drawRoundedRectangle (box, 28.0f, 4.0f);
    }

    const juce::Colour turquoise (81, 196, 212);

    void drawSolidBlack (juce::Graphics& g, float, float)
    {
        g.fillAll (juce::Colours::black);
    }

    void drawPressedPlate (juce::Graphics& g, float w, float h)
    {
        g.setColour (juce::Colour (45, 45, 46));
        g.fillRoundedRectangle (0, 0, w, h, 10.0f);
    }

    void drawBadge (juce::Graphics& g, float w, float h)
    {
        g.setColour (juce::Colour (235, 32, 16));
        g.fillEllipse (0.5f, 0.5f, w - 1.0f, h - 1.0f);
    }

    // A 36 x 54 pill cut into three 12-pixel slices: outlined, or filled.
    void drawOutlinePill (juce::Graphics& g, float w, float h)
    {
        g.setColour (turquoise);
        g.drawRoundedRectangle (1.5f, 1.5f, w - 3.0f, h - 3.0f, 10.5f, 3.0f);
    }

    void drawFilledPill (juce::Graphics& g, float w, float h)
    {
        g.setColour (turquoise);
        g.fillRoundedRectangle (0, 0, w, h, 12.0f);
    }

    // Panel tiles, 222 x 54 cut into 52 + 118 + 52. The end tiles: a dark body rounded at the top (title)
    // or bottom corners, and the tile's own colour inside it, 2 pixels in from the rounded edge.
    void drawPanelEndTile (juce::Graphics& g, float w, float h, bool roundTop, juce::Colour inside)
    {
        const bool roundBottom = ! roundTop;
        juce::Path body;
        body.addRoundedRectangle (0.0f, 0.0f, w, h, 12.0f, 12.0f, roundTop, roundTop, roundBottom, roundBottom);
        g.setColour (juce::Colour (24, 24, 24));
        g.fillPath (body);
        juce::Path inner;
        inner.addRoundedRectangle (0.0f, roundTop ? 2.0f : 0.0f, w, h - 2.0f, 11.0f, 11.0f, roundTop, roundTop,
                                   roundBottom, roundBottom);
        g.setColour (inside);
        g.fillPath (inner);
    }

    void drawTitleTile (juce::Graphics& g, float w, float h)
    {
        drawPanelEndTile (g, w, h, true, juce::Colour (46, 46, 46));
    }

    void drawMiddleTile (juce::Graphics& g, float, float)
    {
        g.fillAll (juce::Colour (39, 39, 39));
    }

    void drawBottomTile (juce::Graphics& g, float w, float h)
    {
        drawPanelEndTile (g, w, h, false, juce::Colour (39, 39, 39));
    }

    void drawTopInset (juce::Graphics& g, float w, float h)
    {
        g.fillAll (juce::Colour (32, 32, 32));
        g.setColour (juce::Colour (25, 25, 25));
        g.fillRect (0.0f, 0.0f, w, 2.0f);
        juce::ignoreUnused (h);
    }

    void drawCentreInset (juce::Graphics& g, float, float)
    {
        g.fillAll (juce::Colour (32, 32, 32));
    }

    // Checkbox sources: a soft dark square, and the same with a thick white check.
    void drawBoxSource (juce::Graphics& g, float w, float h)
    {
        juce::ColourGradient shade (juce::Colour (52, 52, 52), 0.0f, 0.0f, juce::Colour (35, 35, 35), 0.0f, h, false);
        g.setGradientFill (shade);
        g.fillRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, 4.0f);
    }

    void drawCheckedBoxSource (juce::Graphics& g, float w, float h)
    {
        drawBoxSource (g, w, h);
        juce::Path check;
        check.startNewSubPath (w * 0.24f, h * 0.52f);
        check.lineTo (w * 0.43f, h * 0.72f);
        check.lineTo (w * 0.78f, h * 0.28f);
        g.setColour (juce::Colours::white);
        g.strokePath (check, juce::PathStrokeType (w * 0.14f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // Alert button pills, 194 x 62.
    void drawPill (juce::Graphics& g, float w, float h, juce::Colour top, juce::Colour bottom, bool outline)
    {
        const auto area = juce::Rectangle<float> (0, 0, w, h).reduced (2.0f);
        g.setGradientFill (juce::ColourGradient (top, 0.0f, area.getY(), bottom, 0.0f, area.getBottom(), false));
        g.fillRoundedRectangle (area, area.getHeight() * 0.5f);
        if (outline)
        {
            g.setColour (juce::Colours::white.withAlpha (0.55f));
            g.drawRoundedRectangle (area.reduced (1.0f), area.getHeight() * 0.5f - 1.0f, 2.0f);
        }
    }

    void drawPrimaryPill (juce::Graphics& g, float w, float h)
    {
        drawPill (g, w, h, juce::Colour (84, 124, 170), juce::Colour (58, 92, 134), true);
    }

    void drawPressedPill (juce::Graphics& g, float w, float h)
    {
        drawPill (g, w, h, juce::Colour (72, 156, 238), juce::Colour (40, 120, 214), false);
    }

    void drawSecondaryPill (juce::Graphics& g, float w, float h)
    {
        drawPill (g, w, h, juce::Colour (78, 78, 80), juce::Colour (56, 56, 58), true);
    }

    // The fading message's backdrop: a dark box on a soft translucent black surround.
    void drawMessageBackdrop (juce::Graphics& g, float w, float h)
    {
        juce::Path box;
        const auto area = juce::Rectangle<float> (0, 0, w, h).reduced (28.0f);
        box.addRoundedRectangle (area, 24.0f);
        juce::DropShadow (juce::Colours::black.withAlpha (0.7f), 28, {}).drawForPath (g, box);
        g.setColour (juce::Colour (44, 44, 44));
        g.fillPath (box);
        g.setColour (white.withAlpha (0.9f));
        g.strokePath (box, juce::PathStrokeType (3.0f));
    }

    // The custom image row's empty thumbnail: a dark grey square asking for a file, in two lines.
    void drawEmptyThumbnail (juce::Graphics& g, float w, float h)
    {
        g.fillAll (juce::Colour (58, 58, 58));
        g.setColour (juce::Colour (90, 90, 90));
        g.drawRect (juce::Rectangle<float> (0, 0, w, h), 2.0f);
        g.setColour (juce::Colour (200, 200, 200));
        g.setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), h * 0.17f, juce::Font::bold));
        g.drawText ("Drag File", juce::Rectangle<float> (0, h * 0.27f, w, h * 0.22f), juce::Justification::centred);
        g.drawText ("Here", juce::Rectangle<float> (0, h * 0.51f, w, h * 0.22f), juce::Justification::centred);
    }

    // The row's clear button: a white cross in a grey circle with a dark outline.
    void drawClearButton (juce::Graphics& g, float w, float h)
    {
        const auto circle = juce::Rectangle<float> (0, 0, w, h).reduced (2.0f);
        g.setColour (juce::Colour (128, 128, 128));
        g.fillEllipse (circle);
        g.setColour (juce::Colour (30, 30, 30));
        g.drawEllipse (circle, 3.0f);
        const float inset = w * 0.32f;
        juce::Path cross;
        cross.startNewSubPath (inset, inset);
        cross.lineTo (w - inset, h - inset);
        cross.startNewSubPath (w - inset, inset);
        cross.lineTo (inset, h - inset);
        g.setColour (white);
        g.strokePath (cross, juce::PathStrokeType (w * 0.1f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    const Picture pictures[] = {
        { "activity_spinner_png", 130, 130, drawSpinner },
        { "activity_finished_png", 130, 130, drawFinishedWheel },
        { "activity_background_png", 472, 338, drawDarkBox },
        { "mainmenu_hover_png", 102, 60, drawSolidBlack },
        { "mainmenu_pressed_png", 102, 60, drawPressedPlate },
        { "notify_badge_png", 26, 26, drawBadge },
        { "button_outline_left_png", 12, 54, drawOutlinePill, 36, 0 },
        { "button_outline_centre_png", 12, 54, drawOutlinePill, 36, 12 },
        { "button_outline_right_png", 12, 54, drawOutlinePill, 36, 24 },
        { "button_filled_left_png", 12, 54, drawFilledPill, 36, 0 },
        { "button_filled_centre_png", 12, 54, drawFilledPill, 36, 12 },
        { "button_filled_right_png", 12, 54, drawFilledPill, 36, 24 },
        { "panel_title_left_png", 52, 54, drawTitleTile, 222, 0 },
        { "panel_title_centre_png", 118, 54, drawTitleTile, 222, 52 },
        { "panel_title_right_png", 52, 54, drawTitleTile, 222, 170 },
        { "panel_middle_left_png", 52, 54, drawMiddleTile, 222, 0 },
        { "panel_middle_centre_png", 118, 54, drawMiddleTile, 222, 52 },
        { "panel_middle_right_png", 52, 54, drawMiddleTile, 222, 170 },
        { "panel_bottom_left_png", 52, 54, drawBottomTile, 222, 0 },
        { "panel_bottom_centre_png", 118, 54, drawBottomTile, 222, 52 },
        { "panel_bottom_right_png", 52, 54, drawBottomTile, 222, 170 },
        { "panel_inset_top_png", 446, 54, drawTopInset },
        { "panel_inset_centre_png", 446, 54, drawCentreInset },
        { "checkbox_off_source_png", 32, 32, drawBoxSource },
        { "checkbox_on_source_png", 32, 32, drawCheckedBoxSource },
        { "alert_button_primary_png", 194, 62, drawPrimaryPill },
        { "alert_button_pressed_png", 194, 62, drawPressedPill },
        { "alert_button_secondary_png", 194, 62, drawSecondaryPill },
        { "alert_backdrop_png", 472, 338, drawMessageBackdrop },
        { "custom_image_empty_png", 116, 116, drawEmptyThumbnail },
        { "custom_image_clear_png", 46, 46, drawClearButton },
    };

    // The pictures above, then those of the other source files in name order.
    std::vector<Picture> allPictures()
    {
        std::vector<Picture> all (std::begin (pictures), std::end (pictures));
        auto more = registeredKitPictures();
        std::sort (more.begin(), more.end(), [] (const Picture& a, const Picture& b) { return std::strcmp (a.name, b.name) < 0; });
        all.insert (all.end(), more.begin(), more.end());
        return all;
    }

    bool writeSource (const juce::File& file, const std::vector<Picture>& all, const juce::Array<juce::MemoryBlock>& pngs)
    {
        juce::MemoryOutputStream out;
        out << "// Generated by tools/kit-artwork. Do not edit.\n\n"
               "struct KitArtworkEntry\n{\n    const char* name;\n    const unsigned char* data;\n    int size;\n};\n\n";
        int index = 0;
        for (const auto& png : pngs)
        {
            out << "static const unsigned char picture" << index++ << "[] = {";
            const auto* bytes = static_cast<const unsigned char*> (png.getData());
            for (size_t i = 0; i < png.getSize(); ++i)
                out << (i % 24 == 0 ? "\n    " : "") << (int) bytes[i] << ",";
            out << "\n};\n\n";
        }
        out << "extern const KitArtworkEntry kitArtworkEntries[];\nextern const int kitArtworkCount;\n\n"
               "const KitArtworkEntry kitArtworkEntries[] = {\n";
        index = 0;
        for (const auto& picture : all)
        {
            out << "    { \"" << picture.name << "\", picture" << index << ", " << (int) pngs[index].getSize() << " },\n";
            ++index;
        }
        out << "};\n\nconst int kitArtworkCount = " << index << ";\n";
        return file.replaceWithData (out.getData(), out.getDataSize());
    }
}

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: kit-artwork <output folder> <output.cpp>\n");
        return 2;
    }
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const juce::File folder (cwd.getChildFile (argv[1]));
    const juce::File sourceFile (cwd.getChildFile (argv[2]));

    juce::Array<juce::MemoryBlock> pngs;
    juce::PNGImageFormat format;
    const auto all = allPictures();
    for (const auto& picture : all)
    {
        juce::Image image (juce::Image::ARGB, picture.width, picture.height, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            const int fullWidth = picture.fullWidth > 0 ? picture.fullWidth : picture.width;
            g.setOrigin (-picture.offset, 0);
            picture.draw (g, (float) fullWidth, (float) picture.height);
        }
        juce::MemoryOutputStream png;
        if (! format.writeImageToStream (image, png))
        {
            std::fprintf (stderr, "kit-artwork: the PNG writer failed for %s\n", picture.name);
            return 1;
        }
        const auto file = folder.getChildFile (juce::String (picture.name).replace ("_png", ".png"));
        if (! file.replaceWithData (png.getData(), png.getDataSize()))
        {
            std::fprintf (stderr, "kit-artwork: cannot write %s\n", file.getFullPathName().toRawUTF8());
            return 1;
        }
        pngs.add (png.getMemoryBlock());
    }
    if (! writeSource (sourceFile, all, pngs))
    {
        std::fprintf (stderr, "kit-artwork: cannot write the source file\n");
        return 1;
    }
    return 0;
}
