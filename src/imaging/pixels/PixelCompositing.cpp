/*
 * Combines images of four-byte pixels in place: laying one over or behind another, blending
 * through masks, scaling alpha and converting premultiplied colour. The overloads with and without
 * a box meet in one Impl function, which prepares any tables it needs, turns the box into a span
 * clipped to the images and hands rows to the worker pool through forRows. Row helpers read shared
 * constant data and write just their own destination row, so rows may run in any order. SSE2 loops
 * take groups of two or four pixels, leave the remainder to scalar loops and must produce the same
 * bytes as these.
 */
#include "imaging/pixels/PixelCompositing.h"

#include "imaging/buffers/BoxSpan.h"
#include "imaging/pixels/ParallelRows.h"
#include "imaging/pixels/PixelMath.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <initializer_list>

namespace
{
    // The code depends on alpha being byte 0 and red, green and blue being bytes 1 to 3: colour
    // loops run from R to B, and the vector code takes alpha from the low byte of each lane.
    constexpr int A = PixelOffset::alpha, R = PixelOffset::red, G = PixelOffset::green, B = PixelOffset::blue;

    // 1 / a computed in double precision and rounded to single precision, for every alpha 1..255.
    struct ReciprocalTable
    {
        float value[256];
        ReciprocalTable()
        {
            // Slot 0 just lets alpha index the table directly; the blends skip a layer of alpha 0,
            // so the alpha sum they look up is at least 1.
            value[0] = 0.0f;
            for (int a = 1; a < 256; ++a)
                value[a] = (float) (1.0 / (double) a);
        }
    };

    const float* reciprocals()
    {
        // Built on the first call and constant afterwards. Callers fetch the pointer before they
        // start the row jobs, so the pixel loops index plain memory without the initialisation
        // check of a local static.
        static const ReciprocalTable table;
        return table.value;
    }

    // (sum) / A by the reciprocal rule: the single-precision sum times the single-precision reciprocal, truncated.
    inline uint8_t divideByAlpha (uint32_t sum, float reciprocal)
    {
        // An exact division is not interchangeable with this. For sum 41 and alpha 41 the
        // reciprocal is rounded down, the single-precision product is 0.99999994 and the byte
        // becomes 0, where an integer division would give 1.
        return (uint8_t) (int) ((float) sum * reciprocal);
    }

    // The pixels an operation visits: the box (the whole first image for none, the unset or the all-zero
    // box), kept inside every image given.
    BoxSpan spanOver (const SxBox* box, std::initializer_list<const SxSmartPtr*> images)
    {
        // The first image is the destination in each call below, so it sets the extent when there
        // is no box. A 100 by 50 destination with an 80 by 60 source gives columns 0 to 79 and
        // rows 0 to 49.
        const SxSmartPtr& first = **images.begin();
        BoxSpan span = box != nullptr && ! isEmptyBox (*box) ? boxSpan (*box) : wholeSpan (first.getWidth(), first.getHeight());
        for (const SxSmartPtr* image : images)
        {
            span = span.clippedTo (image->getWidth(), image->getHeight());
            if (image->getData() == nullptr)
                return {};
        }
        return span;
    }

    // Does no bounds check and assumes four bytes per pixel, so x and y must come from a span that
    // spanOver has clipped. One-byte masks add x to getRow instead.
    inline uint8_t* pixelAt (const SxSmartPtr& image, int x, int y) { return image.getRow (y) + (size_t) x * 4; }

    // Lays colour (sr, sg, sb) with alpha e (1..254) over d: A = e + mul255(da, 255 - e).
    inline void blendOver (uint8_t* d, uint32_t sr, uint32_t sg, uint32_t sb, uint32_t e, const float* inv)
    {
        // m is the share of the destination that still shows. It is at most 255 - e, so a stays
        // within 1 to 255 and is a valid table index. With e 128 over an opaque pixel, m is 127
        // and a is 255; red 200 over red 100 gives (200 * 128 + 100 * 127) / 255 = 150.2, stored
        // as 150.
        const uint32_t m = div255 ((uint32_t) d[A] * (255u - e));
        const uint32_t a = e + m;
        const float r = inv[a];
        d[R] = divideByAlpha (sr * e + d[R] * m, r);
        d[G] = divideByAlpha (sg * e + d[G] * m, r);
        d[B] = divideByAlpha (sb * e + d[B] * m, r);
        d[A] = (uint8_t) a;
    }

#if defined(__SSE2__)
    // Four pixels at a time with the same integer steps and the same single-precision reciprocal
    // (1.0f / A equals 1 / A rounded from double precision for every A from 1 to 255).
    namespace simd
    {
        // Products of lanes below 65536 whose result stays below 65536.
        inline __m128i mulSmall (__m128i a, __m128i b) { return _mm_mullo_epi16 (a, b); }

