/*
 * Develops a camera raw file through LibRaw into an opaque 8-bit sRGB image. The calls must keep
 * their order: parameters are set, the file is opened and its sizes checked, then the data is
 * unpacked, processed and rendered to a memory image whose rows are copied out. Any failing stage
 * logs its reason and gives an empty holder.
 */
#include "imaging/input/decoders/RawDecoder.h"

#include "imaging/input/decoders/DecodedImage.h"

#include <libraw/libraw.h>

#include <memory>

namespace
{
    struct DataErrors
    {
        int count = 0;
    };

    // LibRaw reports unreadable or missing raw data here (and prints it by default).
    void onDataError (void* userData, const char* file, const int offset)
    {
        auto* errors = static_cast<DataErrors*> (userData);
        if (errors->count++ == 0)
        {
            // Logging builds strings and may throw, and an exception must not travel through
            // LibRaw's code from its callback.
            try
            {
                DecodedImage::logProblem ("raw", juce::String ("damaged raw data at offset ") + juce::String (offset));
            }
            catch (...)
            {
            }
        }
    }

    // The rendered image is allocated by LibRaw, so it must be released by LibRaw's own function,
    // not by delete.
    struct ProcessedImageFree
    {
        void operator() (libraw_processed_image_t* p) const { LibRaw::dcraw_clear_mem (p); }
    };

    SxRef<SxImageRgbaBytes> failure (const char* step, int code)
    {
        DecodedImage::logProblem ("raw", juce::String (step) + ": " + libraw_strerror (code));
        return {};
    }
}

SxRef<SxImageRgbaBytes> RawDecoder::decodeFile (const juce::File& file)
{
    auto raw = std::make_unique<LibRaw> (0);
    DataErrors errors;
    raw->set_dataerror_handler (onDataError, &errors);

    auto& params = raw->imgdata.params;
    params.use_camera_wb = 1;
    params.output_color = 1; // sRGB
    params.output_bps = 8;

    int code = raw->open_file (file.getFullPathName().toRawUTF8());
    if (code != LIBRAW_SUCCESS)
        return failure ("cannot open", code);

    const auto& sizes = raw->imgdata.sizes;
    // Checks the full sensor area as well as the visible picture, before unpack loads the sensor
    // data.
    if (! DecodedImage::isAcceptableSize ("raw", sizes.raw_width, sizes.raw_height)
        || ! DecodedImage::isAcceptableSize ("raw", sizes.width, sizes.height))
        return {};

    if ((code = raw->unpack()) != LIBRAW_SUCCESS)
        return failure ("cannot unpack", code);
    // Damage is reported through the callback, so a successful return code alone is not enough.
    // The first report was already logged there.
    if (errors.count > 0)
        return {};
    if ((code = raw->dcraw_process()) != LIBRAW_SUCCESS)
        return failure ("cannot process", code);

    code = LIBRAW_SUCCESS;
    std::unique_ptr<libraw_processed_image_t, ProcessedImageFree> processed (raw->dcraw_make_mem_image (&code));
    if (processed == nullptr)
        return failure ("cannot render", code);
    // The copy below assumes tightly packed R, G, B bytes: 100 x 80 pixels need at least 24000.
    if (processed->type != LIBRAW_IMAGE_BITMAP || processed->colors != 3 || processed->bits != 8
        || ! DecodedImage::isAcceptableSize ("raw", processed->width, processed->height)
        || processed->data_size < (unsigned) processed->width * processed->height * 3u)
    {
        DecodedImage::logProblem ("raw", "unexpected rendered image format");
        return {};
    }
    raw->recycle(); // the working buffers go before the image is built
    return DecodedImage::fromOpaqueRgbRows (processed->data, processed->width, processed->height,
                                            (size_t) processed->width * 3);
}
