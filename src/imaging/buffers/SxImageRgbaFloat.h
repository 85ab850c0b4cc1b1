#pragma once

#include "imaging/buffers/SxSmartPtr.h"

struct SxBox;

// Colour image of four 32-bit floats per pixel, stored in the order the writer passes them.
class SxImageRgbaFloat : public SxSmartPtr
{
public:
    SxImageRgbaFloat (int width, int height); // zero-filled, owns its pixels
    ~SxImageRgbaFloat() override;

    size_t getBytesPerPixel() const noexcept override { return 16; }

    bool ownsPixels() const noexcept { return ownsData; }

    float* getRow (int y) const noexcept { return reinterpret_cast<float*> (pixels) + (size_t) width * (size_t) y * 4; }

    // Stores four floats at (x, y) in argument order; no bounds check.
    void setPixel (int x, int y, float v0, float v1, float v2, float v3) noexcept
    {
        float* p = getRow (y) + (size_t) x * 4;
        p[0] = v0; p[1] = v1; p[2] = v2; p[3] = v3;
    }

    // Copies the box (inclusive, truncated to integers) of source so its top-left lands at (positionX, positionY).
    // No clipping: the caller keeps box and position inside both images. The unset box copies nothing.
    void copyBoxFrom (const SxImageRgbaFloat& source, const SxBox& box, float positionX, float positionY) noexcept;

private:
    bool ownsData = true;
};