        inline __m128i div255 (__m128i p)
        {
            // Rounds p / 255 to the nearest integer without a division. For p = 32385 the inner
            // shift gives 127, and (32385 + 127 + 128) >> 8 is 127.
            const __m128i k128 = _mm_set1_epi32 (128);
            return _mm_srli_epi32 (_mm_add_epi32 (_mm_add_epi32 (p, _mm_srli_epi32 (_mm_add_epi32 (p, k128), 8)), k128), 8);
        }

        inline __m128i select (__m128i mask, __m128i ifSet, __m128i otherwise)
        {
            // Works bit by bit, so each mask lane has to be all ones or all zeros, as the integer
            // compares produce.
            return _mm_or_si128 (_mm_and_si128 (mask, ifSet), _mm_andnot_si128 (mask, otherwise));
        }

        inline __m128i byteLane (__m128i v, int shift) { return _mm_and_si128 (_mm_srli_epi32 (v, shift), _mm_set1_epi32 (0xff)); }

        // blendOver for four pixels of d, the colour taken from the packed pixels s, weights e 1..255.
        inline __m128i blendOver (__m128i d, __m128i s, __m128i e)
        {
            const __m128i ff = _mm_set1_epi32 (0xff);
            // SSE2 lacks a 32-bit low multiply, so the product is taken in 16-bit halves. That
            // works because both factors are at most 255: the upper halves are zero and the
            // largest product, 65025, fits the lower half.
            const __m128i m = div255 (mulSmall (_mm_and_si128 (d, ff), _mm_sub_epi32 (ff, e)));
            const __m128i a = _mm_add_epi32 (e, m);
            // A lane of weight 0 may also come in here. If its destination alpha is 0 as well, the
            // division gives infinity and the colour of that lane is meaningless, so callers must
            // discard it with select, as both row loops do.
            const __m128 r = _mm_div_ps (_mm_set1_ps (1.0f), _mm_cvtepi32_ps (a));
            __m128i out = a;
            for (int shift = 8; shift <= 24; shift += 8)
            {
                // The weights e and m add up to a, so the sum is at most 255 * a. The quotient
                // therefore stays below 256 and cannot spill into the next byte when it is shifted
                // into place.
                const __m128i sum = _mm_add_epi32 (mulSmall (byteLane (s, shift), e), mulSmall (byteLane (d, shift), m));
                // Truncates like the cast in divideByAlpha; the rounding conversion
                // _mm_cvtps_epi32 would change bytes.
                const __m128i c = _mm_cvttps_epi32 (_mm_mul_ps (_mm_cvtepi32_ps (sum), r));
                out = _mm_or_si128 (out, _mm_slli_epi32 (c, shift));
            }
            return out;
        }

        // Unaligned access is needed because a span can begin at any pixel of a row, so the
        // address need not be a multiple of 16.
        inline __m128i load (const uint8_t* p) { return _mm_loadu_si128 (reinterpret_cast<const __m128i*> (p)); }
        inline void store (uint8_t* p, __m128i v) { _mm_storeu_si128 (reinterpret_cast<__m128i*> (p), v); }
    }
#endif

    // The reference for each pixel; the vector paths give the same bytes.
    void overPixels (uint8_t* d, const uint8_t* s, int n, const float* inv)
    {
        for (int i = 0; i < n; ++i, d += 4, s += 4)
        {
            const uint32_t sa = s[A];
            if (sa == 0)
                continue;
            if (sa == 255)
            {
                std::memcpy (d, s, 4);
                continue;
            }
            blendOver (d, s[R], s[G], s[B], sa, inv);
        }
    }

