/*
 * Turns a change of size, opacity or hardness into a newly built brush and, while the tool is
 * selected over a document view, a ring cursor to match. The setters store their value and call
 * rebuildBrush, which ends in updateCursor; a change of selection calls updateCursor as well.
 * cursorDiameter gives the picture's side both for drawing it and for testing whether the old
 * picture still fits.
 */
#include "tools/SxBrushTool.h"

#include "imaging/brushes/SxBrush.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "platform/document/GenericAppDocument.h"

#include <algorithm>
#include <cmath>

SxBrushTool::SxBrushTool (const juce::String& name, bool erase) : SxTool (name), eraseMode (erase)
{
    rebuildBrush();
}

SxBrushTool::~SxBrushTool() = default;

void SxBrushTool::setBrushSize (float size)
{
    brushSize = size;
    rebuildBrush();
}

void SxBrushTool::setBrushOpacity (float opacity)
{
    brushOpacity = opacity;
    rebuildBrush();
}

void SxBrushTool::setBrushHardness (float hardness)
{
    brushHardness = hardness;
    rebuildBrush();
}

void SxBrushTool::rebuildBrush()
{
    // The brush gets whole pixels: a size of 40.7 builds a 40 pixel brush, while brushSize keeps
    // 40.7 for the cursor.
    brush = std::make_unique<SxBrush> (std::trunc (brushSize), brushHardness, brushOpacity);
    brush->buildDab();
    if (isSelected() && documentView != nullptr)
        updateCursor();
}

int SxBrushTool::dabWidth() const
{
    auto* dab = brush != nullptr ? brush->getScaledDab (1.0f) : nullptr;
    return dab != nullptr ? std::max (1, dab->getWidth()) : 1;
}

void SxBrushTool::setSelected (bool shouldBeSelected)
{
    // The base goes first because updateCursor asks isSelected().
    SxTool::setSelected (shouldBeSelected);
    updateCursor();
}

int SxBrushTool::cursorDiameter (float size, float hardness, float zoom)
{
    const double product = 0.15 * hardness;
    const double factor = product < 0.0 ? 1.0 : 1.0 - std::min (0.15, product);
    const double r = std::trunc (factor * size * zoom);
    // With size 40, hardness 1 and zoom 1, r = trunc(0.85 x 40) = 34 and d = 68; a result that is
    // not finite counts as 0 and ends at 8.
    const double d = 2.0 * (std::isfinite (r) ? r : 0.0);
    return (int) std::min (2048.0, d < 9.0 ? 8.0 : d);
}

juce::Image SxBrushTool::makeCursorImage (float size, float hardness, float zoom)
{
    const int d = cursorDiameter (size, hardness, zoom);
    juce::Image image (juce::Image::ARGB, d, d, true);
    juce::Graphics g (image);
    const auto ring = juce::Rectangle<float> (2.0f, 2.0f, (float) d - 4.0f, (float) d - 4.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 100));
    g.drawEllipse (ring, 4.0f);
    g.setColour (juce::Colours::white);
    g.drawEllipse (ring, 2.0f);
    return image;
}

void SxBrushTool::updateCursor()
{
    if (! isSelected() || documentView == nullptr)
        return;
    const int d = cursorDiameter (brushSize, brushHardness, viewZoom());
    // The ring depends on nothing but d, so a new size or zoom that gives the same d keeps the
    // picture.
    if (cursorImage.isNull() || cursorImage.getWidth() != d)
        cursorImage = makeCursorImage (brushSize, brushHardness, viewZoom());
    // Shown at half size (the picture is twice the screen size); the hot spot is in screen pixels and
    // must lie inside the shown picture.
    const int hot = std::min ((int) (d * 0.25 + 2.0), d / 2 - 1);
    documentView->setMouseCursor (juce::MouseCursor (cursorImage, hot, hot, 2.0f));
}
