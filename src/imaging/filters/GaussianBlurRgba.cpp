/*
 * Blurs RGBA bytes with OpenCV by wrapping the images' own pixel memory in matrix headers, so the
 * result lands directly in the destination.
 */
#include "imaging/filters/GaussianBlurRgba.h"

#include "imaging/buffers/SxImageRgbaBytes.h"

#include <opencv2/imgproc.hpp>

#include <cstring>

void gaussianBlurRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float sigmaX, float sigmaY)
{
    if (source.isEmpty() || source.getWidth() != destination.getWidth() || source.getHeight() != destination.getHeight())
        return;
    const cv::Mat in (source.getHeight(), source.getWidth(), CV_8UC4, source.getData());
    // This header already has the size and type OpenCV asks for, so the blur writes here instead
    // of allocating.
    cv::Mat out (destination.getHeight(), destination.getWidth(), CV_8UC4, destination.getData());
    if (sigmaX <= 0.0f && sigmaY <= 0.0f)
    {
        if (&source != &destination)
            std::memcpy (destination.getData(), source.getData(), source.getPixelCount() * 4);
        return;
    }
    // A direction without blur gets a one-tap kernel.
    const auto kernelSide = [] (float sigma) { return sigma > 0.0f ? 0 : 1; };
    // Side 0 makes OpenCV derive the kernel width from sigma. The tiny sigma is needed because a
    // sigmaY of 0 would make OpenCV reuse sigmaX.
    cv::GaussianBlur (in, out, cv::Size (kernelSide (sigmaX), kernelSide (sigmaY)), sigmaX > 0.0f ? sigmaX : 1e-6,
                      sigmaY > 0.0f ? sigmaY : 1e-6, cv::BORDER_REPLICATE);
}
