/*
 * Fills a mask with the mean of bytes 1 to 3 of each four-byte pixel, keeping the mask's buffer
 * when it already has the image's size, and shares the rows out through parallelForRows.
 */
#include "imaging/pixels/AlphaFromRgba.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/pixels/ParallelRows.h"

void alphaFromRgbaMean (SxImageAlphaByte& mask, const SxImageRgbaBytes& image)
{
    const int width = image.getWidth(), height = image.getHeight();
    if (mask.getWidth() != width || mask.getHeight() != height || mask.getData() == nullptr)
        mask.adoptPixels (SxSmartPtr::allocateZeroed (width, height, 1), width, height);
    if (image.isEmpty())
        return;
    parallelForRows (height, rowsForPixels (width), [&] (int first, int end)
    {
        for (int y = first; y < end; ++y)
        {
            const uint8_t* in = image.getRow (y);
            uint8_t* out = mask.getRow (y);
            // Bytes 10, 20 and 31 add up to 61 and give 20; byte 0 is skipped.
            for (int x = 0; x < width; ++x, in += 4)
                out[x] = (uint8_t) (((unsigned) in[1] + in[2] + in[3]) / 3);
        }
    });
}
