#include "imaging/filters/TensorFields.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/pixels/ParallelRows.h"

#include <CImg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

using cimg_library::CImg;

TensorField::TensorField (int width, int height)
    : w (std::max (width, 0)), h (std::max (height, 0)), values ((size_t) w * (size_t) h * 3, 0.0f)
{
}

namespace
{
    // The three planes of a CImg tensor image (CImg keeps channels as planes, as TensorField does).
    TensorField fromCImg (const CImg<float>& field)
    {
        if (field.is_empty() || field.spectrum() < 3)
            return {};
        TensorField result (field.width(), field.height());
        const size_t planeSize = (size_t) field.width() * (size_t) field.height();
        for (int c = 0; c < 3; ++c)
            std::memcpy (result.plane ((TensorField::Component) c), field.data (0, 0, 0, (unsigned int) c),
                         planeSize * sizeof (float));
        return result;
    }

    // Nearest-neighbour resampling, zero boundary, no centring.
    constexpr int nearestInterpolation = 1;
    constexpr unsigned int neumannBorders = 1;
    // CImg 3 blurs with a Gaussian (van Vliet) filter by default; false selects the recursive
    // Deriche smoothing these fields were tuned with.
    constexpr bool dericheBlur = false;
    // CImg 3 takes a flag in place of the old scheme number: true is the forward-backward scheme.
    constexpr bool forwardBackwardScheme = true;

    float sizeScale (int width, int height)
    {
        return (float) std::max (width, height) / 1024.0f;
    }

    // The colour planes at w x h, sampled as CImg's nearest resize samples: column x reads the image's
    // column x * width / w and row y its row y * height / h (integer division), so a large photo is never
    // copied whole before it is reduced.
    CImg<unsigned char> colourPlanes (const SxImageRgbaBytes& image, int w, int h)
    {
        const int64_t width = image.getWidth(), height = image.getHeight();
        CImg<unsigned char> planes ((unsigned int) w, (unsigned int) h, 1, 3);
        unsigned char* red = planes.data (0, 0, 0, 0);
        unsigned char* green = planes.data (0, 0, 0, 1);
        unsigned char* blue = planes.data (0, 0, 0, 2);
        std::vector<int> columns ((size_t) w);
        for (int x = 0; x < w; ++x)
            columns[(size_t) x] = (int) ((int64_t) x * width / w);
        for (int y = 0; y < h; ++y)
        {
            const uint8_t* row = image.getRow ((int) ((int64_t) y * height / h));
            const size_t rowStart = (size_t) y * (size_t) w;
            for (int x = 0; x < w; ++x)
            {
                const uint8_t* p = row + (size_t) columns[(size_t) x] * 4;
                red[rowStart + (size_t) x] = p[1];
                green[rowStart + (size_t) x] = p[2];
                blue[rowStart + (size_t) x] = p[3];
            }
        }
        return planes;
    }

    // The mask's samples on a w x h grid, sampled as colourPlanes samples: the rectangle of the grid at
    // (left, top), width x height.
    struct GridRect
    {
        int left = 0, top = 0, width = 0, height = 0;
    };

    std::vector<int> gridSamples (int64_t size, int n)
    {
        std::vector<int> at ((size_t) n);
        for (int i = 0; i < n; ++i)
            at[(size_t) i] = (int) ((int64_t) i * size / n);
        return at;
    }

    CImg<float> maskPlane (const SxImageAlphaByte& mask, int w, int h, const GridRect& rect)
    {
        const std::vector<int> columns = gridSamples (mask.getWidth(), w), rows = gridSamples (mask.getHeight(), h);
        CImg<float> plane ((unsigned int) rect.width, (unsigned int) rect.height, 1, 1);
        for (int y = 0; y < rect.height; ++y)
        {
            const uint8_t* row = mask.getRow (rows[(size_t) (rect.top + y)]);
            const int* column = columns.data() + rect.left;
            float* out = plane.data (0, (unsigned int) y);
            for (int x = 0; x < rect.width; ++x)
                out[x] = (float) row[column[x]];
        }
        return plane;
    }

    CImg<float> maskPlane (const SxImageAlphaByte& mask, int w, int h)
    {
        return maskPlane (mask, w, h, GridRect { 0, 0, w, h });
    }

