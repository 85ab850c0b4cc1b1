/*
 * Draws the drop-down box, its pop-up list and bubbles in the kit's flat style. The framework
 * calls these methods: it asks getIdealPopupMenuItemSize for the size of a row, then has
 * drawPopupMenuItem paint it, and both limit the font to the row height divided by 1.3. In font
 * list mode a row's text is also looked up as a typeface name among the installed fonts. Colours
 * come from this object for the list and from the box or bubble for the rest, apart from a few
 * fixed line and arrow colours.
 */
#include "widgets/combos/SxComboBoxLookAndFeel.h"

namespace
{
    const juce::Array<juce::Font>& installedFonts()
    {
        // Filled on first use on the message thread, never refreshed.
        static juce::Array<juce::Font> fonts;
        // A search that found no fonts leaves the array empty and is tried again on the next call.
        if (fonts.isEmpty())
            juce::Font::findFonts (fonts);
        return fonts;
    }

    juce::Path triangle (float x1, float y1, float x2, float y2, float x3, float y3)
    {
        juce::Path p;
        p.addTriangle (x1, y1, x2, y2, x3, y3);
        return p;
    }
}

SxComboBoxLookAndFeel::SxComboBoxLookAndFeel (bool fontList) : fontListMode (fontList) {}

// Upper and lower case are treated alike and the first match wins. An empty result lets the caller
// choose its own fallback.
std::optional<juce::Font> SxComboBoxLookAndFeel::findInstalledFont (const juce::String& name)
{
    for (const auto& font : installedFonts())
        if (font.getTypefaceName().equalsIgnoreCase (name))
            return font;
    return std::nullopt;
}

void SxComboBoxLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& tip,
                                        const juce::Rectangle<float>& body)
{
    const auto area = body.reduced (0.5f);
    juce::Path p;
    // The second rectangle is the space the arrow may use; it must contain the tip, or no arrow is
    // drawn. The arrow's base is at most 15 and at most a fifth of each side: an area of 100 x 40
    // gives 8.
    p.addBubble (area, area.getUnion (juce::Rectangle<float> (tip.x, tip.y, 1.0f, 1.0f)), tip, 5.0f,
                 juce::jmin (15.0f, area.getWidth() * 0.2f, area.getHeight() * 0.2f));
    g.setColour (bubble.findColour (juce::BubbleComponent::backgroundColourId));
    g.fillPath (p);
    g.setColour (juce::Colour (0xCCFFFFFF));
    g.strokePath (p, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void SxComboBoxLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
}

void SxComboBoxLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                               bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                               const juce::String& text, const juce::String&,
                                               const juce::Drawable* icon, const juce::Colour* textColourToUse)
{
    if (isSeparator)
    {
        // A dark line with a light one below it, near the middle: a separator 10 high skips 4
        // pixels and draws at 4 and 5.
        auto r = area.reduced (5, 0);
        r.removeFromTop (r.getHeight() / 2 - 1);
        g.setColour (juce::Colour (0x33000000));
        g.fillRect (r.removeFromTop (1));
        g.setColour (juce::Colour (0x66FFFFFF));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    auto textColour = textColourToUse != nullptr ? *textColourToUse : findColour (juce::PopupMenu::textColourId);
    auto r = area.reduced (1);
    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        // The highlight's text colour replaces even a colour given for this item.
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (textColour);
    }
    // Has to follow the setColour calls, since each would replace the opacity. It then fades the
    // tick, arrow and text alike.
    if (! isActive)
        g.setOpacity (0.3f);

    auto font = getPopupMenuFont();
    if (fontListMode)
    {
        // Text that names no installed typeface is drawn in the default font. Font heights are
        // then capped: a row 26 high allows 20.
        font = findInstalledFont (text).value_or (juce::Font());
        const float maxHeight = (float) area.getHeight() / 1.3f;
        if (font.getHeight() > maxHeight)
            font.setHeight (maxHeight);
    }

    // This column is cut off even with no icon or tick, so that the texts line up. A row 22 high
    // leaves 20 after the inset, so the column is 25 wide and the picture area 19 x 14. An icon
    // takes the place of a tick.
    auto iconArea = r.removeFromLeft (juce::jmin (r.getWidth(), (r.getHeight() * 5) / 4)).reduced (3).toFloat();
    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea, true));
    }

    if (hasSubMenu)
    {
        // Sized from the menu font rather than the item's own, so arrows stay equal across a list
        // of different typefaces.
        const float arrowH = 0.6f * getPopupMenuFont().getAscent();
        const auto arrowArea = r.removeFromRight ((int) arrowH);
        const float x = (float) arrowArea.getX();
        const float cy = (float) r.getCentreY();
        g.fillPath (triangle (x, cy - arrowH * 0.5f, x, cy + arrowH * 0.5f, x + arrowH * 0.6f, cy));
    }

    r.removeFromRight (3);
    g.setFont (font);
    // One line only: text too wide is squeezed to no less than 70 percent of its width, then cut
    // short with dots.
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1, 0.7f);
}

