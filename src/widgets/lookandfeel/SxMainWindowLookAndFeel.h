#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The main window's look-and-feel: dark speech bubbles, pop-up menus and menu bar in fixed colours. */
class SxMainWindowLookAndFeel : public juce::LookAndFeel_V2
{
public:
    SxMainWindowLookAndFeel();

    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuUpDownArrow (juce::Graphics&, int width, int height, bool isScrollUpArrow) override;
    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool isMouseOverBar,
                                juce::MenuBarComponent&) override;
    void drawMenuBarItem (juce::Graphics&, int width, int height, int itemIndex, const juce::String& itemText,
                          bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar, juce::MenuBarComponent&) override;

    /** The speech bubble's outline: corner 5, arrow base min(15, 0.2 w, 0.2 h); an empty body still
        draws from the 1 x 1 rectangle at the tip. */
    static juce::Path bubblePath (juce::Point<float> tip, juce::Rectangle<float> body);
    static float bubbleArrowBaseWidth (juce::Rectangle<float> body);

    static const juce::Colour bubbleFill, popupBackground, highlightedItem, menuBarBackground, highlightedMenuBarItem,
        menuText;
};
