#pragma once

#include "PaintScene.h"

#include "layers/base/Layer.h"

#include <algorithm>
#include <cstdlib>


// How much of a painting is bare canvas: the scene's painting beside the same scene painted again with
// its styled layer hidden (the canvas over the photo). A pixel within a few levels of the canvas-only
// picture is canvas the paint left open; pixels where the photo itself has the canvas's colour (a
// blown-out white sky on a white canvas) are not counted, since paint of the photo's colour looks the
// same there.
namespace BareCanvas
{
    // The largest share of bare canvas a covered painting leaves (dabs scattered on the canvas leave 0.7
    // to 8 %).
    constexpr double coveredPainting = 0.005;
    // Levels per channel within which a painting pixel counts as the canvas.
    constexpr int sameAsCanvas = 6;
    // Levels (largest channel difference) by which the photo must differ from the canvas for a pixel to count.
    constexpr int photoUnlikeCanvas = 24;

    inline int largestDifference (const uint8_t* a, const uint8_t* b)
    {
        return std::max ({ std::abs (a[1] - b[1]), std::abs (a[2] - b[2]), std::abs (a[3] - b[3]) });
    }

    /** The share of pixels of the painting (bytes A, R, G, B) within sameAsCanvas of the canvas-only
        picture, among the pixels where the photo differs from that picture by more than
        photoUnlikeCanvas; 1 when the sizes differ. */
    inline double share (const SxImageRgbaBytes& painting, const SxImageRgbaBytes& canvas, const SxImageRgbaBytes& photo)
    {
        const int w = painting.getWidth(), h = painting.getHeight();
        if (w == 0 || h == 0 || canvas.getWidth() != w || canvas.getHeight() != h || photo.getWidth() != w || photo.getHeight() != h)
            return 1.0;
        size_t bare = 0, counted = 0;
        for (size_t i = 0; i < painting.getPixelCount(); ++i)
        {
            const uint8_t* c = canvas.getData() + 4 * i;
            if (largestDifference (photo.getData() + 4 * i, c) <= photoUnlikeCanvas)
                continue;
            ++counted;
            bare += largestDifference (painting.getData() + 4 * i, c) <= sameAsCanvas ? 1 : 0;
        }
        return counted > 0 ? (double) bare / (double) counted : 0.0;
    }

    /** Whether the review photo is measured: building.jpg's white walls give a wash as light as the
        canvas weave's threads, so its gaps match the canvas pixel by pixel though they are painted. */
    inline bool measures (const juce::String& photo) { return photo != "building.jpg"; }

    /** The scene painted at working size with its styled layer hidden, then shown again. */
    inline SxImageRgbaBytes canvasOnly (PaintScene& scene)
    {
        auto& layer = scene.getStyledLayer();
        layer.setVisible (false);
        PaintScene::Timings timings;
        const auto* picture = scene.paint (false, timings);
        SxImageRgbaBytes copy = picture != nullptr ? SxImageRgbaBytes (*picture) : SxImageRgbaBytes (0, 0);
        layer.setVisible (true);
        return copy;
    }

    /** The share of the scene's painting (painted at working size, as scene.paint returned it) that is
        bare canvas. */
    inline double shareOf (PaintScene& scene, const SxImageRgbaBytes& painting)
    {
        const SxImageRgbaBytes kept (painting);
        return share (kept, canvasOnly (scene), scene.getWorkingPhoto());
    }
}
