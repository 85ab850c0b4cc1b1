#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The pop-up menu item and scroll-arrow drawing shared by the kit's look-and-feels. Coordinates are
// relative to the item.
namespace PopupMenuItemDrawing
{
    struct Layout
    {
        int leftBorder;                   // (height * 5) / 4
        juce::Rectangle<int> iconArea;    // the icon or tick area
        juce::Rectangle<int> textArea;    // ends 4 pixels before the right edge
        juce::Rectangle<int> shortcutArea; // ends 8 pixels before the right edge
        juce::Font font;                  // the menu font, no taller than height / 1.3
    };

    Layout layout (juce::Rectangle<int> area, juce::Font menuFont);

    /** Separator lines, or the item's icon or tick, text, shortcut and sub-menu arrow in textColour (at
        opacity 0.3 when inactive). The caller has filled any highlight. */
    void drawItem (juce::Graphics&, juce::LookAndFeel&, const juce::Rectangle<int>& area, bool isSeparator,
                   bool isActive, bool isTicked, bool hasSubMenu, const juce::String& text,
                   const juce::String& shortcutKeyText, const juce::Drawable* icon, juce::Colour textColour,
                   juce::Font menuFont);

    /** A fading band of the background and a half-transparent triangle in the text colour. */
    void drawScrollArrow (juce::Graphics&, int width, int height, bool isScrollUpArrow, juce::Colour background,
                          juce::Colour text);
}