    // The bounding box of the non-zero samples on a w x h grid; width 0 when there is none.
    GridRect inkedSamples (const SxImageAlphaByte& mask, int w, int h)
    {
        const std::vector<int> columns = gridSamples (mask.getWidth(), w), rows = gridSamples (mask.getHeight(), h);
        int left = w, right = -1, top = h, bottom = -1;
        for (int y = 0; y < h; ++y)
        {
            const uint8_t* row = mask.getRow (rows[(size_t) y]);
            int first = -1, last = -1;
            for (int x = 0; x < w; ++x)
                if (row[columns[(size_t) x]] != 0)
                {
                    first = first < 0 ? x : first;
                    last = x;
                }
            if (first < 0)
                continue;
            left = std::min (left, first);
            right = std::max (right, last);
            top = std::min (top, y);
            bottom = y;
        }
        if (right < 0)
            return {};
        return { left, top, right - left + 1, bottom - top + 1 };
    }

    template <typename T>
    void resizeNearest (CImg<T>& image, int width, int height)
    {
        image.resize (width, height, -100, -100, nearestInterpolation, 0, 0.0f, 0.0f, 0.0f, 0.0f);
    }

    // diffusion_tensors' own first steps (blur by presmoothing, stretch to 0..255), which it skips when
    // asked for no blur on values already spanning 0..255.
    void presmooth (CImg<float>& values, float presmoothing)
    {
        values.blur (presmoothing);
        values.normalize (0.0f, 255.0f);
    }

    // planes are at the working size already: the grid, or width x height when fullSize. With
    // presmoothed set, their blur and stretch are done.
    CImg<float> diffusionTensorsFromPlanes (CImg<float> field, int width, int height, bool resizeBack, bool fullSize,
                                            float smoothing, float presmoothing, bool presmoothed = false)
    {
        // diffusion_tensors blurs with CImg's default filter inside; that choice is not exposed.
        field.diffusion_tensors (0.0f, 1.0f, presmoothed ? 0.0f : presmoothing, smoothing + 1.0f, false);
        field *= sizeScale (width, height);
        if (! fullSize && resizeBack)
            resizeNearest (field, width, height);
        return field;
    }
}

namespace
{
    // CImg's blur of every plane, each plane on its own worker: the blur never mixes planes.
    void blurPlanes (CImg<float>& planes, float sigma)
    {
        parallelForRows (planes.spectrum(), 1, [&] (int first, int end)
        {
            for (int c = first; c < end; ++c)
                planes.get_shared_channel ((unsigned int) c).blur (sigma, neumannBorders, dericheBlur);
        });
    }

    // The structure tensors of planes on the working grid: presmoothed and stretched to 0..255, the
    // tensors smoothed.
    TensorField structureTensorsOfPlanes (CImg<float> values, float smoothing, float presmoothing)
    {
        blurPlanes (values, presmoothing);
        values.normalize (0.0f, 255.0f);
        CImg<float> tensors = values.get_structure_tensors (forwardBackwardScheme);
        blurPlanes (tensors, smoothing + 1.0f);
        return fromCImg (tensors);
    }

    // structureTensorsOfPlanes of three copies of one plane, worked out on that one. CImg adds each
    // plane's terms to sums starting at 0, so three equal planes give (0 + t) + t + t, summed so here.
    TensorField structureTensorsOfGreyPlane (CImg<float> plane, float smoothing, float presmoothing)
    {
        plane.blur (presmoothing, neumannBorders, dericheBlur);
        plane.normalize (0.0f, 255.0f);
        CImg<float> tensors = plane.get_structure_tensors (forwardBackwardScheme);
        float* v = tensors.data();
        const int width = tensors.width();
        parallelForRows (tensors.height() * tensors.spectrum(), rowsForPixels (width), [&] (int first, int end)
        {
            for (size_t i = (size_t) first * (size_t) width; i < (size_t) end * (size_t) width; ++i)
            {
                float sum = 0.0f;
                sum += v[i];
                sum += v[i];
                sum += v[i];
                v[i] = sum;
            }
        });
        blurPlanes (tensors, smoothing + 1.0f);
        return fromCImg (tensors);
    }
}

TensorGridSize tensorWorkingGrid (int width, int height)
{
    const int64_t w = std::max (1, width), h = std::max (1, height);
    const int64_t tall = h * 1000 / w;
    if (tall <= 1000)
        return { 1001, (int) tall + 1 };
    return { (int) (w * 1000 / h) + 1, 1001 };
}

TensorField computeStructureTensors (const SxImageRgbaBytes& image, float smoothing, float presmoothing)
{
    if (image.isEmpty())
        return {};
    const TensorGridSize grid = tensorWorkingGrid (image.getWidth(), image.getHeight());
    return structureTensorsOfPlanes (CImg<float> (colourPlanes (image, grid.width, grid.height)), smoothing, presmoothing);
}

