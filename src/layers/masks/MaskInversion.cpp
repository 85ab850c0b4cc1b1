/*
 * Turns a mask into its opposite by swapping filled and hole curves over a rectangle larger than
 * the photo. invertCurves changes the outlines and invertRecipe the settings that describe them;
 * neither calls the other, so a caller that needs both in step runs both.
 */
#include "layers/masks/MaskInversion.h"

#include "layers/masks/SelectMaskData.h"
#include "layers/masks/SelectMaskRecipe.h"

namespace
{
    bool samePoint (const SxVertex& a, const SxVertex& b) { return a.x == b.x && a.y == b.y; }
}

namespace MaskInversion
{
    // For a 100 x 50 photo the corners are (-100, 0), (200, 0), (200, 50.5) and (-100, 50.5).
    // isFramed relies on this corner order.
    SxBezierCurve frameRectangle (float width, float height)
    {
        SxBezierCurve frame;
        frame.closed = true;
        frame.positivePath = true;
        for (const SxVertex corner : { SxVertex (-width, 0.0f), SxVertex (2.0f * width, 0.0f),
                                       SxVertex (2.0f * width, 1.01f * height), SxVertex (-width, 1.01f * height) })
            frame.segments.push_back ({ corner, corner, corner });
        return frame;
    }

    bool isFramed (const std::vector<SxBezierCurve>& curves, float width, float height)
    {
        if (curves.empty())
            return false;
        const auto& c = curves.front();
        if (! c.closed || c.segments.size() != 4)
            return false;
        for (const auto& s : c.segments)
            if (! samePoint (s.mHandle1, s.mAnchor) || ! samePoint (s.mHandle2, s.mAnchor))
                return false;
        const auto& a0 = c.segments[0].mAnchor;
        const auto& a1 = c.segments[1].mAnchor;
        const auto& a2 = c.segments[2].mAnchor;
        const auto& a3 = c.segments[3].mAnchor;
        // Exact float comparison works here because frameRectangle gives neighbouring corners the
        // identical value.
        return a0.y == a1.y && a1.x == a2.x && a2.y == a3.y && a3.x == a0.x
            && a0.x <= -1.0f && a0.y <= 0.0f && a1.x >= width && a2.y >= height;
    }

    void invertCurves (SelectMaskData& mask, float width, float height)
    {
        // Tested before the insertion, so a second frame is not added. A single positive curve A
        // becomes frame positive, A hole; inverting again gives frame hole, A positive, which
        // filled in order covers the same pixels as A alone.
        const bool framed = isFramed (mask.curves, width, height);
        for (auto& curve : mask.curves)
            curve.positivePath = ! curve.positivePath;
        if (! framed)
            mask.curves.insert (mask.curves.begin(), frameRectangle (width, height));
        mask.strokes.clear();
    }

    void invertRecipe (SelectMaskRecipe& recipe)
    {
        if (recipe.Mode == 1 || (recipe.Mode == 2 && recipe.BandCount == 1 && recipe.Intersect == 0))
            recipe.Invert = ! recipe.Invert;
        else
            recipe.reset();
    }
}