    void overRow (uint8_t* d, const uint8_t* s, int n, const float* inv)
    {
        int i = 0;
#if defined(__SSE2__)
        const __m128i ff = _mm_set1_epi32 (0xff), zero = _mm_setzero_si128();
        for (; i + 4 <= n; i += 4, d += 16, s += 16)
        {
            const __m128i sv = simd::load (s);
            const __m128i sa = _mm_and_si128 (sv, ff);
            const __m128i transparent = _mm_cmpeq_epi32 (sa, zero);
            // The mask has one bit per byte, four per pixel, so 0xffff means that all four pixels
            // passed the compare.
            const int transparentBits = _mm_movemask_epi8 (transparent);
            if (transparentBits == 0xffff)
                continue;
            if (_mm_movemask_epi8 (_mm_cmpeq_epi32 (sa, ff)) == 0xffff)
            {
                simd::store (d, sv);
                continue;
            }
            // Mixed groups are the ones that need the old pixels. Opaque lanes come out exact
            // because 1 / 255 rounds up in single precision: c * 255 times it is never below c, so
            // truncation gives c back.
            const __m128i dv = simd::load (d);
            // An opaque source gives (255, source colour) through the same steps.
            simd::store (d, simd::select (transparent, dv, simd::blendOver (dv, sv, sa)));
        }
#endif
        // Receives the last 0 to 3 pixels, or the whole row without SSE2. The loop header moves d
        // and s even for skipped groups, so both already point at the first unhandled pixel.
        overPixels (d, s, n - i, inv);
    }

    // Premultiplied colour already contains its alpha, so it is weighted by 255 rather than by sa,
    // while the destination keeps weight m. Source byte 100 with alpha 128 over an opaque 100
    // gives (100 * 255 + 100 * 127) / 255 = 149.8, stored as 149.
    void overPremultipliedRow (uint8_t* d, const uint8_t* s, int n, const float* inv)
    {
        for (int i = 0; i < n; ++i, d += 4, s += 4)
        {
            const uint32_t sa = s[A];
            if (sa == 0)
                continue;
            if (sa == 255)
            {
                std::memcpy (d, s, 4);
                continue;
            }
            const uint32_t m = div255 ((uint32_t) d[A] * (255u - sa));
            const uint32_t a = sa + m;
            const float r = inv[a];
            for (int c = R; c <= B; ++c)
            {
                // The clamp matters when a source colour exceeds its alpha: 200 with alpha 100
                // over a transparent pixel comes to about 510, which a plain cast would wrap.
                const int v = (int) ((float) (s[c] * 255u + d[c] * m) * r);
                d[c] = clampToByte (v);
            }
            d[A] = (uint8_t) a;
        }
    }

    // The rounded product of source alpha and g is taken in two steps so that the skip test can
    // use the intermediate h, which is below 128 exactly when e would be 0. Alpha 200 with g 128
    // gives t 25600, h 25700 and e 100; alpha 1 with g 127 stops at h 127.
    void overWithOpacityPixels (uint8_t* d, const uint8_t* s, int n, uint32_t g, const float* inv)
    {
        for (int i = 0; i < n; ++i, d += 4, s += 4)
        {
            const uint32_t t = s[A] * g;
            const uint32_t h = t + ((t + 128) >> 8);
            if (h < 128)
                continue;
            const uint32_t e = (h + 128) >> 8;
            if (e == 255)
            {
                std::memcpy (d, s, 4);
                continue;
            }
            blendOver (d, s[R], s[G], s[B], e, inv);
        }
    }

    void overWithOpacityRow (uint8_t* d, const uint8_t* s, int n, uint32_t g, const float* inv)
    {
        int i = 0;
#if defined(__SSE2__)
        const __m128i ff = _mm_set1_epi32 (0xff), k128 = _mm_set1_epi32 (128), gain = _mm_set1_epi32 ((int) g);
        for (; i + 4 <= n; i += 4, d += 16, s += 16)
        {
            const __m128i sv = simd::load (s);
            // Needs g to be at most 255, or the product would not fit in 16 bits;
            // compositeOverWithOpacityImpl clamps it.
            const __m128i t = simd::mulSmall (_mm_and_si128 (sv, ff), gain);
            const __m128i h = _mm_add_epi32 (t, _mm_srli_epi32 (_mm_add_epi32 (t, k128), 8));
            // The compare is signed, which suits h because it is at most 65279 in a 32-bit lane.
            // Lanes marked here have e = 0, and the select below gives them their old pixel back.
            const __m128i keep = _mm_cmplt_epi32 (h, k128);
            if (_mm_movemask_epi8 (keep) == 0xffff)
                continue;
            const __m128i e = _mm_srli_epi32 (_mm_add_epi32 (h, k128), 8);
            const __m128i dv = simd::load (d);
            // e = 255 only for an opaque source at full opacity, which the blend turns into the source.
            simd::store (d, simd::select (keep, dv, simd::blendOver (dv, sv, e)));
        }
#endif
        overWithOpacityPixels (d, s, n - i, g, inv);
    }

