#pragma once

#include "imaging/geometry/SxGeometry.h"
#include "tools/SxTool.h"

#include <memory>

class SxBrush;

// A canvas tool holding a round brush (size, opacity, hardness) and showing a ring cursor of the
// brush's size over the document view. It paints nothing itself: SxBrushLineTool adds the stroke.
// The erase mode is fixed at construction; owners make one tool of each kind.
class SxBrushTool : public SxTool
{
public:
    SxBrushTool (const juce::String& name, bool eraseMode);
    ~SxBrushTool() override;

    /** Each setter stores its value, rebuilds the brush and, while selected, the cursor. */
    void setBrushSize (float size);
    void setBrushOpacity (float opacity);
    void setBrushHardness (float hardness);

    float getBrushSize() const noexcept { return brushSize; }
    float getBrushOpacity() const noexcept { return brushOpacity; }
    float getBrushHardness() const noexcept { return brushHardness; }
    bool isEraseMode() const noexcept { return eraseMode; }
    SxBrush* getBrush() const noexcept { return brush.get(); }

    /** The base's selection, then the cursor. */
    void setSelected (bool shouldBeSelected) override;
    /** The ring cursor (only while selected with a document view); rebuilt only when its size changes. */
    void updateCursor() override;

    /** The ring cursor's picture for a brush: diameter D = 2 x trunc(factor x size x zoom), at least 8
        and at most 2048, with factor = 1 - min(0.15, 0.15 x hardness) (1 for negative hardness). */
    static juce::Image makeCursorImage (float size, float hardness, float zoom);
    /** The side of that picture. */
    static int cursorDiameter (float size, float hardness, float zoom);
    /** The last cursor picture set on the view (null before one). */
    const juce::Image& getCursorImage() const noexcept { return cursorImage; }

protected:
    /** Whole-pixel width of the brush's dab at scale 1 (at least 1). */
    int dabWidth() const;
    /** Half-size of a dab's box: dabWidth / 2 + 3. */
    int dabHalfBox() const { return dabWidth() / 2 + 3; }

    std::unique_ptr<SxBrush> brush;
    float brushSize = 40.0f;
    float brushOpacity = 0.5f;
    float brushHardness = 1.0f;
    const bool eraseMode;
    SxVertex lastPoint;
    SxBox strokeBox;

private:
    void rebuildBrush();

    juce::Image cursorImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxBrushTool)
};
