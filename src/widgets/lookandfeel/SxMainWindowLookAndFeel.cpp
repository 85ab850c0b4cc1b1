/*
 * Paints the main window's bubbles, menus and menu bar, mostly from the constants below and not
 * from looked-up colours. Each background or highlight is filled before the text goes on top.
 * Pop-up rows and scroll arrows are finished by PopupMenuItemDrawing, while bubblePath builds the
 * outline that drawBubble both fills and strokes.
 */
#include "widgets/lookandfeel/SxMainWindowLookAndFeel.h"

#include "widgets/lookandfeel/PopupMenuItemDrawing.h"

// These are built during static initialisation, so static objects in other source files must not
// read them while being constructed.
const juce::Colour SxMainWindowLookAndFeel::bubbleFill (58, 58, 58);
const juce::Colour SxMainWindowLookAndFeel::popupBackground (64, 64, 64);
const juce::Colour SxMainWindowLookAndFeel::highlightedItem (94, 94, 94);
const juce::Colour SxMainWindowLookAndFeel::menuBarBackground (40, 40, 40);
const juce::Colour SxMainWindowLookAndFeel::highlightedMenuBarItem (64, 64, 64);
const juce::Colour SxMainWindowLookAndFeel::menuText (245, 245, 245);

SxMainWindowLookAndFeel::SxMainWindowLookAndFeel() = default;

float SxMainWindowLookAndFeel::bubbleArrowBaseWidth (juce::Rectangle<float> body)
{
    // The smallest limit wins: a 60 x 40 body gives min(15, 12, 8) = 8, a 100 x 100 body gives 15,
    // and an empty one gives 0.
    return juce::jmin (15.0f, body.getWidth() * 0.2f, body.getHeight() * 0.2f);
}

juce::Path SxMainWindowLookAndFeel::bubblePath (juce::Point<float> tip, juce::Rectangle<float> body)
{
    // The tip needs an area of its own, since a union with an empty rectangle would leave it out
    // and the bubble's outer limit has to contain the tip.
    const auto tipArea = juce::Rectangle<float> (tip.x, tip.y, 1.0f, 1.0f);
    const auto maximum = (body.getWidth() <= 0.0f || body.getHeight() <= 0.0f) ? tipArea : body.getUnion (tipArea);
    // Half a pixel comes off each side, so a 100 x 40 body at (10, 10) becomes 99 x 39 at (10.5,
    // 10.5). The jmax stops a body under one pixel from getting a negative size.
    const auto inner = juce::Rectangle<float> (body.getX() + 0.5f, body.getY() + 0.5f, juce::jmax (0.0f, body.getWidth() - 1.0f),
                                               juce::jmax (0.0f, body.getHeight() - 1.0f));
    juce::Path p;
    p.addBubble (inner, maximum, tip, 5.0f, bubbleArrowBaseWidth (body));
    return p;
}

void SxMainWindowLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent&, const juce::Point<float>& tip,
                                          const juce::Rectangle<float>& body)
{
    const auto p = bubblePath (tip, body);
    g.setColour (bubbleFill);
    g.fillPath (p);
    g.setColour (juce::Colours::white.withAlpha (0.8f));
    // The 2-pixel line is centred on the outline, so one pixel covers the fill's edge and one lies
    // outside it; stroking before filling would hide the inner half.
    g.strokePath (p, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void SxMainWindowLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.setOpacity (1.0f);
    g.fillAll (popupBackground);
}

// The item's own text colour is ignored: rows use menuText, highlighted or not, and drawItem fades
// it for inactive ones.
void SxMainWindowLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                                 bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                                 const juce::String& text, const juce::String& shortcutKeyText,
                                                 const juce::Drawable* icon, const juce::Colour*)
{
    if (! isSeparator && isHighlighted)
    {
        g.setColour (highlightedItem);
        // The highlight covers the whole row, with no margin.
        g.fillRect (area);
    }
    PopupMenuItemDrawing::drawItem (g, *this, area, isSeparator, isActive, isTicked, hasSubMenu, text, shortcutKeyText,
                                    icon, menuText, getPopupMenuFont());
}

void SxMainWindowLookAndFeel::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    // Unlike the rows, the arrows use looked-up colours, so editing popupBackground or menuText
    // does not affect them.
    PopupMenuItemDrawing::drawScrollArrow (g, width, height, isScrollUpArrow, findColour (juce::PopupMenu::backgroundColourId),
                                           findColour (juce::PopupMenu::textColourId));
}

void SxMainWindowLookAndFeel::drawMenuBarBackground (juce::Graphics& g, int, int, bool, juce::MenuBarComponent&)
{
    g.setOpacity (1.0f);
    g.fillAll (menuBarBackground);
}

void SxMainWindowLookAndFeel::drawMenuBarItem (juce::Graphics& g, int width, int height, int itemIndex,
                                               const juce::String& itemText, bool isMouseOverItem, bool isMenuOpen,
                                               bool, juce::MenuBarComponent& menuBar)
{
    if (menuBar.isEnabled())
    {
        if (isMouseOverItem || isMenuOpen)
        {
            g.setColour (highlightedMenuBarItem);
            g.fillRect (0, 0, width, height);
        }
        // Set after the highlight, because the fill above uses the same current colour and the
        // text would otherwise take the highlight's.
        g.setColour (menuText);
    }
    else
        g.setColour (menuBar.findColour (juce::PopupMenu::textColourId).withMultipliedAlpha (0.5f));
    g.setFont (getMenuBarFont (menuBar, itemIndex, itemText));
    g.drawFittedText (itemText, 0, 0, width, height, juce::Justification::centred, 1, 0.7f);
}
