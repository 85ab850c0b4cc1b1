/*
 * Lays out and paints a single pop-up menu row, and the arrow shown when a menu scrolls. drawItem
 * moves the origin to the row's corner, asks layout for rectangles relative to that corner, then
 * paints the mark, text, shortcut and sub-menu arrow in turn. Nothing is kept between calls.
 */
#include "widgets/lookandfeel/PopupMenuItemDrawing.h"

PopupMenuItemDrawing::Layout PopupMenuItemDrawing::layout (juce::Rectangle<int> area, juce::Font menuFont)
{
    const int width = area.getWidth();
    const int height = area.getHeight();
    Layout l;
    l.font = menuFont;
    // A row 20 high allows a font height of about 15.4; a smaller menu font keeps its size.
    const float maxFontHeight = (float) height / 1.3f;
    if (l.font.getHeight() > maxFontHeight)
        l.font.setHeight (maxFontHeight);
    l.leftBorder = (height * 5) / 4;
    auto r = juce::Rectangle<int> (0, 0, width, height).reduced (1);
    // For a 100 x 20 row, r starts as 98 x 18 at (1, 1), 22 pixels are cut from its left, and the
    // icon gets 16 x 12 at (4, 4). The jmin keeps the cut within a very narrow row.
    l.iconArea = r.removeFromLeft (juce::jmin (r.getWidth(), (r.getHeight() * 5) / 4)).reduced (3);
    l.textArea = { l.leftBorder, 0, width - l.leftBorder - 4, height };
    l.shortcutArea = { l.leftBorder, 0, width - l.leftBorder - 8, height };
    return l;
}

void PopupMenuItemDrawing::drawItem (juce::Graphics& g, juce::LookAndFeel& lf, const juce::Rectangle<int>& area,
                                     bool isSeparator, bool isActive, bool isTicked, bool hasSubMenu,
                                     const juce::String& text, const juce::String& shortcutKeyText,
                                     const juce::Drawable* icon, juce::Colour textColour, juce::Font menuFont)
{
    const auto width = (float) area.getWidth();
    const float halfH = (float) area.getHeight() * 0.5f;
    juce::Graphics::ScopedSaveState state (g);
    // The rectangles from layout start at zero, so the origin must move first; the saved state
    // puts it back on every return.
    g.setOrigin (area.getPosition());

    if (isSeparator)
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x33));
        g.drawLine (5.5f, halfH, width - 5.5f, halfH);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x66));
        g.drawLine (5.5f, halfH + 1.0f, width - 5.5f, halfH + 1.0f);
        return;
    }

    const auto l = layout (area, menuFont);
    g.setColour (textColour);
    // setOpacity changes the current colour, so it has to follow setColour, which would replace
    // the faded one.
    if (! isActive)
        g.setOpacity (0.3f);
    g.setFont (l.font);

    // An icon takes the tick's place: a ticked item that has an icon shows no tick.
    if (icon != nullptr)
        icon->drawWithin (g, l.iconArea.toFloat(),
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    else if (isTicked)
    {
        // The tick is scaled, proportions kept, into a box one ascent high and centred on the row;
        // in a 20-pixel row it spans x from 2 to 23.
        const auto tick = lf.getTickShape (1.0f);
        const float ascent = l.font.getAscent();
        g.fillPath (tick, tick.getTransformToScaleToFit (2.0f, halfH - ascent * 0.5f, (float) (l.leftBorder - 4), ascent,
                                                         true));
    }

    // One line, squeezed to no less than 0.7 of its normal width before it is cut short.
    g.drawFittedText (text, l.textArea, juce::Justification::centredLeft, 1, 0.7f);

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = l.font;
        shortcutFont.setHeight (l.font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, l.shortcutArea, juce::Justification::centredRight, true);
    }

    if (hasSubMenu)
    {
        // The arrow is sized from the font passed in, not the reduced one in l; its left edge lies
        // 0.6 of the row height from the right, 12 pixels in a 20-pixel row.
        const float arrowH = 0.6f * menuFont.getAscent();
        const float x = width - (float) area.getHeight() * 0.6f;
        juce::Path arrow;
        arrow.addTriangle (x, halfH - arrowH * 0.5f, x, halfH + arrowH * 0.5f, x + arrowH * 0.6f, halfH);
        g.fillPath (arrow);
    }
}

void PopupMenuItemDrawing::drawScrollArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow,
                                            juce::Colour background, juce::Colour text)
{
    const auto w = (float) width, h = (float) height;
    // The band is solid from the middle to the edge the arrow points at and fades out towards the
    // opposite edge.
    g.setGradientFill (juce::ColourGradient (background, 0.0f, h * 0.5f, background.withAlpha (0.0f), 0.0f,
                                             isScrollUpArrow ? h : 0.0f, false));
    g.fillRect (1, 1, width - 2, height - 2);
    // y1 is the base and y2 the tip: at height 20 the up arrow has its base at 12 and its tip at
    // 6, and the down arrow swaps them.
    const float y1 = isScrollUpArrow ? h * 0.6f : h * 0.3f;
    const float y2 = isScrollUpArrow ? h * 0.3f : h * 0.6f;
    juce::Path p;
    p.addTriangle (w / 2 - h * 0.3f, y1, w / 2 + h * 0.3f, y1, w / 2, y2);
    g.setColour (text.withAlpha (0.5f));
    g.fillPath (p);
}
