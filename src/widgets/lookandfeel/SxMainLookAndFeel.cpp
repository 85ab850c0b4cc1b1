/*
 * Paints menus, the menu bar and tooltips from colours looked up when drawing, apart from the
 * tooltip's fixed ones. Pop-up rows get their highlight here and the rest from
 * PopupMenuItemDrawing, which the scroll arrows use as well. Tooltips are measured in
 * getTooltipBounds and painted in drawTooltip through the same TooltipLayout, so a change to one
 * must be matched in the other.
 */
#include "widgets/lookandfeel/SxMainLookAndFeel.h"

#include "core/services/AppServices.h"
#include "widgets/lookandfeel/PopupMenuItemDrawing.h"
#include "widgets/lookandfeel/TooltipLayout.h"

SxMainLookAndFeel::SxMainLookAndFeel() = default;

void SxMainLookAndFeel::playAlertSound()
{
    AppServices::get().playAlertSound();
}

void SxMainLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto background = findColour (juce::PopupMenu::backgroundColourId);
    g.fillAll (background);
    // The stripe is the background with a thin pale blue laid over it, so it follows any change of
    // the background colour. It falls on every third row: 0, 3, 6 and 9 in a height of 10.
    g.setColour (background.overlaidWith (juce::Colour (173, 216, 230).withAlpha ((juce::uint8) 0x2b)));
    for (int y = 0; y < height; y += 3)
        g.fillRect (0, y, width, 1);
}

void SxMainLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                           bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                           const juce::String& text, const juce::String& shortcutKeyText,
                                           const juce::Drawable* icon, const juce::Colour* textColourToUse)
{
    // The caller's colour may be null, and then the look-and-feel's own text colour is used. A
    // highlighted row overrides both.
    auto colour = textColourToUse != nullptr ? *textColourToUse : findColour (juce::PopupMenu::textColourId);
    if (! isSeparator && isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        // One pixel is left free on each side, so the striped background shows around the
        // highlight.
        g.fillRect (area.getX() + 1, area.getY() + 1, area.getWidth() - 2, area.getHeight() - 2);
        colour = findColour (juce::PopupMenu::highlightedTextColourId);
    }
    // This must come after the fill, as it paints on top and draws no highlight itself.
    PopupMenuItemDrawing::drawItem (g, *this, area, isSeparator, isActive, isTicked, hasSubMenu, text, shortcutKeyText,
                                    icon, colour, getPopupMenuFont());
}

void SxMainLookAndFeel::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    PopupMenuItemDrawing::drawScrollArrow (g, width, height, isScrollUpArrow, findColour (juce::PopupMenu::backgroundColourId),
                                           findColour (juce::PopupMenu::textColourId));
}

void SxMainLookAndFeel::drawMenuBarBackground (juce::Graphics& g, int width, int height, bool,
                                               juce::MenuBarComponent& menuBar)
{
    // Colours are asked of the menu bar, so one set on that component wins over the
    // look-and-feel's.
    const auto base = menuBar.findColour (juce::PopupMenu::backgroundColourId).withMultipliedSaturation (0.9f);
    if (! menuBar.isEnabled())
    {
        g.fillAll (base);
        return;
    }
    // The rectangle runs 4 pixels past both sides, from -4 to 204 for a width of 200, so the
    // outline's left and right edges fall outside the bar and just the top and bottom lines show.
    const auto bar = juce::Rectangle<float> (-4.0f, 0.0f, (float) width + 8.0f, (float) height);
    juce::ColourGradient shine (base, 0.0f, 0.0f, base.overlaidWith (juce::Colours::blue.withAlpha ((juce::uint8) 0x07)),
                                0.0f, (float) height, false);
    // The stops at 0.5 and 0.51 almost meet, which turns the fade into a sharp step at mid-height,
    // a bright upper half over a darker lower one.
    shine.addColour (0.5, base.overlaidWith (juce::Colours::white.withAlpha ((juce::uint8) 0x33)));
    shine.addColour (0.51, base.overlaidWith (juce::Colours::blue.withAlpha ((juce::uint8) 0x11)));
    g.setGradientFill (shine);
    g.fillRect (bar);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
    g.drawRect (bar, 0.4f);
}

void SxMainLookAndFeel::drawMenuBarItem (juce::Graphics& g, int width, int height, int itemIndex,
                                         const juce::String& itemText, bool isMouseOverItem, bool isMenuOpen, bool,
                                         juce::MenuBarComponent& menuBar)
{
    // A disabled bar is tested first, so its items never light up under the mouse or with an open
    // menu.
    if (! menuBar.isEnabled())
        g.setColour (menuBar.findColour (juce::PopupMenu::textColourId).withMultipliedAlpha (0.5f));
    else if (isMenuOpen || isMouseOverItem)
    {
        g.fillAll (menuBar.findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.setColour (menuBar.findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
        g.setColour (menuBar.findColour (juce::PopupMenu::textColourId));
    g.setFont (getMenuBarFont (menuBar, itemIndex, itemText));
    g.drawFittedText (itemText, 0, 0, width, height, juce::Justification::centred, 1, 0.7f);
}

juce::Rectangle<int> SxMainLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                          juce::Rectangle<int> parentArea)
{
    const auto size = TooltipLayout::windowSize (tipText);
    // The tip goes to the side of the mouse that faces the centre of parentArea. With an area of
    // 1000 x 800 at the origin and a 100 x 30 tip, a mouse at (700, 600) puts it at (588, 564),
    // and one at (100, 100) puts it at (124, 106). The final constraint moves a tip that would
    // still stick out.
    return juce::Rectangle<int> (screenPos.x > parentArea.getCentreX() ? screenPos.x - (size.x + 12) : screenPos.x + 24,
                                 screenPos.y > parentArea.getCentreY() ? screenPos.y - (size.y + 6) : screenPos.y + 6,
                                 size.x, size.y)
        .constrainedWithin (parentArea);
}

void SxMainLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setOpacity (1.0f);
    g.fillAll (juce::Colour (66, 66, 66));
    g.setColour (juce::Colours::white);
    g.drawRect (0, 0, width, height, 1);
    // The text starts at (4, 3), inside the 8 pixels windowSize adds. Line breaks match the
    // measured ones because both calls use the same font and maximum width.
    TooltipLayout::layout (text, juce::Colours::white)
        .draw (g, juce::Rectangle<float> (4.0f, 3.0f, (float) width, (float) height));
}
