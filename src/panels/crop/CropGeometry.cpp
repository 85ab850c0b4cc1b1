/*
 * Stateless functions that place a photo in an editor and move a crop rectangle over it. fitImage
 * yields the image box that the other functions take as their frame of reference, and toEditor and
 * toProportions convert a crop between pixels and fractions of that box. A press is classified by
 * dragModeAt, and its result is passed to drag for each step. The caller keeps the boxes, the
 * modes and the last point between calls.
 */
#include "panels/crop/CropGeometry.h"

#include <algorithm>
#include <cmath>

namespace
{
    int inclusiveWidth (const SxBox& box) { return (int) (box.maxX - box.minX + 1.0f); }
    int inclusiveHeight (const SxBox& box) { return (int) (box.maxY - box.minY + 1.0f); }
    // The start is truncated before the size is added: a box from 4.5 to 10.5 is 7 wide and ends
    // at column 4 + 7 - 1 = 10.
    float lastColumn (const SxBox& box) { return (float) ((int) box.minX + inclusiveWidth (box) - 1); }
    float lastRow (const SxBox& box) { return (float) ((int) box.minY + inclusiveHeight (box) - 1); }
}

namespace CropGeometry
{
    // A 400 x 200 photo in a 300 x 200 editor has scale 0.75 and margins 10 and 5. The fitted
    // spans 299 and 149 shrink to 279 and 139, and the box becomes 20..279 by 35..164, which is
    // 260 x 130 and still 2:1.
    SxBox fitImage (int editorWidth, int editorHeight, int photoWidth, int photoHeight)
    {
        if (editorWidth <= 0 || editorHeight <= 0 || photoWidth <= 0 || photoHeight <= 0)
            return { 0.0f, 0.0f, 0.0f, 0.0f };
        const int w = photoWidth, h = photoHeight;
        const double scale = std::min ((double) editorWidth / w, (double) editorHeight / h);
        const float aspect = (float) w / (float) h;
        // The longer side gets a margin of 10 and the shorter one a share by ratio, so the inset
        // box keeps the photo's shape.
        const float mx = aspect < 1.0f ? 10.0f * aspect : 10.0f;
        const float my = aspect < 1.0f ? 10.0f : 10.0f / aspect;

        // The photo's pixel ratio fitted into the scaled size in integers.
        const int availableW = (int) (scale * w) - 1, availableH = (int) (scale * h) - 1;
        // A photo 1 pixel wide or high keeps its size, held inside the editor.
        int fw = std::min (w - 1, std::max (0, availableW)), fh = std::min (h - 1, std::max (0, availableH)), ox = 0, oy = 0;
        // Both sides must be above 1 because the code below divides by w - 1 and h - 1. Width is
        // filled first; if the photo then becomes too high, height is filled instead. The products
        // are 64 bit, since two large sides could overflow an int.
        if (w > 1 && h > 1)
        {
            fw = availableW;
            fh = (int) ((long long) availableW * (h - 1) / (w - 1));
            if (fh > availableH)
            {
                fh = availableH;
                fw = (int) ((long long) availableH * (w - 1) / (h - 1));
            }
            ox = (availableW - fw) / 2;
            oy = (availableH - fh) / 2;
        }

        const int bw = (int) ((float) fw - 2.0f * mx + 1.0f) - 1;
        const int bh = (int) ((float) fh - 2.0f * my + 1.0f) - 1;
        SxBox box;
        box.minX = (float) ((editorWidth - (bw + 1)) / 2) + mx;
        box.minY = (float) ((editorHeight - (bh + 1)) / 2) + my;
        box.maxX = box.minX + (float) bw - 2.0f * mx;
        box.maxY = box.minY + (float) bh - 2.0f * my;
        // A 60 x 60 photo in a 30 x 30 editor gives 20..9 here, an inverted box, so the fallback
        // runs: 29 * 0.85 = 24.65, width 25, box 2..26.
        if (box.minX <= box.maxX && box.minY <= box.maxY)
            return box;

        // Too small for the margins: the fitted photo at 85 %, centred without margin.
        const float left = (float) ox * fallbackScale, right = (float) (ox + fw) * fallbackScale;
        const float top = (float) oy * fallbackScale, bottom = (float) (oy + fh) * fallbackScale;
        const int width = (int) (right - left + 1.0f), height = (int) (bottom - top + 1.0f);
        box.minX = (float) ((editorWidth - width) / 2);
        box.minY = (float) ((editorHeight - height) / 2);
        box.maxX = box.minX + (float) width - 1.0f;
        box.maxY = box.minY + (float) height - 1.0f;
        return box;
    }

    int spanX (const SxBox& box) { return std::max (1, inclusiveWidth (box) - 1); }
    int spanY (const SxBox& box) { return std::max (1, inclusiveHeight (box) - 1); }

    SxBox toEditor (const SxBox& image, const SxBox& p)
    {
        const auto sw = (float) spanX (image), sh = (float) spanY (image);
        return { image.minX + p.minX * sw, image.minY + p.minY * sh, image.minX + p.maxX * sw, image.minY + p.maxY * sh };
    }

