#pragma once

#include <cstddef>
#include <vector>

class SxImageAlphaByte;
class SxImageRgbaBytes;

// A field of 2 x 2 symmetric tensors on a grid: three float planes, Ixx, Ixy and Iyy, each row by row.
// The default field is empty (0 x 0, no planes).
class TensorField
{
public:
    enum Component { xx = 0, xy = 1, yy = 2 };

    TensorField() = default;
    TensorField (int width, int height);  // every value 0

    int width() const noexcept { return w; }
    int height() const noexcept { return h; }
    bool isEmpty() const noexcept { return values.empty(); }

    // The value of one component at (x, y); no bounds check.
    float& at (int x, int y, Component c) noexcept { return values[index (x, y, c)]; }
    float at (int x, int y, Component c) const noexcept { return values[index (x, y, c)]; }

    // The plane of one component: width * height values.
    float* plane (Component c) noexcept { return values.data() + (size_t) c * (size_t) w * (size_t) h; }
    const float* plane (Component c) const noexcept { return values.data() + (size_t) c * (size_t) w * (size_t) h; }

private:
    size_t index (int x, int y, Component c) const noexcept
    {
        return ((size_t) c * (size_t) h + (size_t) y) * (size_t) w + (size_t) x;
    }

    int w = 0, h = 0;
    std::vector<float> values;
};

struct TensorGridSize
{
    int width = 0;
    int height = 0;
};

// The grid heavy tensor work runs on: 1001 samples on the longer side, the shorter in proportion
// (4000 x 3000 gives 1001 x 751). Both sizes must be positive.
TensorGridSize tensorWorkingGrid (int width, int height);

// Structure tensors of the colour planes on the working grid. Callers pass 1.75 and 1.
TensorField computeStructureTensors (const SxImageRgbaBytes& image, float smoothing, float presmoothing);

// The same for a mask, as for an image whose three colour planes hold the mask's byte.
TensorField computeStructureTensors (const SxImageAlphaByte& mask, float smoothing, float presmoothing);

// Diffusion tensors of the colour planes on the working grid (or at the image's size with fullSize),
// scaled by max(width, height) / 1024; with resizeBack (and not fullSize) resized to the image's size.
TensorField diffusionTensorsFromImage (const SxImageRgbaBytes& image, bool resizeBack, bool fullSize,
                                       float smoothing, float presmoothing);

// The same for a mask, its byte replicated into three channels.
TensorField diffusionTensorsFromMask (const SxImageAlphaByte& mask, bool resizeBack, bool fullSize,
                                      float smoothing, float presmoothing);

// diffusionTensorsFromMask on the working grid (no resize back), worked out only on the grid samples
// around the mask's non-zero ones: their bounding box grown by 12 times the sum of the two blurs'
// sigmas, beyond which the recursive blurs' tails no longer change the field over the box (it equals
// the whole grid's there). Outside the grown box it is the field of a flat mask, which the whole
// grid's approaches to within 1e-4.
TensorField diffusionTensorsNearMask (const SxImageAlphaByte& mask, float smoothing, float presmoothing);

// Diffusion tensors of a mask at its own size, smoothing derived from its size.
TensorField maskTensorField (const SxImageAlphaByte& mask);
