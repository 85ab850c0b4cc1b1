/*
 * Decodes a PNG held in memory into an image by way of one temporary buffer with four bytes per
 * pixel. A single Reader carries the input position, the error text and the header results between
 * the libpng callbacks and the two reading steps. The header step must come first, since it also
 * sets the transformations that fix the row layout; the size check and the allocation follow, then
 * the pixels. A libpng error ends either step with false, and the caller logs the kept text.
 */
#include "imaging/input/decoders/PngDecoder.h"

#include "imaging/input/decoders/DecodedImage.h"

#include <png.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
    struct Reader
    {
        png_structp png;
        png_infop info;
        const uint8_t* data;
        size_t size;
        size_t position;
        char message[256];
        png_uint_32 width, height;
        bool hasAlpha;
    };

    // libpng's error callback must not return: it jumps back to the setjmp of the running step.
    void onError (png_structp png, png_const_charp text)
    {
        auto* reader = static_cast<Reader*> (png_get_error_ptr (png));
        std::snprintf (reader->message, sizeof (reader->message), "%s", text != nullptr ? text : "");
        png_longjmp (png, 1);
    }

    void onWarning (png_structp, png_const_charp) {}

    void readBytes (png_structp png, png_bytep out, png_size_t count)
    {
        auto* reader = static_cast<Reader*> (png_get_io_ptr (png));
        // Compares with what is left, which cannot wrap because position never passes size;
        // position + count could.
        if (count > reader->size - reader->position)
            png_error (png, "the file ends early");
        std::memcpy (out, reader->data + reader->position, count);
        reader->position += count;
    }

    // The steps below run between setjmp and a possible longjmp: they hold no C++ object with a destructor.
    bool readHeader (Reader& r)
    {
        // Set again in each step, because a jump is valid only while the function that called
        // setjmp is still running.
        if (setjmp (png_jmpbuf (r.png)) != 0)
            return false;
        png_set_read_fn (r.png, &r, readBytes);
        png_set_user_limits (r.png, DecodedImage::maxSide, DecodedImage::maxSide);
        png_read_info (r.png, r.info);

        int bitDepth = 0, colourType = 0;
        png_get_IHDR (r.png, r.info, &r.width, &r.height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
        const bool hasTransparency = png_get_valid (r.png, r.info, PNG_INFO_tRNS) != 0;
        r.hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || hasTransparency;

        if (colourType == PNG_COLOR_TYPE_PALETTE)
            png_set_palette_to_rgb (r.png);
        if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
            png_set_expand_gray_1_2_4_to_8 (r.png);
        if (hasTransparency)
            png_set_tRNS_to_alpha (r.png);
        if (bitDepth == 16)
            png_set_scale_16 (r.png);
        if ((colourType & PNG_COLOR_MASK_COLOR) == 0)
            png_set_gray_to_rgb (r.png);
        // Without alpha, a 255 byte is put after each R, G, B triple, so these files also end up
        // with four bytes per pixel.
        if (! r.hasAlpha)
            png_set_filler (r.png, 0xFF, PNG_FILLER_AFTER);
        png_set_interlace_handling (r.png);
        png_read_update_info (r.png, r.info);
        // The caller sizes its rows as width * 4, so any other length must stop here: 100 pixels
        // have to give 400 bytes.
        return png_get_rowbytes (r.png, r.info) == (size_t) r.width * 4;
    }

    bool readImage (Reader& r, png_bytepp rows)
    {
        if (setjmp (png_jmpbuf (r.png)) != 0)
            return false;
        png_read_image (r.png, rows);
        // Reads on to IEND, so a file cut after its last pixel row still fails.
        png_read_end (r.png, nullptr);
        return true;
    }

    struct ScopedReader
    {
        // Starts zeroed, so the destructor sees null pointers if creating either libpng structure
        // fails.
        Reader r {};
        ScopedReader (const uint8_t* data, size_t size)
        {
            r.data = data;
            r.size = size;
            r.png = png_create_read_struct (PNG_LIBPNG_VER_STRING, &r, onError, onWarning);
            if (r.png != nullptr)
                r.info = png_create_info_struct (r.png);
        }
        ~ScopedReader() { png_destroy_read_struct (&r.png, r.info != nullptr ? &r.info : nullptr, nullptr); }
    };
}

bool PngDecoder::hasSignature (const uint8_t* data, size_t size) noexcept
{
    return size >= 8 && png_sig_cmp (data, 0, 8) == 0;
}

SxRef<SxImageRgbaBytes> PngDecoder::decode (const uint8_t* data, size_t size)
{
    ScopedReader scoped (data, size);
    Reader& r = scoped.r;
    if (r.png == nullptr || r.info == nullptr)
        throw std::bad_alloc();

    if (! readHeader (r))
    {
        DecodedImage::logProblem ("PNG", juce::String ("cannot read the header: ") + juce::String (r.message));
        return {};
    }
    if (! DecodedImage::isAcceptableSize ("PNG", r.width, r.height))
        return {};

    const size_t stride = (size_t) r.width * 4;
    // Allocated outside the setjmp steps, so a libpng jump cannot skip its release.
    std::unique_ptr<uint8_t[]> pixels (new uint8_t[stride * r.height]);
    std::vector<png_bytep> rows (r.height);
    for (png_uint_32 y = 0; y < r.height; ++y)
        rows[y] = pixels.get() + stride * y;

    if (! readImage (r, rows.data()))
    {
        DecodedImage::logProblem ("PNG", juce::String ("cannot decode the image data: ") + juce::String (r.message));
        return {};
    }
    return DecodedImage::fromRgbaRows (pixels.get(), (int) r.width, (int) r.height, stride, r.hasAlpha);
}
