/*
 * Turns a photo into two-level masks of its edges or its detailed areas with OpenCV. Both mask
 * functions check the sizes, take the grey photo through photoToBgr, filter it in temporary
 * matrices and copy the result into the caller's mask at the end.
 */
#include "auto/PhotoMasks.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"

#include <opencv2/imgproc.hpp>

#include <cstring>

namespace
{
    bool sameSize (const SxImageRgbaBytes* photo, const SxImageAlphaByte* mask)
    {
        return photo != nullptr && mask != nullptr && ! photo->isEmpty() && mask->getData() != nullptr
            && photo->getWidth() == mask->getWidth() && photo->getHeight() == mask->getHeight();
    }

    // Grey of the colour bytes (blue, green, red order as OpenCV weighs them); alpha dropped.
    cv::Mat greyOf (const SxImageRgbaBytes& photo)
    {
        cv::Mat bgr;
        photoToBgr (photo, bgr);
        cv::Mat grey;
        cv::cvtColor (bgr, grey, cv::COLOR_BGR2GRAY);
        return grey;
    }

    // Expects a one-channel 8-bit result at least as large as the mask, which the sameSize test of
    // both callers ensures.
    void copyInto (const cv::Mat& result, SxImageAlphaByte& mask)
    {
        for (int y = 0; y < mask.getHeight(); ++y)
            std::memcpy (mask.getRow (y), result.ptr<uint8_t> (y), (size_t) mask.getWidth());
    }
}

void photoToBgr (const SxImageRgbaBytes& photo, cv::Mat& bgr)
{
    const cv::Mat argb (photo.getHeight(), photo.getWidth(), CV_8UC4, photo.getData());
    bgr.create (argb.size(), CV_8UC3);
    // Pairs of source and target channel: 3 to 0, 2 to 1, 1 to 2. Bytes 255, 10, 20, 30 become 30,
    // 20, 10, and channel 0, the alpha, is not copied.
    const int order[] = { 3, 0, 2, 1, 1, 2 };
    cv::mixChannels (&argb, 1, &bgr, 1, order, 3);
}

void cannyEdgeMask (const SxImageRgbaBytes* photo, SxImageAlphaByte* mask)
{
    if (! sameSize (photo, mask))
        return;
    cv::Mat edges, dilated;
    // Gradients above 200 start an edge; those between 100 and 200 count only when connected to
    // one.
    cv::Canny (greyOf (*photo), edges, 100, 200, 3, false);
    cv::dilate (edges, dilated, cv::getStructuringElement (cv::MORPH_RECT, cv::Size (5, 5)), cv::Point (-1, -1), 1,
                cv::BORDER_CONSTANT, cv::morphologyDefaultBorderValue());
    copyInto (dilated, *mask);
}

void detailEnergyMask (const SxImageRgbaBytes* photo, SxImageAlphaByte* mask)
{
    if (! sameSize (photo, mask))
        return;
    cv::Mat laplacian, energy, local, scaled, level, closed;
    // Float output keeps the negative responses and leaves room for their squares, which 8 bits
    // would clip.
    cv::Laplacian (greyOf (*photo), laplacian, CV_32F, 1, 1, 0, cv::BORDER_REFLECT_101);
    cv::multiply (laplacian, laplacian, energy, 1);
    cv::boxFilter (energy, local, -1, cv::Size (31, 31), cv::Point (-1, -1), true, cv::BORDER_REFLECT_101);
    // The scaling is relative to this photo: with local energies from 0 to 500, the cut at 40
    // falls near 80.
    cv::normalize (local, scaled, 0, 255, cv::NORM_MINMAX, CV_8U);
    cv::threshold (scaled, level, 40, 255, cv::THRESH_BINARY);
    cv::morphologyEx (level, closed, cv::MORPH_CLOSE, cv::getStructuringElement (cv::MORPH_RECT, cv::Size (9, 9)),
                      cv::Point (-1, -1), 1, cv::BORDER_CONSTANT, cv::morphologyDefaultBorderValue());
    copyInto (closed, *mask);
}