    // trunc(x / a + 0.5) in double precision. Multiplying by the reciprocal lands within a few units in
    // the last place of the quotient, so away from whole numbers it truncates to the same value; near
    // one the division itself decides.
    inline uint8_t roundedQuotient (double x, double a, double reciprocal)
    {
        // With x = 30100 and a = 200 the true result is exactly 151; the reciprocal form could
        // land just under it and truncate to 150, so the division is used. The margin of 1e-9 is
        // far wider than the rounding error of values up to about 256.
        const double q = x * reciprocal + 0.5;
        const double whole = (double) (int) q;
        if (q - whole > 1.0e-9 && whole + 1.0 - q > 1.0e-9)
            return clampTruncToByte (q);
        return clampTruncToByte (x / a + 0.5);
    }

    // The masked blend in double precision for a weight w >= 1:
    // A = da + (255 - da) * w / 255, c = trunc((d.c * (A - w) + s.c * w) / A + 0.5).
    inline void maskedPixel (uint8_t* d, const uint8_t* s, double w)
    {
        const double da = d[A];
        // Colours are divided by this fractional alpha, and truncation is left to the stored byte.
        // With da 100 and w 51, a is 131 and keep is 80, so 200 over 50 gives (50 * 80 + 200 * 51)
        // / 131 + 0.5 = 108.9, stored as 108. Over a transparent pixel keep is 0 and the source
        // colour remains.
        const double a = da + (255.0 - da) * w / 255.0;
        const double keep = a - w;
        const double reciprocal = 1.0 / a;
        for (int c = R; c <= B; ++c)
            d[c] = roundedQuotient ((double) d[c] * keep + (double) s[c] * w, a, reciprocal);
        d[A] = clampTruncToByte (a);
    }

#if defined(__SSE2__)
    // maskedPixel for two neighbouring pixels at once, in the same double-precision steps; a pixel
    // whose weight is not positive is left as it was.
    void maskedPair (uint8_t* d, const uint8_t* s, int w0, int w1)
    {
        const __m128d k255 = _mm_set1_pd (255.0), half = _mm_set1_pd (0.5), zero = _mm_setzero_pd();
        const __m128d near = _mm_set1_pd (1.0e-9), one = _mm_set1_pd (1.0);
        // _mm_set_pd takes the high lane first, so the first pixel sits in the low lane of each
        // vector; the writes at the end rely on that.
        auto pair = [] (const uint8_t* p, int offset) { return _mm_set_pd ((double) p[4 + offset], (double) p[offset]); };
        auto clampTruncatePair = [&] (__m128d v) { return _mm_cvttpd_epi32 (_mm_min_pd (_mm_max_pd (v, zero), k255)); };

        const __m128d w = _mm_set_pd ((double) w1, (double) w0);
        const __m128d da = pair (d, A);
        const __m128d a = _mm_add_pd (da, _mm_div_pd (_mm_mul_pd (_mm_sub_pd (k255, da), w), k255));
        const __m128d keep = _mm_sub_pd (a, w);
        const __m128d reciprocal = _mm_div_pd (one, a);

        __m128i channel[4];
        channel[A] = clampTruncatePair (a);
        for (int c = R; c <= B; ++c)
        {
            const __m128d x = _mm_add_pd (_mm_mul_pd (pair (d, c), keep), _mm_mul_pd (pair (s, c), w));
            __m128d q = _mm_add_pd (_mm_mul_pd (x, reciprocal), half);
            const __m128d whole = _mm_cvtepi32_pd (_mm_cvttpd_epi32 (q));
            const __m128d clear = _mm_and_pd (_mm_cmpgt_pd (_mm_sub_pd (q, whole), near),
                                              _mm_cmpgt_pd (_mm_sub_pd (_mm_add_pd (whole, one), q), near));
            // One lane close to a whole number sends both through the division. The byte of the
            // other lane does not change, since both forms truncate alike away from whole numbers.
            if (_mm_movemask_pd (clear) != 3)
                q = _mm_add_pd (_mm_div_pd (x, a), half);
            channel[c] = clampTruncatePair (q);
        }
        // Weights are tested again because one pixel of the pair may have none. Its lanes can even
        // hold the result of a division by zero, when its alpha is 0 too, and must not be stored.
        if (w0 > 0)
            for (int c = 0; c < 4; ++c)
                d[c] = (uint8_t) _mm_cvtsi128_si32 (channel[c]);
        // The converted integers fill the two lowest 32-bit lanes, so a shift by 4 bytes brings
        // down the second pixel.
        if (w1 > 0)
            for (int c = 0; c < 4; ++c)
                d[4 + c] = (uint8_t) _mm_cvtsi128_si32 (_mm_srli_si128 (channel[c], 4));
    }
#endif

