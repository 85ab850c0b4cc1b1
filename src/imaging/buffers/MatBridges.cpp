/*
 * Copies pixels row by row between the system's colour images and OpenCV matrices; each direction
 * fills a newly allocated result, so source and result never share memory.
 */
#include "imaging/buffers/MatBridges.h"

#include "imaging/buffers/HugePageMatAllocator.h"
#include "imaging/buffers/ImageBridges.h"
#include "imaging/pixels/ParallelRows.h"

cv::Mat rgbaMatFromImage (const SxImageRgbaBytes& image)
{
    const int w = image.getWidth(), h = image.getHeight();
    if (w <= 0 || h <= 0)
        return {};
    cv::Mat rgba;
    // The allocator has to be set before create, because create is the call that takes the memory
    // from it.
    rgba.allocator = HugePageMatAllocator::get();
    rgba.create (h, w, CV_8UC4);
    forRows (wholeSpan (w, h), [&] (int y) { convertRowToRgba (image.getRow (y), w, rgba.ptr<uint8_t> (y)); });
    return rgba;
}

SxRef<SxImageRgbaBytes> imageFromRgbaMat (const cv::Mat& rgba)
{
    if (rgba.empty())
        return SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes());
    if (rgba.dims != 2 || rgba.type() != CV_8UC4)
        return {};
    const int w = rgba.cols, h = rgba.rows;
    auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h));
    forRows (wholeSpan (w, h), [&] (int y) { convertRowFromRgba (rgba.ptr<uint8_t> (y), w, image->getRow (y)); });
    return image;
}
