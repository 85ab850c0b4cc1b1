/*
 * Makes a grey mask from a four-byte colour image and resizes masks by drawing them into a new
 * buffer. The grey path hands each row to AlphaMean::rowVector, which takes blocks of 16 pixels
 * and leaves the tail to rowScalar; both give the same bytes, so the block size never shows in the
 * result. The resize path settles the mode and leaves the drawing to resampleAlphaRect.
 */
#include "imaging/pixels/AlphaMaskUtilities.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/pixels/AlphaRectOps.h"
#include "imaging/pixels/ParallelRows.h"

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace
{
    constexpr int blockPixels = 16;
    // This is 65536 / 3 rounded up, so the product exceeds the exact one by sum * 2 / 3, at most
    // 510 of 65536. That is too little to reach the next whole number: 764 gives 254.67 and so
    // 254.
    constexpr uint32_t divideBy3Multiplier = 21846; // sum * 21846 >> 16 == sum / 3 for sum <= 765

    inline uint8_t meanOf (const uint8_t* px) noexcept
    {
        return (uint8_t) (((uint32_t) px[1] + px[2] + px[3]) / 3u);
    }

#if defined(__SSE2__)
    // Red + green + blue of four packed pixels as 32-bit lanes.
    inline __m128i channelSums (const uint8_t* px) noexcept
    {
        const __m128i v = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (px));
        const __m128i byteMask = _mm_set1_epi32 (0xff);
        const __m128i r = _mm_and_si128 (_mm_srli_epi32 (v, 8), byteMask);
        const __m128i g = _mm_and_si128 (_mm_srli_epi32 (v, 16), byteMask);
        // The fourth byte is the top one of the little-endian lane, so the shift alone isolates
        // it.
        const __m128i b = _mm_srli_epi32 (v, 24);
        return _mm_add_epi32 (_mm_add_epi32 (r, g), b);
    }

    inline void meanBlock (const uint8_t* px, uint8_t* out) noexcept
    {
        const __m128i multiplier = _mm_set1_epi16 ((short) divideBy3Multiplier);
        // Sums are at most 765, so the signed packing to 16 bits changes none and keeps the pixel
        // order.
        const __m128i low = _mm_packs_epi32 (channelSums (px), channelSums (px + 16));
        const __m128i high = _mm_packs_epi32 (channelSums (px + 32), channelSums (px + 48));
        // The high half of each 16 x 16 bit product is the shift by 16; means of at most 255 pass
        // the byte packing unchanged.
        const __m128i means = _mm_packus_epi16 (_mm_mulhi_epu16 (low, multiplier), _mm_mulhi_epu16 (high, multiplier));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (out), means);
    }
#else
    inline void meanBlock (const uint8_t* px, uint8_t* out) noexcept
    {
        for (int i = 0; i < blockPixels; ++i, px += 4)
            out[i] = (uint8_t) ((((uint32_t) px[1] + px[2] + px[3]) * divideBy3Multiplier) >> 16);
    }
#endif
}

namespace AlphaMean
{
    void rowScalar (const uint8_t* argb, uint8_t* out, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            out[i] = meanOf (argb + 4 * i);
    }

    void rowVector (const uint8_t* argb, uint8_t* out, int count) noexcept
    {
        int i = 0;
        // Only whole blocks are read, so nothing past the row is touched: 35 pixels make two
        // blocks and a tail of 3.
        for (; i + blockPixels <= count; i += blockPixels)
            meanBlock (argb + 4 * i, out + i);
        rowScalar (argb + 4 * i, out + i, count - i);
    }
}

void alphaFromRgbaMean (SxImageAlphaByte& mask, const SxSmartPtr& image)
{
    const int w = image.getWidth(), h = image.getHeight();
    mask.adoptPixels (SxSmartPtr::allocateZeroed (w, h, 1), w, h);
    // An image of another pixel size leaves the new mask zeroed.
    if (image.isEmpty() || image.getBytesPerPixel() != 4)
        return;
    parallelForRows (h, rowsForPixels (w), [&] (int first, int end)
    {
        for (int y = first; y < end; ++y)
            AlphaMean::rowVector (image.getRow (y), mask.getRow (y), w);
    });
}

void resizeAlphaImage (SxImageAlphaByte& mask, int width, int height, int mode)
{
    SxImageAlphaByte resized (width, height);
    const int oldWidth = mask.getWidth(), oldHeight = mask.getHeight();
    if (mode != AlphaMean::blankMode && ! mask.isEmpty() && ! resized.isEmpty())
    {
        // Settled before the call because resampleAlphaRect resolves mode 4 the other way round,
        // with bilinear for a wider destination.
        if (mode == alphaBoxOrBilinear && oldWidth != width)
            mode = oldWidth > width ? alphaBilinear : alphaBoxAverage;
        // Boxes are inclusive: the last column and row are width - 1 and height - 1.
        resampleAlphaRect (resized, mask,
                           SxBox (0.0f, 0.0f, (float) (oldWidth - 1), (float) (oldHeight - 1)),
                           SxBox (0.0f, 0.0f, (float) (width - 1), (float) (height - 1)), mode);
    }
    // The old pixels are the source of the drawing, so the mask is replaced last.
    mask.adoptPixels (resized.detachPixels(), width, height);
}