    // Blends n pixels by their weights; weights of 0 or below leave the pixel.
    void maskedWeightsRow (uint8_t* d, const uint8_t* s, const int* weights, int n)
    {
        int i = 0;
#if defined(__SSE2__)
        for (; i + 2 <= n; i += 2)
        {
            const int w0 = weights[i], w1 = weights[i + 1];
            if (w0 <= 0 && w1 <= 0)
                continue;
            maskedPair (d + (size_t) i * 4, s + (size_t) i * 4, w0, w1);
        }
#endif
        // Takes the odd last pixel, or the whole run without SSE2.
        for (; i < n; ++i)
            if (weights[i] > 0)
                maskedPixel (d + (size_t) i * 4, s + (size_t) i * 4, (double) weights[i]);
    }

    // Bounds the stack array, so rows of any length need no allocation: 1000 pixels go through as
    // 512 and 488. The size is even so that full chunks split into pairs with nothing left over.
    constexpr int weightChunk = 512;

    // Weights are worked out first and blended afterwards, so this and maskedWithOpacityRow differ
    // just in the weight formula. Mask 128 on source alpha 200 gives 25600 / 255, truncated to
    // 100.
    void maskedRow (uint8_t* d, const uint8_t* s, const uint8_t* mask, int n)
    {
        int weights[weightChunk];
        for (int start = 0; start < n; start += weightChunk)
        {
            const int count = std::min (weightChunk, n - start);
            const uint8_t* sp = s + (size_t) start * 4;
            for (int i = 0; i < count; ++i)
                weights[i] = (int) ((uint32_t) mask[start + i] * sp[(size_t) i * 4 + A] / 255u); // 0 while mask * sa < 255
            maskedWeightsRow (d + (size_t) start * 4, sp, weights, count);
        }
    }

    void maskedWithOpacityRow (uint8_t* d, const uint8_t* s, const uint8_t* mask, int n, float opacity)
    {
        int weights[weightChunk];
        for (int start = 0; start < n; start += weightChunk)
        {
            const int count = std::min (weightChunk, n - start);
            const uint8_t* sp = s + (size_t) start * 4;
            // Evaluated from left to right in single precision; regrouping the factors could round
            // differently and shift a weight by one. Mask 128 at opacity 0.5 on an opaque source
            // gives 64.
            for (int i = 0; i < count; ++i)
                weights[i] = (int) ((float) mask[start + i] * opacity * (float) sp[(size_t) i * 4 + A] / 255.0f);
            maskedWeightsRow (d + (size_t) start * 4, sp, weights, count);
        }
    }

    // Alpha bytes through a 256-entry table.
    void mapAlphaRow (uint8_t* d, int n, const uint8_t* table)
    {
        for (int i = 0; i < n; ++i)
            d[(size_t) i * 4 + A] = table[d[(size_t) i * 4 + A]];
    }

    void compositeOverImpl (SxImageRgbaBytes& dst, const SxImageRgbaBytes& src, const SxBox* box)
    {
        const float* inv = reciprocals();
        forRows (spanOver (box, { &dst, &src }), [&] (int y, int x, int n) { overRow (pixelAt (dst, x, y), pixelAt (src, x, y), n, inv); });
    }