juce::Font SxComboBoxLookAndFeel::getPopupMenuFont()
{
    return juce::Font (13.0f);
}

void SxComboBoxLookAndFeel::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    const float w = (float) width, h = (float) height;
    // For a height of 20, the up arrow has its base at 12 and its tip at 6; the down arrow swaps
    // the two.
    const float y1 = isScrollUpArrow ? h * 0.6f : h * 0.3f;
    const float y2 = isScrollUpArrow ? h * 0.3f : h * 0.6f;
    g.setColour (juce::Colour (0xFF00FFFF));
    g.fillPath (triangle (w / 2 - h * 0.3f, y1, w / 2 + h * 0.3f, y1, w / 2, y2));
}

// A standardHeight of 0 or less means none was set, and the height then follows from the font.
void SxComboBoxLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardHeight,
                                                       int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = standardHeight > 0 ? standardHeight / 2 : 10;
        return;
    }
    auto font = getPopupMenuFont();
    if (standardHeight > 0 && font.getHeight() > (float) standardHeight / 1.3f)
        font.setHeight ((float) standardHeight / 1.3f);
    // Without a standard height, the 13 point font gives 16.9, rounded to 17, and the width is the
    // text plus 34. That extra leaves room for the icon column and the margins.
    idealHeight = standardHeight > 0 ? standardHeight : juce::roundToInt (font.getHeight() * 1.3f);
    idealWidth = font.getStringWidth (text) + idealHeight * 2;
}

void SxComboBoxLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY,
                                          int buttonW, int buttonH, juce::ComboBox& box)
{
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRect (0, 0, width, height);
    // A disabled box shows its background without arrows.
    if (! box.isEnabled())
        return;

    const float bx = (float) buttonX, by = (float) buttonY, bw = (float) buttonW, bh = (float) buttonH;
    g.setColour (box.findColour (juce::ComboBox::arrowColourId));
    // Two triangles point away from each other. In a 20 x 20 button area the upper one has its tip
    // at 10, 5 and its base at height 9, the lower one its tip at 10, 15 and its base at height
    // 11.
    g.fillPath (triangle (bx + 0.5f * bw, by + 0.25f * bh, bx + 0.7f * bw, by + 0.45f * bh, bx + 0.3f * bw, by + 0.45f * bh));
    g.fillPath (triangle (bx + 0.5f * bw, by + 0.75f * bh, bx + 0.7f * bw, by + 0.55f * bh, bx + 0.3f * bw, by + 0.55f * bh));
}

juce::Font SxComboBoxLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return juce::Font (13.0f);
}

juce::Label* SxComboBoxLookAndFeel::createComboBoxTextBox (juce::ComboBox&)
{
    // The box that asked for the label takes ownership of it.
    return new juce::Label (juce::String(), juce::String());
}

void SxComboBoxLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label's right edge also sets where the arrow area begins. A box of 200 x 24 gets a label
    // 179 wide starting at 1, which leaves 20 pixels for the arrows.
    label.setBounds (1, 1, box.getWidth() + 3 - box.getHeight(), box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}
