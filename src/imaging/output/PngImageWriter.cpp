#include "imaging/output/PngImageWriter.h"

#include "imaging/output/ResolutionProperties.h"

#include <csetjmp>
#include <vector>

#include <png.h>

namespace
{
    struct StreamTarget
    {
        juce::OutputStream* out;
        bool failed;
    };

    void writeData (png_structp png, png_bytep data, png_size_t length)
    {
        auto* target = static_cast<StreamTarget*> (png_get_io_ptr (png));
        if (! target->out->write (data, length))
            target->failed = true;
    }

    void flushData (png_structp png)
    {
        static_cast<StreamTarget*> (png_get_io_ptr (png))->out->flush();
    }

    void silentWarning (png_structp, png_const_charp) {}

    struct Job
    {
        const ImageWriteSource* source;
        ResolutionProperties::PixelsPerMetre resolution;
        uint8_t* rgbaRow;
        uint8_t* rgbRow;
        StreamTarget* target;
    };

    // Everything that libpng may leave by longjmp lives here, with no object that has a destructor.
    bool compress (const Job& job)
    {
        png_structp png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, silentWarning);
        if (png == nullptr)
            return false;
        png_infop info = png_create_info_struct (png);
        if (info == nullptr)
        {
            png_destroy_write_struct (&png, nullptr);
            return false;
        }
        if (setjmp (png_jmpbuf (png)) != 0)
        {
            png_destroy_write_struct (&png, &info);
            return false;
        }

        png_set_write_fn (png, job.target, writeData, flushData);

        const int width = job.source->getWidth();
        const int height = job.source->getHeight();
        const bool opaque = job.source->getLayout() == ImageWriteSource::Layout::rgb;
        png_set_IHDR (png, info, (png_uint_32) width, (png_uint_32) height, 8,
                      opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA,
                      PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);

        png_color_8 significantBits {};
        significantBits.red = significantBits.green = significantBits.blue = significantBits.alpha = 8;
        png_set_sBIT (png, info, &significantBits);
        png_set_pHYs (png, info, job.resolution.x, job.resolution.y, PNG_RESOLUTION_METER);

        png_write_info (png, info);

        for (int y = 0; y < height; ++y)
        {
            png_bytep row = opaque ? job.rgbRow : job.rgbaRow;
            if (opaque)
                job.source->readRgbRow (y, job.rgbRow);
            else
                job.source->readRow (y, job.rgbaRow);
            png_write_row (png, row);
        }

        png_write_end (png, info);
        png_destroy_write_struct (&png, &info);
        return ! job.target->failed;
    }
}

bool PngImageWriter::write (const ImageWriteSource& source, juce::OutputStream& out)
{
    if (source.getWidth() <= 0 || source.getHeight() <= 0)
        return false;

    const bool opaque = source.getLayout() == ImageWriteSource::Layout::rgb;
    std::vector<uint8_t> rgbaRow (opaque ? 0 : (size_t) source.getWidth() * 4);
    std::vector<uint8_t> rgbRow (opaque ? (size_t) source.getWidth() * 3 : 0);
    StreamTarget target { &out, false };
    const Job job { &source, ResolutionProperties::getPixelsPerMetre (source.getProperties()),
                    rgbaRow.data(), rgbRow.data(), &target };
    return compress (job);
}