    void compositeOverPremultipliedImpl (SxImageRgbaBytes& dst, const SxImageRgbaBytes& src, const SxBox* box)
    {
        const float* inv = reciprocals();
        forRows (spanOver (box, { &dst, &src }), [&] (int y, int x, int n) { overPremultipliedRow (pixelAt (dst, x, y), pixelAt (src, x, y), n, inv); });
    }

    void compositeOverWithOpacityImpl (SxImageRgbaBytes& dst, const SxImageRgbaBytes& src, const SxBox* box, float opacity)
    {
        const float* inv = reciprocals();
        // Truncates, so opacity 0.5 becomes 127 rather than 128. The clamp on the next line keeps
        // the gain within a byte, which the 16-bit products in overWithOpacityRow rely on.
        const int g = BoxSpanDetail::truncIndex (opacity * 255.0f, 0);
        const uint32_t gain = (uint32_t) std::min (std::max (g, 0), 255);
        forRows (spanOver (box, { &dst, &src }), [&] (int y, int x, int n) { overWithOpacityRow (pixelAt (dst, x, y), pixelAt (src, x, y), n, gain, inv); });
    }

    void compositeMaskedImpl (SxImageRgbaBytes& dst, const SxImageRgbaBytes& src, const SxImageAlphaByte& mask, const SxBox* box)
    {
        forRows (spanOver (box, { &dst, &src, &mask }), [&] (int y, int x, int n)
        {
            maskedRow (pixelAt (dst, x, y), pixelAt (src, x, y), mask.getRow (y) + x, n);
        });
    }

    void compositeMaskedWithOpacityImpl (SxImageRgbaBytes& dst, const SxImageRgbaBytes& src, const SxImageAlphaByte& mask,
                                         const SxBox* box, float opacity)
    {
        // Clipping changes its first argument, so it works on a copy and the caller's box stays as
        // it was. Box edges are inclusive, hence the - 1: an image 100 pixels wide ends at 99.
        SxBox clipped = box != nullptr ? *box : SxBox (0.0f, 0.0f, (float) (dst.getWidth() - 1), (float) (dst.getHeight() - 1));
        clipRectToBounds (clipped, SxBox (0.0f, 0.0f, (float) (src.getWidth() - 1), (float) (src.getHeight() - 1)));
        forRows (spanOver (&clipped, { &dst, &src, &mask }), [&] (int y, int x, int n)
        {
            maskedWithOpacityRow (pixelAt (dst, x, y), pixelAt (src, x, y), mask.getRow (y) + x, n, opacity);
        });
    }

    void fillColorThroughMaskImpl (SxImageRgbaBytes& dst, PackedColor colour, const SxImageAlphaByte& mask, const SxBox* box)
    {
        const float* inv = reciprocals();
        // The packed value holds alpha in its low byte, then red, green and blue. The variable
        // opaque repacks the colour with alpha 255, so fully covered pixels take one four-byte
        // copy.
        const uint32_t kr = (colour >> 8) & 0xff, kg = (colour >> 16) & 0xff, kb = colour >> 24;
        const uint32_t opaque = 255u | (kr << 8) | (kg << 16) | (kb << 24);
        // The layer alpha of each mask value: trunc(colour alpha / 255 * mask) in single precision.
        uint8_t alphaOf[256];
        const float ka = (float) (colour & 0xff) / 255.0f;
        // One entry per mask value replaces a float product per pixel. Colour alpha 128 with mask
        // value 100 gives 50.2, so the layer alpha is 50.
        for (int v = 0; v < 256; ++v)
            alphaOf[v] = clampToByte ((int) (ka * (float) v));

        // The row jobs hold the local table by reference. That works because cv::parallel_for_
        // returns after all its jobs have finished.
        forRows (spanOver (box, { &dst, &mask }), [&] (int y, int x, int n)
        {
            uint8_t* d = pixelAt (dst, x, y);
            const uint8_t* m = mask.getRow (y) + x;
            for (int i = 0; i < n; ++i, d += 4)
            {
                const uint32_t e = alphaOf[m[i]];
                if (e == 0)
                    continue;
                if (e == 255)
                    std::memcpy (d, &opaque, 4);
                else
                    blendOver (d, kr, kg, kb, e, inv);
            }
        });
    }

