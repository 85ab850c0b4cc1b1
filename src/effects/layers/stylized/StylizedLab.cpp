#include "effects/layers/stylized/StylizedLab.h"

#include "imaging/buffers/HugePageMatAllocator.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <limits>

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

    cv::Mat convertImage (const cv::Mat& rgb)
    {
        cv::Mat lab = HugePageMatAllocator::zeroed (rgb.size(), CV_8UC3);
        cv::cvtColor (rgb, lab, cv::COLOR_RGB2Lab);
        return lab;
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
        l.assign (padded, 0.0f);
        a.assign (padded, 0.0f);
        b.assign (padded, 0.0f);
        for (size_t i = 0; i < count; ++i)
        {
            l[i] = colours[i].l;
            a[i] = colours[i].a;
            b[i] = colours[i].b;
        }
    }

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
}
