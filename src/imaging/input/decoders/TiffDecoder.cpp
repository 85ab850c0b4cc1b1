#include "imaging/input/decoders/TiffDecoder.h"

#include "imaging/input/decoders/DecodedImage.h"

#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

namespace
{
    // The file in memory, read through libtiff's client procedures.
    struct MemoryFile
    {
        const uint8_t* data;
        toff_t size;
        toff_t position;
        int errorCount;
    };

    tmsize_t readProc (thandle_t handle, void* out, tmsize_t count)
    {
        auto* file = static_cast<MemoryFile*> (handle);
        if (count <= 0 || file->position >= file->size)
            return 0;
        const toff_t available = file->size - file->position;
        const toff_t n = (toff_t) count < available ? (toff_t) count : available;
        std::memcpy (out, file->data + file->position, (size_t) n);
        file->position += n;
        return (tmsize_t) n;
    }

    tmsize_t writeProc (thandle_t, void*, tmsize_t) { return 0; }

    toff_t seekProc (thandle_t handle, toff_t offset, int whence)
    {
        auto* file = static_cast<MemoryFile*> (handle);
        toff_t base = 0;
        if (whence == SEEK_CUR)
            base = file->position;
        else if (whence == SEEK_END)
            base = file->size;
        if (offset > std::numeric_limits<toff_t>::max() - base)
            return (toff_t) -1;
        file->position = base + offset; // past the end is allowed; reads there return nothing
        return file->position;
    }

    int closeProc (thandle_t) { return 0; }
    toff_t sizeProc (thandle_t handle) { return static_cast<MemoryFile*> (handle)->size; }
    int mapProc (thandle_t, void**, toff_t*) { return 0; }
    void unmapProc (thandle_t, void*, toff_t) {}

    int onError (TIFF*, void* userData, const char* module, const char* format, va_list args)
    {
        auto* file = static_cast<MemoryFile*> (userData);
        if (file->errorCount++ < 4) // a damaged file can report the same error for every strip
        {
            char text[512];
            std::vsnprintf (text, sizeof (text), format, args);
            try
            {
                DecodedImage::logProblem ("TIFF", juce::String (module != nullptr ? module : "") + ": " + juce::String (text));
            }
            catch (...)
            {
            }
        }
        return 1; // handled: the process-wide handler stays quiet
    }

    // Unknown tags and similar notices are common in good files; they are not logged.
    int onWarning (TIFF*, void*, const char*, const char*, va_list) { return 1; }

    struct OptionsDeleter
    {
        void operator() (TIFFOpenOptions* o) const { TIFFOpenOptionsFree (o); }
    };
    struct TiffDeleter
    {
        void operator() (TIFF* t) const { TIFFClose (t); }
    };
    struct RgbaImageEnd
    {
        TIFFRGBAImage* image;
        ~RgbaImageEnd() { TIFFRGBAImageEnd (image); }
    };
}

bool TiffDecoder::hasSignature (const uint8_t* data, size_t size) noexcept
{
    if (size < 4)
        return false;
    const bool little = data[0] == 'I' && data[1] == 'I' && (data[2] == 42 || data[2] == 43) && data[3] == 0;
    const bool big = data[0] == 'M' && data[1] == 'M' && data[2] == 0 && (data[3] == 42 || data[3] == 43);
    return little || big;
}

SxRef<SxImageRgbaBytes> TiffDecoder::decode (const uint8_t* data, size_t size)
{
    MemoryFile file { data, (toff_t) size, 0, 0 };

    std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options (TIFFOpenOptionsAlloc());
    if (options == nullptr)
        throw std::bad_alloc();
    TIFFOpenOptionsSetErrorHandlerExtR (options.get(), onError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR (options.get(), onWarning, &file);
    TIFFOpenOptionsSetMaxSingleMemAlloc (options.get(), (tmsize_t) 256 << 20);

    // "m": no memory mapping of our own buffer; the client procedures read it.
    std::unique_ptr<TIFF, TiffDeleter> tiff (TIFFClientOpenExt ("memory", "rm", &file, readProc, writeProc, seekProc,
                                                                closeProc, sizeProc, mapProc, unmapProc,
                                                                options.get()));
    if (tiff == nullptr)
    {
        DecodedImage::logProblem ("TIFF", "cannot open the file");
        return {};
    }

    char message[1024] = {};
    if (TIFFRGBAImageOK (tiff.get(), message) == 0)
    {
        DecodedImage::logProblem ("TIFF", juce::String ("unsupported: ") + juce::String (message));
        return {};
    }
    TIFFRGBAImage reader;
    std::memset (&reader, 0, sizeof (reader));
    if (TIFFRGBAImageBegin (&reader, tiff.get(), 1, message) == 0)
    {
        DecodedImage::logProblem ("TIFF", juce::String ("cannot read: ") + juce::String (message));
        return {};
    }
    RgbaImageEnd endReader { &reader };

    if (! DecodedImage::isAcceptableSize ("TIFF", reader.width, reader.height))
        return {};
    const int width = (int) reader.width, height = (int) reader.height;

    // libtiff writes each pixel as one 32-bit value, R in the low byte, so the bytes in memory are R, G, B, A.
    // Rows in the order the file stores them: the orientation tag is not applied (as with every other format).
    reader.req_orientation = reader.orientation;
    std::unique_ptr<uint32_t[]> raster (new uint32_t[(size_t) width * (size_t) height]);
    if (TIFFRGBAImageGet (&reader, raster.get(), (uint32_t) width, (uint32_t) height) == 0 || file.errorCount > 0)
    {
        DecodedImage::logProblem ("TIFF", "cannot decode the image data");
        return {};
    }

    auto* bytes = reinterpret_cast<uint8_t*> (raster.get());
    const size_t stride = (size_t) width * 4;
    const bool hasAlpha = reader.alpha != 0;
    // libtiff premultiplies RGB with unassociated alpha and passes associated alpha through; grey with
    // unassociated alpha arrives straight. Bring premultiplied pixels back to straight colour for the
    // decoded-rows constructor.
    const bool grey = reader.photometric == PHOTOMETRIC_MINISBLACK || reader.photometric == PHOTOMETRIC_MINISWHITE;
    const bool premultiplied = reader.alpha == EXTRASAMPLE_ASSOCALPHA || (reader.alpha == EXTRASAMPLE_UNASSALPHA && ! grey);
    if (premultiplied)
        for (int y = 0; y < height; ++y)
            DecodedImage::unpremultiplyRgbaRow (bytes + stride * (size_t) y, width);

    static_assert (sizeof (uint32_t) == 4, "one pixel per 32-bit value");
    return DecodedImage::fromRgbaRows (bytes, width, height, stride, hasAlpha);
}
