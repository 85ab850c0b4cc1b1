// Pictures of the side panel: page tab houses, the tool row divider, the tab bubble, the popover
// list's row highlight and separator, and the preferences' rebuild bars.

#include "KitPicture.h"

namespace
{
    // Draws the side panel's pictures into a Graphics whose width and height arrive as floats, so
    // most shapes are fractions of the size. The table at the end pairs names and pixel sizes with
    // these functions, and main.cpp calls them when it renders. Both tab houses share this
    // silhouette and the door rectangle from doorOf: the outline version strokes the two, the
    // filled version combines them into one path with a hole. The two rebuild bars differ only in
    // the gradient colours they pass to drawGlossyBar.
    juce::Path housePath (float w, float h)
    {
        // Roof from the apex to the eaves, walls down to the floor, a door cut from the middle.
        const float left = w * 0.14f, right = w * 0.86f, eaves = h * 0.46f, floor = h * 0.86f;
        juce::Path house;
        house.startNewSubPath (w * 0.5f, h * 0.12f);
        house.lineTo (w * 0.92f, eaves);
        house.lineTo (right, eaves);
        house.lineTo (right, floor);
        house.lineTo (left, floor);
        house.lineTo (left, eaves);
        house.lineTo (w * 0.08f, eaves);
        house.closeSubPath();
        return house;
    }

    juce::Rectangle<float> doorOf (float w, float h)
    {
        // The door's bottom edge is 0.62 + 0.24 = 0.86 of the height, the same as the floor in
        // housePath; change the two together or the door floats above or drops below the wall.
        return { w * 0.42f, h * 0.62f, w * 0.16f, h * 0.24f };
    }

    void drawHouseOutline (juce::Graphics& g, float w, float h)
    {
        g.setColour (juce::Colour (96, 99, 102));
        g.strokePath (housePath (w, h), juce::PathStrokeType (w * 0.07f, juce::PathStrokeType::mitered));
        g.drawRect (doorOf (w, h), w * 0.05f);
    }

    void drawHouseFilled (juce::Graphics& g, float w, float h)
    {
        auto house = housePath (w, h);
        juce::Path door;
        door.addRectangle (doorOf (w, h));
        house.addPath (door);
        // With even-odd filling, the door area lies inside two outlines and so stays unpainted,
        // whichever way the paths run. The door is therefore transparent, not a second colour.
        house.setUsingNonZeroWinding (false);
        g.setColour (juce::Colour (79, 195, 212));
        g.fillPath (house);
    }

    void drawDivider (juce::Graphics& g, float, float h)
    {
        g.setColour (juce::Colour (22, 22, 24));
        g.fillRect (0.0f, 0.0f, 2.0f, h);
        g.setColour (juce::Colour (96, 97, 100));
        g.fillRect (2.0f, 0.0f, 2.0f, h);
    }

    void drawBubble (juce::Graphics& g, float w, float h)
    {
        // A soft dark edge of a few rings, then the white body at 40 %.
        const auto body = juce::Rectangle<float> (0, 0, w, h).reduced (8.0f);
        // The rings are full rectangles drawn from the largest inwards, so their black adds up
        // towards the body: 5 % for ring 6 alone, up to about 69 % where all six overlap, under
        // the white. Ring 6 ends 2 pixels from the picture's edge, because the body is inset by 8.
        for (int ring = 6; ring >= 1; --ring)
        {
            g.setColour (juce::Colours::black.withAlpha (0.05f * (float) (7 - ring)));
            g.fillRoundedRectangle (body.expanded ((float) ring), 20.0f + (float) ring);
        }
        g.setColour (juce::Colours::white.withAlpha (0.4f));
        g.fillRoundedRectangle (body, 20.0f);
    }

    void drawRowHighlight (juce::Graphics& g, float, float)
    {
        g.fillAll (juce::Colour (129, 129, 129));
    }

    void drawSeparator (juce::Graphics& g, float w, float)
    {
        g.setColour (juce::Colour (60, 59, 64));
        g.fillRect (0.0f, 0.0f, w, 1.0f);
        g.setColour (juce::Colour (96, 97, 100));
        g.fillRect (0.0f, 1.0f, w, 1.0f);
    }

    void drawGlossyBar (juce::Graphics& g, float w, float h, juce::Colour top, juce::Colour bottom)
    {
        const auto bar = juce::Rectangle<float> (0, 0, w, h).reduced (2.0f);
        g.setGradientFill (juce::ColourGradient (top, 0.0f, bar.getY(), bottom, 0.0f, bar.getBottom(), false));
        g.fillRoundedRectangle (bar, 12.0f);
        // The gloss: a light sheen over the upper half.
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        // For the 62-pixel bar the body is 58 high, so the sheen runs from y = 4 to about 28 and
        // keeps clear of the outline.
        g.fillRoundedRectangle (bar.withHeight (bar.getHeight() * 0.48f).reduced (4.0f, 2.0f), 9.0f);
        g.setColour (juce::Colours::white.withAlpha (0.25f));
        g.drawRoundedRectangle (bar, 12.0f, 2.0f);
    }

    void drawRebuildBar (juce::Graphics& g, float w, float h)
    {
        drawGlossyBar (g, w, h, juce::Colour (70, 70, 72), juce::Colour (30, 30, 32));
    }

    void drawRebuildBarPressed (juce::Graphics& g, float w, float h)
    {
        // Each channel is 58 higher than in drawRebuildBar, so pressing brightens the bar without
        // changing its shape.
        drawGlossyBar (g, w, h, juce::Colour (128, 128, 130), juce::Colour (88, 88, 90));
    }

    const KitPictureGroup sidePanelPictures {
        { "tab_house_normal_png", 48, 48, drawHouseOutline },
        { "tab_house_selected_png", 48, 48, drawHouseFilled },
        { "tool_row_divider_png", 4, 46, drawDivider },
        { "tab_bubble_png", 190, 104, drawBubble },
        { "popover_row_highlight_png", 516, 72, drawRowHighlight },
        { "popover_separator_png", 294, 2, drawSeparator },
        { "rebuild_bar_png", 386, 62, drawRebuildBar },
        { "rebuild_bar_pressed_png", 386, 62, drawRebuildBarPressed },
    };
}