    void compositeBehindImpl (SxImageRgbaBytes& dst, const SxImageRgbaBytes& src, const SxBox* box, float factor)
    {
        const float* inv = reciprocals();
        uint8_t scaled[256];
        for (int v = 0; v < 256; ++v)
            scaled[v] = clampToByte (BoxSpanDetail::truncIndex ((float) v * factor, 0));

        forRows (spanOver (box, { &dst, &src }), [&] (int y, int x, int n)
        {
            uint8_t* d = pixelAt (dst, x, y);
            const uint8_t* s = pixelAt (src, x, y);
            for (int i = 0; i < n; ++i, d += 4, s += 4)
            {
                const uint32_t f = scaled[d[A]];
                if (f == 0)
                {
                    // Nothing of the old pixel is left, so the source is taken whole, alpha
                    // included.
                    std::memcpy (d, s, 4);
                    continue;
                }
                if (f == 255)
                {
                    d[A] = 255;
                    continue;
                }
                // The old pixel, alpha f, over the source.
                const uint32_t oldR = d[R], oldG = d[G], oldB = d[B];
                // blendOver treats d as the lower layer, so the source has to be in d first and
                // the old colours must be saved before this copy. Old alpha 200 at factor 0.5
                // gives f 100; over an opaque source that leaves the source weight 155 and an
                // alpha of 255.
                std::memcpy (d, s, 4);
                blendOver (d, oldR, oldG, oldB, f, inv);
            }
        });
    }

    void multiplyAlphaByImageImpl (SxImageRgbaBytes& dst, const SxImageRgbaBytes& other, const SxBox* box)
    {
        // Clips a copy, as compositeMaskedWithOpacityImpl does, but against the destination;
        // spanOver then limits the span to the other image as well.
        SxBox clipped = box != nullptr ? *box : SxBox (0.0f, 0.0f, (float) (dst.getWidth() - 1), (float) (dst.getHeight() - 1));
        clipRectToBounds (clipped, SxBox (0.0f, 0.0f, (float) (dst.getWidth() - 1), (float) (dst.getHeight() - 1)));
        forRows (spanOver (&clipped, { &dst, &other }), [&] (int y, int x, int n)
        {
            uint8_t* d = pixelAt (dst, x, y);
            const uint8_t* o = pixelAt (other, x, y);
            // Just the alpha of the other image counts. Alpha 200 scaled by 128 gives 100.4,
            // stored as 100; colours remain even where alpha drops to 0.
            for (int i = 0; i < n; ++i)
                d[(size_t) i * 4 + A] = alphaScaledBy (d[(size_t) i * 4 + A], o[(size_t) i * 4 + A]);
        });
    }

    void fadeAlphaImpl (SxImageRgbaBytes& image, const SxBox* box, float amount)
    {
        const float keep = 1.0f - amount;
        uint8_t table[256];
        // The new alpha depends on the old alpha alone, so 256 entries serve an image of any size.
        // Amount 0.25 turns alpha 200 into 150.
        for (int v = 0; v < 256; ++v)
            table[v] = clampToByte (BoxSpanDetail::truncIndex ((float) v * keep, 0));
        forRows (spanOver (box, { &image }), [&] (int y, int x, int n) { mapAlphaRow (pixelAt (image, x, y), n, table); });
    }
}

void compositeOver (SxImageRgbaBytes& d, const SxImageRgbaBytes& s) { compositeOverImpl (d, s, nullptr); }
void compositeOver (SxImageRgbaBytes& d, const SxImageRgbaBytes& s, const SxBox& box) { compositeOverImpl (d, s, &box); }

void compositeOverPremultiplied (SxImageRgbaBytes& d, const SxImageRgbaBytes& s) { compositeOverPremultipliedImpl (d, s, nullptr); }
void compositeOverPremultiplied (SxImageRgbaBytes& d, const SxImageRgbaBytes& s, const SxBox& box) { compositeOverPremultipliedImpl (d, s, &box); }

void compositeOverWithOpacity (SxImageRgbaBytes& d, const SxImageRgbaBytes& s, float opacity) { compositeOverWithOpacityImpl (d, s, nullptr, opacity); }
void compositeOverWithOpacity (SxImageRgbaBytes& d, const SxImageRgbaBytes& s, const SxBox& box, float opacity) { compositeOverWithOpacityImpl (d, s, &box, opacity); }