    SxBox toProportions (const SxBox& image, const SxBox& crop)
    {
        const auto sw = (float) spanX (image), sh = (float) spanY (image);
        // The far edges are measured back from the photo's far edge, so a crop that touches it
        // gives exactly 1, even for a 1-pixel photo whose span was raised to 1.
        return { (crop.minX - image.minX) / sw, (crop.minY - image.minY) / sh,
                 1.0f - (image.maxX - crop.maxX) / sw, 1.0f - (image.maxY - crop.maxY) / sh };
    }

    float aspectRatio (const SxBox& image, int mode)
    {
        if (mode == square)
            return 1.0f;
        return (float) inclusiveWidth (image) / (float) std::max (1, inclusiveHeight (image));
    }

    SxVertex constrainSize (const SxBox& image, int mode, SxVertex size)
    {
        if (mode == custom)
            return size;
        // In square mode (80, 50) becomes (50, 50). The size shrinks there and does not grow, so a
        // corner already held inside the photo stays inside.
        const float ratio = aspectRatio (image, mode);
        if (size.y > size.x)
            size.y = ratio * size.x;
        else
            size.x = ratio * size.y;
        return size;
    }

    SxBox defaultProportions (const SxBox& image, int mode)
    {
        // Half of 0.9 - 0.1 in single precision.
        const float half = (0.9f - 0.1f) / 2.0f;
        // q compares the wanted ratio with the photo's. Square on a 260 x 130 image box gives q =
        // 0.5 and the proportions 0.3, 0.1, 0.7, 0.9, about 104 by 103 pixels.
        const float q = aspectRatio (image, mode) / aspectRatio (image, custom);
        if (q >= 1.0f)
            return { 0.1f, 0.5f - half / q, 0.9f, 0.5f + half / q };
        return { 0.5f - half * q, 0.1f, 0.5f + half * q, 0.9f };
    }

    int dragModeAt (const SxBox& crop, float x, float y)
    {
        const float right = crop.minX + (float) inclusiveWidth (crop) - 1.0f;
        const float bottom = crop.minY + (float) inclusiveHeight (crop) - 1.0f;
        // The corners stand in the order of the DragMode values, since the loop index is added to
        // topLeft.
        const SxVertex corners[] = { { crop.minX, crop.minY }, { right, crop.minY }, { crop.minX, bottom }, { right, bottom } };
        for (int i = 0; i < 4; ++i)
            if (std::hypot (corners[i].x - x, corners[i].y - y) <= cornerHitRadius)
                return topLeft + i;
        if (crop != SxBox() && x >= crop.minX && x <= crop.maxX && y >= crop.minY && y <= crop.maxY)
            return moveBox;
        return noDrag;
    }

    SxVertex clampToImage (const SxBox& image, float x, float y)
    {
        return { std::clamp ((float) (int) x, (float) (int) image.minX, lastColumn (image)),
                 std::clamp ((float) (int) y, (float) (int) image.minY, lastRow (image)) };
    }

    SxBox drag (const SxBox& image, const SxBox& crop, int dragMode, int aspectMode, SxVertex last, SxVertex point)
    {
        const auto p = clampToImage (image, point.x, point.y);
        const float left = (float) (int) image.minX, top = (float) (int) image.minY;
        const float right = lastColumn (image), bottom = lastRow (image);
        SxBox c = crop;
        if (dragMode >= topLeft && dragMode <= bottomRight)
        {
            const bool movesLeft = dragMode == topLeft || dragMode == bottomLeft;
            const bool movesTop = dragMode == topLeft || dragMode == topRight;
            float x = movesLeft ? std::min (p.x, c.maxX - minimumCropSize) : std::max (p.x, c.minX + minimumCropSize);
            float y = movesTop ? std::min (p.y, c.maxY - minimumCropSize) : std::max (p.y, c.minY + minimumCropSize);
            x = std::clamp (x, left, right);
            y = std::clamp (y, top, bottom);
            const auto size = constrainSize (image, aspectMode, { movesLeft ? c.maxX - x : x - c.minX, movesTop ? c.maxY - y : y - c.minY });
            // The opposite corner stays fixed. With a crop of 20..279 by 35..164 in square mode,
            // dragging the top left to (100, 50) leaves 179 x 114, cut to 114 x 114, so the corner
            // lands at (165, 50).
            if (movesLeft) c.minX = c.maxX - size.x; else c.maxX = c.minX + size.x;
            if (movesTop) c.minY = c.maxY - size.y; else c.maxY = c.minY + size.y;
            return c;
        }
        if (dragMode != moveBox)
            return c;
        // dx and dy are the pointer's step negated. Near an edge the step is cut to the room left:
        // with the crop at 25 and the photo at 20, a step of 10 to the left becomes 5. Opposite
        // edges take the same step, which keeps the size.
        float dx = last.x - p.x, dy = last.y - p.y;
        if (c.minX - dx < image.minX) dx = std::min (c.minX - image.minX, dx);
        if (c.maxX - dx > right) dx = -std::min (right - c.maxX, -dx);
        if (c.minY - dy < image.minY) dy = std::min (c.minY - image.minY, dy);
        if (c.maxY - dy > bottom) dy = -std::min (bottom - c.maxY, -dy);
        return { c.minX - dx, c.minY - dy, c.maxX - dx, c.maxY - dy };
    }
}
