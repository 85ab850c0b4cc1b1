#include "imaging/filters/BandedBilateral.h"

#include "imaging/pixels/ParallelRows.h"

#include <opencv2/imgproc.hpp>

void bilateralFilterInBands (const cv::Mat& in, cv::Mat& out, int diameter, double sigmaColor, double sigmaSpace)
{
    CV_Assert (in.data != out.data || in.empty());
    out.create (in.size(), in.type());
    // A band of a matrix is a view into it: the filter's border step takes the rows beyond the band
    // from the whole image, and replicates only at the image's own edges.
    constexpr int bandRows = 16;
    parallelForRows (in.rows, bandRows, [&] (int first, int end)
    {
        cv::Mat band = out.rowRange (first, end);
        cv::bilateralFilter (in.rowRange (first, end), band, diameter, sigmaColor, sigmaSpace, cv::BORDER_REPLICATE);
    });
}
