/*
 * Writes a picture as a single-image TIFF: libtiff encodes the rows, and its writes and seeks go
 * to a juce stream. The write method sets up a StreamFile, which the callbacks get back as their
 * handle, opens libtiff on it, sets the tags, feeds the rows from top to bottom and writes the
 * directory. Failures in the callbacks collect in the StreamFile's failed flag, so the result is
 * known only once the libtiff handle is closed.
 */
#include "imaging/output/TiffImageWriter.h"

#include "imaging/output/ResolutionProperties.h"
#include "core/system/DevLog.h"

#include <tiffio.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
    // libtiff's client procedures over a framework stream that may be repositioned.
    struct StreamFile
    {
        juce::OutputStream* out;
        toff_t size;
        bool failed;
        int errorCount;
    };

    tmsize_t readProc (thandle_t, void*, tmsize_t) { return 0; }

    tmsize_t writeProc (thandle_t handle, void* data, tmsize_t count)
    {
        auto* file = static_cast<StreamFile*> (handle);
        if (count < 0 || ! file->out->write (data, (size_t) count))
        {
            file->failed = true;
            return -1;
        }
        // libtiff goes back to patch earlier bytes, so size grows only when a write ends beyond
        // it; SEEK_END and sizeProc rely on that.
        const auto end = (toff_t) file->out->getPosition();
        if (end > file->size)
            file->size = end;
        return count;
    }

    toff_t seekProc (thandle_t handle, toff_t offset, int whence)
    {
        auto* file = static_cast<StreamFile*> (handle);
        int64_t base = 0;
        // Any other whence counts from 0, as SEEK_SET does.
        if (whence == SEEK_CUR)
            base = file->out->getPosition();
        else if (whence == SEEK_END)
            base = (int64_t) file->size;
        const int64_t target = base + (int64_t) offset;
        if (target < 0 || ! file->out->setPosition (target))
        {
            file->failed = true;
            return (toff_t) -1;
        }
        return (toff_t) target;
    }

    // The stream belongs to the caller, so closing the TIFF leaves it open.
    int closeProc (thandle_t) { return 0; }
    toff_t sizeProc (thandle_t handle) { return static_cast<StreamFile*> (handle)->size; }
    // 0 reports that nothing can be mapped into memory.
    int mapProc (thandle_t, void**, toff_t*) { return 0; }
    void unmapProc (thandle_t, void*, toff_t) {}

    int onError (TIFF*, void* userData, const char* module, const char* format, va_list args)
    {
        auto* file = static_cast<StreamFile*> (userData);
        // Every error marks the file as failed, but only the first four are logged, so one bad
        // picture cannot flood the log.
        file->failed = true;
        if (file->errorCount++ < 4)
        {
            char text[512];
            std::vsnprintf (text, sizeof (text), format, args);
            DevLog::write ("ImageWrite", "TIFF " + juce::String (module != nullptr ? module : "") + ": " + juce::String (text));
        }
        // A nonzero result keeps libtiff from passing the message on to its global handler.
        return 1;
    }

    int onWarning (TIFF*, void*, const char*, const char*, va_list) { return 1; }

    struct OptionsDeleter { void operator() (TIFFOpenOptions* o) const { TIFFOpenOptionsFree (o); } };
    struct TiffCloser { void operator() (TIFF* t) const { TIFFClose (t); } };

    float storedDpi (const juce::NamedValueSet& properties, const char* key)
    {
        const float dpi = ResolutionProperties::readDotsPerInch (properties, key);
        // NaN fails the first test and infinity the second, so both are stored as 72.
        return dpi > 0.0f && std::isfinite (dpi) ? dpi : 72.0f;
    }
}

bool TiffImageWriter::write (const ImageWriteSource& source, juce::OutputStream& out)
{
    const int width = source.getWidth();
    const int height = source.getHeight();
    if (width <= 0 || height <= 0)
        return false;

    const bool opaque = source.getLayout() == ImageWriteSource::Layout::rgb;
    const int samples = opaque ? 3 : 4;

    // Declared before the libtiff handle and so destroyed after it: on an early return TIFFClose
    // may still write and report errors through this object.
    StreamFile file { &out, (toff_t) out.getPosition(), false, 0 };
    std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options (TIFFOpenOptionsAlloc());
    TIFFOpenOptionsSetErrorHandlerExtR (options.get(), onError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR (options.get(), onWarning, &file);

    // Offsets in the file are relative to where the stream stood; only a stream at 0 gives a valid file.
    if (out.getPosition() != 0)
        return false;

    std::unique_ptr<TIFF, TiffCloser> tiff (TIFFClientOpenExt ("image", "w", &file, readProc, writeProc, seekProc,
                                                              closeProc, sizeProc, mapProc, unmapProc, options.get()));
    if (tiff == nullptr)
        return false;
    TIFF* t = tiff.get();

    TIFFSetField (t, TIFFTAG_IMAGEWIDTH, (uint32_t) width);
    TIFFSetField (t, TIFFTAG_IMAGELENGTH, (uint32_t) height);
    TIFFSetField (t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField (t, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField (t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField (t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField (t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    if (! opaque)
    {
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField (t, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    if (TIFFSetField (t, TIFFTAG_COMPRESSION, compression) != 1)
        return false;
    // libtiff knows the predictor tag only once such a codec is chosen, so this must follow the
    // compression tag.
    if (compression == COMPRESSION_LZW || compression == COMPRESSION_ADOBE_DEFLATE)
        TIFFSetField (t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);

    const auto& properties = source.getProperties();
    TIFFSetField (t, TIFFTAG_XRESOLUTION, storedDpi (properties, "resX"));
    TIFFSetField (t, TIFFTAG_YRESOLUTION, storedDpi (properties, "resY"));
    TIFFSetField (t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);

    const size_t rowBytes = (size_t) width * (size_t) samples;
    // At 1000 RGB pixels a row has 3000 bytes and a strip 21 rows; a row over 65536 bytes divides
    // to 0 and is raised to 1.
    const auto rowsPerStrip = (uint32_t) juce::jlimit<size_t> (1, (size_t) height, 65536 / rowBytes);
    TIFFSetField (t, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);

    std::vector<uint8_t> row (rowBytes);
    // Compressed strips must be written in row order. The buffer is refilled for each row, since
    // the horizontal predictor may difference it in place.
    for (int y = 0; y < height && ! file.failed; ++y)
    {
        if (opaque)
            source.readRgbRow (y, row.data());
        else
            source.readRow (y, row.data());
        if (TIFFWriteScanline (t, row.data(), (uint32_t) y, 0) != 1)
            return false;
    }
    if (file.failed || TIFFWriteDirectory (t) != 1)
        return false;
    // Closing flushes what libtiff still holds, so the flag must be read after it.
    tiff.reset();
    return ! file.failed;
}
