#include "effects/layers/stylized/StylizedLab.h"

#include "imaging/buffers/HugePageMatAllocator.h"
#include "imaging/pixels/ParallelRows.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace StylizedLab
{
    void convertRow (const uint8_t* pixels, int width, int channels, uint8_t* lab)
    {
        if (width <= 0)
            return;
        const cv::Mat in (1, width, CV_8UC (channels), const_cast<uint8_t*> (pixels));
        cv::Mat out (1, width, CV_8UC3, lab);
        cv::cvtColor (in, out, cv::COLOR_RGB2Lab);
    }

    void convert (const cv::Mat& rgb, cv::Mat& lab)
    {
        cv::cvtColor (rgb, lab, cv::COLOR_RGB2Lab);
    }

    cv::Mat convertImage (const cv::Mat& rgb)
    {
        cv::Mat lab;
        convertImage (rgb, lab);
        return lab;
    }

    void convertImage (const cv::Mat& rgb, cv::Mat& lab)
    {
        CV_Assert (rgb.empty() || lab.data != rgb.data);
        if (lab.size() != rgb.size() || lab.type() != CV_8UC3)
            lab = HugePageMatAllocator::zeroed (rgb.size(), CV_8UC3);
        // Strips of 16 rows on the worker pool: finer than OpenCV's own split of a working-size image.
        parallelForRows (rgb.rows, 16, [&] (int first, int end)
        {
            cv::Mat rows = lab.rowRange (first, end);
            convert (rgb.rowRange (first, end), rows);
        });
    }

    void ConvertedImage::prepare (cv::Size size)
    {
        lab = HugePageMatAllocator::zeroed (size, CV_8UC3);
        opaqueRows.assign ((size_t) size.height, 0);
        cellSums.release();
    }

    void convertRows (const cv::Mat& rgba, int first, int end, ConvertedImage& converted)
    {
        if (end <= first)
            return;
        cv::Mat rows = converted.lab.rowRange (first, end);
        convert (rgba.rowRange (first, end), rows);
        for (int r = first; r < end; ++r)
        {
            // Read as little-endian words, alpha is each pixel's top byte: all 255 when the words' AND
            // keeps it so.
            static_assert (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixels are read as little-endian words");
            const uint8_t* pixels = rgba.ptr<uint8_t> (r);
            uint32_t all = ~0u;
            for (int c = 0; c < rgba.cols; ++c)
            {
                uint32_t word;
                std::memcpy (&word, pixels + (size_t) c * 4, 4);
                all &= word;
            }
            converted.opaqueRows[(size_t) r] = (all >> 24) == 0xffu;
        }
    }

    std::vector<Lab> ofColours (const std::vector<Rgb>& colours)
    {
        std::vector<Lab> result;
        if (colours.empty())
            return result;
        std::vector<uint8_t> lab (colours.size() * 3);
        convertRow (colours.front().data(), (int) colours.size(), 3, lab.data());
        result.reserve (colours.size());
        for (size_t i = 0; i < colours.size(); ++i)
            result.push_back (fromBytes (lab.data() + i * 3));
        return result;
    }

    int nearest (const Lab& p, const std::vector<Lab>& colours) noexcept
    {
        return Palette (colours).nearest (p);
    }

    Palette::Palette (const std::vector<Lab>& colours) : count (colours.size())
    {
        const size_t padded = (count + block - 1) / block * block;
        constexpr float far = std::numeric_limits<float>::infinity();
        l.assign (padded, far);
        a.assign (padded, far);
        b.assign (padded, far);
        for (size_t i = 0; i < count; ++i)
        {
            l[i] = colours[i].l;
            a[i] = colours[i].a;
            b[i] = colours[i].b;
        }
        // With p within 0.49 of the gap D to the nearest other colour, every other colour lies beyond
        // 0.51 D: the hint is the one nearest by a margin no rounding can close, so no tie is at stake.
        surelyNearest.assign (count, far);
        for (size_t i = 0; i < count; ++i)
            for (size_t j = 0; j < count; ++j)
                if (j != i)
                    surelyNearest[i] = std::min (surelyNearest[i], 0.24f * distance (colours[i], colours[j]));
    }

#if defined(__SSE2__)
    int Palette::nearest (const Lab& p) const noexcept
    {
        // The same arithmetic as distance(), four colours at a time. A padding colour is infinitely
        // far and a not-a-number distance is skipped by the minimum, as by the scan's comparison.
        const __m128 pl = _mm_set1_ps (p.l), pa = _mm_set1_ps (p.a), pb = _mm_set1_ps (p.b);
        const auto distances = [&] (size_t i)
        {
            const __m128 dl = _mm_sub_ps (pl, _mm_loadu_ps (l.data() + i));
            const __m128 da = _mm_sub_ps (pa, _mm_loadu_ps (a.data() + i));
            const __m128 db = _mm_sub_ps (pb, _mm_loadu_ps (b.data() + i));
            return _mm_add_ps (_mm_add_ps (_mm_mul_ps (dl, dl), _mm_mul_ps (da, da)), _mm_mul_ps (db, db));
        };
        const size_t padded = l.size();
        __m128 least = _mm_set1_ps (std::numeric_limits<float>::max());
        for (size_t i = 0; i < padded; i += 4)
            least = _mm_min_ps (distances (i), least);
        least = _mm_min_ps (least, _mm_shuffle_ps (least, least, _MM_SHUFFLE (1, 0, 3, 2)));
        least = _mm_min_ps (least, _mm_shuffle_ps (least, least, _MM_SHUFFLE (2, 3, 0, 1)));
        if (! (_mm_cvtss_f32 (least) < std::numeric_limits<float>::max()))
            return -1;
        for (size_t i = 0;; i += 4)
            if (const int equal = _mm_movemask_ps (_mm_cmpeq_ps (distances (i), least)); equal != 0)
                return (int) i + __builtin_ctz ((unsigned) equal);
    }
#else
    int Palette::nearest (const Lab& p) const noexcept
    {
        int best = -1;
        float bestDistance = std::numeric_limits<float>::max();
        for (size_t start = 0; start < count; start += block)
        {
            // The same arithmetic as distance(), a block at a time so the compiler can vectorise it.
            float d[block];
            for (size_t i = 0; i < block; ++i)
            {
                const float dl = p.l - l[start + i], da = p.a - a[start + i], db = p.b - b[start + i];
                d[i] = dl * dl + da * da + db * db;
            }
            const size_t n = std::min (block, count - start);
            for (size_t i = 0; i < n; ++i)
                if (d[i] < bestDistance)
                {
                    bestDistance = d[i];
                    best = (int) (start + i);
                }
        }
        return best;
    }
#endif
}