void compositeMasked (SxImageRgbaBytes& d, const SxImageRgbaBytes& s, const SxImageAlphaByte& m) { compositeMaskedImpl (d, s, m, nullptr); }
void compositeMasked (SxImageRgbaBytes& d, const SxImageRgbaBytes& s, const SxImageAlphaByte& m, const SxBox& box) { compositeMaskedImpl (d, s, m, &box); }

void compositeMaskedWithOpacity (SxImageRgbaBytes& d, const SxImageRgbaBytes& s, const SxImageAlphaByte& m, float opacity)
{
    compositeMaskedWithOpacityImpl (d, s, m, nullptr, opacity);
}

void compositeMaskedWithOpacity (SxImageRgbaBytes& d, const SxImageRgbaBytes& s, const SxImageAlphaByte& m, const SxBox& box, float opacity)
{
    compositeMaskedWithOpacityImpl (d, s, m, &box, opacity);
}

void fillColorThroughMask (SxImageRgbaBytes& d, PackedColor k, const SxImageAlphaByte& m) { fillColorThroughMaskImpl (d, k, m, nullptr); }
void fillColorThroughMask (SxImageRgbaBytes& d, PackedColor k, const SxImageAlphaByte& m, const SxBox& box) { fillColorThroughMaskImpl (d, k, m, &box); }

void compositeBehind (SxImageRgbaBytes& d, const SxImageRgbaBytes& s, float factor) { compositeBehindImpl (d, s, nullptr, factor); }
void compositeBehind (SxImageRgbaBytes& d, const SxImageRgbaBytes& s, const SxBox& box, float factor) { compositeBehindImpl (d, s, &box, factor); }

void flattenOntoColor (SxImageRgbaBytes& image, PackedColor colour)
{
    const float* inv = reciprocals();
    const uint32_t ka = colour & 0xff, kr = (colour >> 8) & 0xff, kg = (colour >> 16) & 0xff, kb = colour >> 24;
    forRows (spanOver (nullptr, { &image }), [&] (int y, int x, int n)
    {
        uint8_t* d = pixelAt (image, x, y);
        for (int i = 0; i < n; ++i, d += 4)
        {
            const uint32_t da = d[A];
            if (da == 255)
                continue;
            if (da == 0)
            {
                // Copies the colour's own alpha too, so a transparent pixel becomes opaque only if
                // the colour is opaque.
                std::memcpy (d, &colour, 4);
                continue;
            }
            // The pixel (alpha da) over the colour (weight m).
            const uint32_t m = div255 (ka * (255u - da));
            // The image is the upper layer here and is also the one written, so blendOver, which
            // takes d as the lower layer, does not fit. Alpha 100 over an opaque colour gives m
            // 155 and a 255; red 200 over red 0 becomes 20000 / 255, stored as 78.
            const uint32_t a = da + m;
            const float r = inv[a];
            d[R] = divideByAlpha (d[R] * da + kr * m, r);
            d[G] = divideByAlpha (d[G] * da + kg * m, r);
            d[B] = divideByAlpha (d[B] * da + kb * m, r);
            d[A] = (uint8_t) a;
        }
    });
}

void multiplyAlphaByImage (SxImageRgbaBytes& d, const SxImageRgbaBytes& o) { multiplyAlphaByImageImpl (d, o, nullptr); }
void multiplyAlphaByImage (SxImageRgbaBytes& d, const SxImageRgbaBytes& o, const SxBox& box) { multiplyAlphaByImageImpl (d, o, &box); }

void unpremultiply (SxImageRgbaBytes& image)
{
    forRows (spanOver (nullptr, { &image }), [&] (int y, int x, int n)
    {
        uint8_t* p = pixelAt (image, x, y);
        // Alpha stays out of the channel list because all three conversions of a pixel need its
        // unchanged value.
        for (int i = 0; i < n; ++i, p += 4)
            for (int c : { R, G, B })
                p[c] = unpremultipliedByte (p[c], p[A]);
    });
}

void fadeAlpha (SxImageRgbaBytes& image, float amount) { fadeAlphaImpl (image, nullptr, amount); }
void fadeAlpha (SxImageRgbaBytes& image, const SxBox& box, float amount) { fadeAlphaImpl (image, &box, amount); }
