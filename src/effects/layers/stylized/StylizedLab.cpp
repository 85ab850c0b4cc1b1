#include "effects/layers/stylized/StylizedLab.h"

#include <opencv2/imgproc.hpp>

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
        cv::Mat lab;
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
        int best = -1;
        float bestDistance = std::numeric_limits<float>::max();
        for (size_t i = 0; i < colours.size(); ++i)
        {
            const float d = distance (p, colours[i]);
            if (d < bestDistance)
            {
                bestDistance = d;
                best = (int) i;
            }
        }
        return best;
    }
}