TensorField computeStructureTensors (const SxImageAlphaByte& mask, float smoothing, float presmoothing)
{
    if (mask.isEmpty())
        return {};
    const TensorGridSize grid = tensorWorkingGrid (mask.getWidth(), mask.getHeight());
    return structureTensorsOfGreyPlane (maskPlane (mask, grid.width, grid.height), smoothing, presmoothing);
}

TensorField diffusionTensorsFromImage (const SxImageRgbaBytes& image, bool resizeBack, bool fullSize,
                                       float smoothing, float presmoothing)
{
    if (image.isEmpty())
        return {};
    const int w = image.getWidth(), h = image.getHeight();
    const TensorGridSize grid = fullSize ? TensorGridSize { w, h } : tensorWorkingGrid (w, h);
    return fromCImg (diffusionTensorsFromPlanes (CImg<float> (colourPlanes (image, grid.width, grid.height)), w, h, resizeBack,
                                                 fullSize, smoothing, presmoothing));
}

TensorField diffusionTensorsFromMask (const SxImageAlphaByte& mask, bool resizeBack, bool fullSize,
                                      float smoothing, float presmoothing)
{
    if (mask.isEmpty())
        return {};
    const int w = mask.getWidth(), h = mask.getHeight();
    const TensorGridSize grid = fullSize ? TensorGridSize { w, h } : tensorWorkingGrid (w, h);
    // The three channels would be equal up to the tensors: one is smoothed and copied to the others.
    CImg<float> plane = maskPlane (mask, grid.width, grid.height);
    presmooth (plane, presmoothing);
    CImg<float> planes ((unsigned int) grid.width, (unsigned int) grid.height, 1, 3);
    for (unsigned int c = 0; c < 3; ++c)
        std::memcpy (planes.data (0, 0, 0, c), plane.data(), plane.size() * sizeof (float));
    plane.assign();
    return fromCImg (diffusionTensorsFromPlanes (std::move (planes), w, h, resizeBack, fullSize, smoothing, presmoothing, true));
}

TensorField diffusionTensorsNearMask (const SxImageAlphaByte& mask, float smoothing, float presmoothing)
{
    if (mask.isEmpty())
        return {};
    const int w = mask.getWidth(), h = mask.getHeight();
    const TensorGridSize grid = tensorWorkingGrid (w, h);
    const GridRect ink = inkedSamples (mask, grid.width, grid.height);

    // The field of a flat mask, which the whole grid's field approaches away from the ink.
    CImg<float> flat (3, 3, 1, 3, 0.0f);
    flat = diffusionTensorsFromPlanes (std::move (flat), w, h, false, false, smoothing, presmoothing);
    TensorField result (grid.width, grid.height);
    for (int c = 0; c < 3; ++c)
        std::fill_n (result.plane ((TensorField::Component) c), (size_t) grid.width * (size_t) grid.height,
                     flat (1, 1, 0, (unsigned int) c));
    if (ink.width == 0)
        return result;

    // Both recursive blurs' tails decay by about exp (-1 / sigma) a sample.
    const int margin = (int) std::ceil (12.0f * (std::max (presmoothing, 0.0f) + std::max (smoothing + 1.0f, 0.0f))) + 2;
    GridRect rect;
    rect.left = std::max (0, ink.left - margin);
    rect.top = std::max (0, ink.top - margin);
    rect.width = std::min (grid.width, ink.left + ink.width + margin) - rect.left;
    rect.height = std::min (grid.height, ink.top + ink.height + margin) - rect.top;

    CImg<float> plane = maskPlane (mask, grid.width, grid.height, rect);
    presmooth (plane, presmoothing);
    CImg<float> planes ((unsigned int) rect.width, (unsigned int) rect.height, 1, 3);
    for (unsigned int c = 0; c < 3; ++c)
        std::memcpy (planes.data (0, 0, 0, c), plane.data(), plane.size() * sizeof (float));
    plane.assign();
    const CImg<float> field = diffusionTensorsFromPlanes (std::move (planes), w, h, false, false, smoothing, presmoothing, true);
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < rect.height; ++y)
            std::memcpy (&result.at (rect.left, rect.top + y, (TensorField::Component) c),
                         field.data (0, (unsigned int) y, 0, (unsigned int) c), (size_t) rect.width * sizeof (float));
    return result;
}

TensorField maskTensorField (const SxImageAlphaByte& mask)
{
    if (mask.isEmpty())
        return {};
    const float s = sizeScale (mask.getWidth(), mask.getHeight());
    CImg<float> field ((unsigned int) mask.getWidth(), (unsigned int) mask.getHeight(), 1, 1);
    std::copy_n (mask.getData(), mask.getPixelCount(), field.data());
    field.diffusion_tensors (0.0f, 1.0f, s, 1.1f * s, false);
    return fromCImg (field);
}
