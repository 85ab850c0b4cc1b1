/*
 * Estimates which parts of a photo stand out by comparing each pixel with the colours along the
 * photo's border. The photo is shrunk and converted to weighted Lab, the border colours are
 * collected, and each pixel gets its mean distance to the closest of them, damped away from the
 * centre. The result is blurred and stretched so that its peak becomes 255.
 */
#include "auto/PhotoSaliencyEstimate.h"

#include "auto/PhotoMasks.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/pixels/ParallelRows.h"
#include "imaging/sampling/Resampling.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
    constexpr int workingSide = 96;
    constexpr float lightnessWeight = 0.5f;
    constexpr float centreSigma = 0.3f;      // of the width and of the height
    constexpr float smoothing = 0.04f;       // of the longer side
    constexpr int nearestShare = 200;        // the nearest 1 / 200 of the border's colours

    // The photo box-averaged to the working size, as Lab floats with the lightness weighed down.
    cv::Mat weightedLabOf (const SxImageRgbaBytes& photo)
    {
        const auto small = boxAveragedWithin (photo, workingSide);
        cv::Mat bgr, unit, lab;
        photoToBgr (*small, bgr);
        // OpenCV's float Lab conversion expects channels in 0..1, so the bytes are scaled first.
        bgr.convertTo (unit, CV_32F, 1.0 / 255.0);
        cv::cvtColor (unit, lab, cv::COLOR_BGR2Lab);
        cv::GaussianBlur (lab, lab, cv::Size (0, 0), 1.0);
        // Done after the conversion, so a lightness difference of 20 counts as 10 in the distances
        // while a and b count in full.
        cv::multiply (lab, cv::Scalar (lightnessWeight, 1.0, 1.0), lab);
        return lab;
    }

    std::vector<cv::Vec3f> borderColours (const cv::Mat& lab)
    {
        // The band is at least 2 pixels wide, so the list is never empty. At 96 x 64 it is 6 wide
        // and yields 1776 colours.
        const int w = lab.cols, h = lab.rows, band = std::max (2, std::max (w, h) / 16);
        std::vector<cv::Vec3f> colours;
        for (int y = 0; y < h; ++y)
        {
            const auto* row = lab.ptr<cv::Vec3f> (y);
            for (int x = 0; x < w; ++x)
                if (x < band || y < band || x >= w - band || y >= h - band)
                    colours.push_back (row[x]);
        }
        return colours;
    }

    // Mean distance to the nearest border colours, times the centre prior.
    cv::Mat borderContrast (const cv::Mat& lab)
    {
        const int w = lab.cols, h = lab.rows;
        const auto border = borderColours (lab);
        // 1776 border colours give the 8 nearest. The minimum of 1 keeps smallest.back() and the
        // division below valid, and the count never exceeds the border's, so every slot gets
        // filled.
        const size_t nearest = std::max<size_t> (1, border.size() / nearestShare);
        const float spread = 2.0f * centreSigma * centreSigma;
        cv::Mat contrast (h, w, CV_32F);
        parallelForRows (h, 4, [&] (int first, int end)
        {
            // Each call has its own buffer and writes only its own rows; lab and border are just
            // read.
            std::vector<float> smallest (nearest);
            for (int y = first; y < end; ++y)
            {
                const auto* in = lab.ptr<cv::Vec3f> (y);
                auto* out = contrast.ptr<float> (y);
                const float dy = ((float) y + 0.5f) / (float) h - 0.5f;
                for (int x = 0; x < w; ++x)
                {
                    // Squared distances kept sorted, the largest last.
                    std::fill (smallest.begin(), smallest.end(), std::numeric_limits<float>::max());
                    const cv::Vec3f p = in[x];
                    for (const auto& q : border)
                    {
                        const cv::Vec3f d = p - q;
                        const float d2 = d.dot (d);
                        if (d2 >= smallest.back())
                            continue;
                        // Insertion from the back drops the largest: 2 put into 1, 4, 9 leaves 1,
                        // 2, 4.
                        size_t i = nearest - 1;
                        for (; i > 0 && smallest[i - 1] > d2; --i)
                            smallest[i] = smallest[i - 1];
                        smallest[i] = d2;
                    }
                    float sum = 0.0f;
                    for (float d2 : smallest)
                        sum += std::sqrt (d2);
                    const float dx = ((float) x + 0.5f) / (float) w - 0.5f;
                    // The prior is 1 at the centre, about 0.25 at the middle of a side and 0.06 in
                    // a corner.
                    out[x] = sum / (float) nearest * std::exp (-(dx * dx + dy * dy) / spread);
                }
            }
        });
        return contrast;
    }
}

SxRef<SxImageAlphaByte> estimatePhotoSaliency (const SxImageRgbaBytes* photo)
{
    if (photo == nullptr || photo->isEmpty())
        return {};
    const cv::Mat lab = weightedLabOf (*photo);
    cv::Mat contrast = borderContrast (lab);
    cv::GaussianBlur (contrast, contrast, cv::Size (0, 0), smoothing * (double) std::max (lab.cols, lab.rows));
    double highest = 0.0;
    cv::minMaxLoc (contrast, nullptr, &highest);
    // A uniform photo has almost no contrast; stopping here avoids dividing by zero or blowing
    // noise up to 255.
    if (! (highest > 1.0e-3))
        return {};

    auto map = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (lab.cols, lab.rows));
    const float scale = (float) (255.0 / highest);
    for (int y = 0; y < lab.rows; ++y)
    {
        const auto* in = contrast.ptr<float> (y);
        uint8_t* out = map->getRow (y);
        for (int x = 0; x < lab.cols; ++x)
            out[x] = (uint8_t) std::clamp ((int) std::lround (in[x] * scale), 0, 255);
    }
    return map;
}
