#include "imaging/input/decoders/JpegDecoder.h"

#include "imaging/pixels/PixelMath.h"
#include "imaging/input/decoders/DecodedImage.h"

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace
{
    // libjpeg reports fatal errors through error_exit, which must not return: it jumps back to the
    // setjmp of the step that is running. Messages are kept here and logged once back in C++ code.
    struct ErrorManager
    {
        jpeg_error_mgr pub;
        std::jmp_buf jump;
        char message[JMSG_LENGTH_MAX];
        char firstWarning[JMSG_LENGTH_MAX];
        bool endedEarly;
    };

    void onError (j_common_ptr info)
    {
        auto* errors = reinterpret_cast<ErrorManager*> (info->err);
        info->err->format_message (info, errors->message);
        std::longjmp (errors->jump, 1);
    }

    void onMessage (j_common_ptr info, int level)
    {
        if (level >= 0)
            return; // trace messages
        auto* errors = reinterpret_cast<ErrorManager*> (info->err);
        if (info->err->num_warnings++ == 0)
            info->err->format_message (info, errors->firstWarning);
        // Data that ends early (the file, or a scan at a marker) is truncation: stop at once rather than
        // decode a whole stated size of nothing.
        if (info->err->msg_code == JWRN_JPEG_EOF || info->err->msg_code == JWRN_HIT_MARKER)
        {
            errors->endedEarly = true;
            std::longjmp (errors->jump, 1);
        }
    }

    struct Decompressor
    {
        jpeg_decompress_struct info;
        ErrorManager errors;
    };

    // The steps below run between setjmp and a possible longjmp: they hold no C++ object with a destructor.
    bool readHeader (Decompressor& d, const uint8_t* data, size_t size)
    {
        if (setjmp (d.errors.jump) != 0)
            return false;
        jpeg_mem_src (&d.info, data, (unsigned long) size);
        if (jpeg_read_header (&d.info, TRUE) != JPEG_HEADER_OK)
            return false;
        const bool cmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
        d.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_ARGB;
        return true;
    }

    bool start (Decompressor& d)
    {
        if (setjmp (d.errors.jump) != 0)
            return false;
        return jpeg_start_decompress (&d.info) != 0;
    }

    // ARGB output goes straight into the image rows; CMYK output through one scratch row.
    bool readRows (Decompressor& d, SxImageRgbaBytes& image, uint8_t* cmykRow)
    {
        if (setjmp (d.errors.jump) != 0)
            return false;
        const bool invertedInk = d.info.saw_Adobe_marker != 0; // Adobe stores 255 - ink
        const int width = (int) d.info.output_width;
        while (d.info.output_scanline < d.info.output_height)
        {
            const int y = (int) d.info.output_scanline;
            JSAMPROW row = cmykRow != nullptr ? cmykRow : image.getRow (y);
            if (jpeg_read_scanlines (&d.info, &row, 1) != 1)
                return false;
            if (cmykRow == nullptr)
                continue;
            uint8_t* out = image.getRow (y);
            const uint8_t* in = cmykRow;
            for (int x = 0; x < width; ++x, in += 4, out += 4)
            {
                const uint32_t k = invertedInk ? in[3] : 255u - in[3];
                out[PixelOffset::alpha] = 255;
                out[PixelOffset::red] = mulDiv255 (invertedInk ? in[0] : 255u - in[0], k);
                out[PixelOffset::green] = mulDiv255 (invertedInk ? in[1] : 255u - in[1], k);
                out[PixelOffset::blue] = mulDiv255 (invertedInk ? in[2] : 255u - in[2], k);
            }
        }
        return jpeg_finish_decompress (&d.info) != 0;
    }

    // Owns the libjpeg state for the length of one decode.
    struct ScopedDecompressor
    {
        Decompressor d {};
        ScopedDecompressor()
        {
            d.info.err = jpeg_std_error (&d.errors.pub);
            d.errors.pub.error_exit = onError;
            d.errors.pub.emit_message = onMessage;
            jpeg_create_decompress (&d.info);
        }
        ~ScopedDecompressor() { jpeg_destroy_decompress (&d.info); }
    };
}

bool JpegDecoder::hasSignature (const uint8_t* data, size_t size) noexcept
{
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

int JpegDecoder::scaleEighths (int width, int height, int boxWidth, int boxHeight) noexcept
{
    if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0)
        return 8;
    const double fit = std::min ((double) boxWidth / width, (double) boxHeight / height);
    if (fit >= 1.0)
        return 8;
    const int fittedWidth = std::max (1, (int) std::lround (width * fit));
    const int fittedHeight = std::max (1, (int) std::lround (height * fit));
    // libjpeg rounds scaled sides up.
    const auto scaled = [] (int side, int eighths) { return (int) (((int64_t) side * eighths + 7) / 8); };
    for (int eighths = 1; eighths < 8; ++eighths)
        if (scaled (width, eighths) >= fittedWidth && scaled (height, eighths) >= fittedHeight)
            return eighths;
    return 8;
}

SxRef<SxImageRgbaBytes> JpegDecoder::decode (const uint8_t* data, size_t size, int boxWidth, int boxHeight)
{
    ScopedDecompressor scoped;
    Decompressor& d = scoped.d;

    const auto truncated = [] {
        DecodedImage::logProblem ("JPEG", "the file ends before the image data");
        return SxRef<SxImageRgbaBytes>();
    };
    const auto fail = [&d] (const char* step) {
        juce::String message (step);
        if (d.errors.message[0] != 0)
            message << ": " << d.errors.message;
        DecodedImage::logProblem ("JPEG", message);
        return SxRef<SxImageRgbaBytes>();
    };

    if (! readHeader (d, data, size))
        return fail ("cannot read the header");
    if (! DecodedImage::isAcceptableSize ("JPEG", d.info.image_width, d.info.image_height))
        return {};
    // libjpeg may use what the stated size needs (whole-image coefficients for progressive files,
    // two bytes per sample) and a little more, never what a damaged file could make it ask for.
    d.info.mem->max_memory_to_use = (long) std::min<uint64_t> (
        (uint64_t) d.info.image_width * d.info.image_height * (uint64_t) std::max (d.info.num_components, 1) * 2
            + ((uint64_t) 64 << 20),
        (uint64_t) std::numeric_limits<long>::max());
    d.info.scale_num = (unsigned int) scaleEighths ((int) d.info.image_width, (int) d.info.image_height, boxWidth, boxHeight);
    d.info.scale_denom = 8;
    if (! start (d))
        return d.errors.endedEarly ? truncated() : fail ("cannot start decoding");

    auto image = SxRef<SxImageRgbaBytes>::adopt (
        new SxImageRgbaBytes ((int) d.info.output_width, (int) d.info.output_height));
    std::vector<uint8_t> cmykRow;
    if (d.info.out_color_space == JCS_CMYK)
        cmykRow.resize ((size_t) d.info.output_width * 4);

    if (! readRows (d, *image, cmykRow.empty() ? nullptr : cmykRow.data()))
        return d.errors.endedEarly ? truncated() : fail ("cannot decode the image data");
    if (d.errors.endedEarly)
        return truncated();
    if (d.errors.firstWarning[0] != 0)
        DecodedImage::logProblem ("JPEG", juce::String ("decoded with warnings: ") + juce::String (d.errors.firstWarning));
    return image;
}
