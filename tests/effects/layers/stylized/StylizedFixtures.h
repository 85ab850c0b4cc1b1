#pragma once

#include "imaging/buffers/MatBridges.h"
#include "imaging/input/PhotoInput.h"

#include "support/TestPaths.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>

// Small pictures for the flat-colour renderer's tests, built in code, and the shared fixture photos.
namespace StylizedFixtures
{
    inline cv::Mat solid (int w, int h, cv::Scalar rgba) { return cv::Mat (h, w, CV_8UC4, rgba); }

    // Four flat quadrants: red, green, blue and white.
    inline cv::Mat quadrants (int w, int h)
    {
        cv::Mat m = solid (w, h, { 255, 255, 255, 255 });
        m (cv::Rect (0, 0, w / 2, h / 2)).setTo (cv::Scalar (220, 30, 30, 255));
        m (cv::Rect (w / 2, 0, w - w / 2, h / 2)).setTo (cv::Scalar (30, 200, 40, 255));
        m (cv::Rect (0, h / 2, w / 2, h - h / 2)).setTo (cv::Scalar (30, 40, 210, 255));
        return m;
    }

    // A fixture photo as R, G, B, A, optionally resized (cubic) to width x height; empty when missing.
    inline cv::Mat photo (const char* name, int width = 0, int height = 0)
    {
        auto image = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (TestPaths::fixturePhoto (name).getFullPathName()));
        if (image.get() == nullptr || image->isEmpty())
            return {};
        cv::Mat rgba = rgbaMatFromImage (*image);
        if (width > 0)
            cv::resize (rgba, rgba, cv::Size (width, height), 0.0, 0.0, cv::INTER_CUBIC);
        return rgba;
    }

    inline bool sameBytes (const cv::Mat& a, const cv::Mat& b)
    {
        if (a.size() != b.size() || a.type() != b.type())
            return false;
        for (int y = 0; y < a.rows; ++y)
            if (std::memcmp (a.ptr (y), b.ptr (y), a.cols * a.elemSize()) != 0)
                return false;
        return true;
    }
}
