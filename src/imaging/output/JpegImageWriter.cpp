/*
 * Encodes a picture as JPEG through libjpeg, taking density and extra markers from the source's
 * properties. write checks the size and gathers the markers first, so a bad request fails before
 * any byte goes out, then hands a Job to compress. libjpeg reports errors by longjmp, so the
 * buffers that compress works with belong to write, whose destructors still run. Encoded bytes
 * reach the stream through Destination, where a failed stream write is only recorded; compress
 * turns it into false at the end.
 */
#include "imaging/output/JpegImageWriter.h"

#include "imaging/output/ResolutionProperties.h"
#include "imaging/storage/Base64Block.h"

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace
{
    struct Marker
    {
        int code = 0;
        juce::MemoryBlock payload;
    };

    bool isWritableMarkerCode (int code) noexcept
    {
        return (code >= JPEG_APP0 && code <= JPEG_APP0 + 15) || code == JPEG_COM;
    }

    bool isOwnHeader (const Marker& m) noexcept
    {
        if (m.code != JPEG_APP0 || m.payload.getSize() < 5)
            return false;
        // The comparison covers five bytes, so for JFIF the terminating zero has to match as well.
        const auto* p = static_cast<const char*> (m.payload.getData());
        return std::memcmp (p, "JFIF\0", 5) == 0 || std::memcmp (p, "Adobe", 5) == 0;
    }

    // The markers to write, or false when one of them cannot be written.
    bool collectMarkers (const juce::NamedValueSet& properties, std::vector<Marker>& markers)
    {
        // A count of zero or less gives no markers and still succeeds. A missing "Marker<n>" reads
        // as code 0, which is not writable, so a gap in the numbering makes the whole write fail.
        const int count = properties.getWithDefault ("markerCount", 0);
        for (int n = 0; n < count; ++n)
        {
            Marker m;
            m.code = properties.getWithDefault ("Marker" + juce::String (n), 0);
            const auto text = properties.getWithDefault ("MarkerData" + juce::String (n), juce::var()).toString();
            if (! isWritableMarkerCode (m.code))
                return false;
            // Text without a dot is not decoded: the payload stays empty and the marker is written
            // with no data.
            if (text.containsChar ('.') && ! Base64Block::decode (text, m.payload))
                return false;
            if (m.payload.getSize() > JpegImageWriter::maxMarkerPayload)
                return false;
            if (! isOwnHeader (m))
                markers.push_back (std::move (m));
        }
        return true;
    }

    // base must stay the first member, because errorExit casts libjpeg's pointer to it back to the
    // whole struct. Destination relies on the same layout.
    struct ErrorManager
    {
        jpeg_error_mgr base;
        std::jmp_buf jump;
    };

    // libjpeg requires that error_exit does not return; the jump lands at the setjmp in compress.
    [[noreturn]] void errorExit (j_common_ptr info)
    {
        std::longjmp (reinterpret_cast<ErrorManager*> (info->err)->jump, 1);
    }

    void silentMessage (j_common_ptr) {}

    // Hands libjpeg's output to the stream in blocks.
    struct Destination
    {
        jpeg_destination_mgr base;
        juce::OutputStream* out;
        bool failed;
        JOCTET buffer[65536];
    };

    void initDestination (j_compress_ptr info)
    {
        auto* d = reinterpret_cast<Destination*> (info->dest);
        d->base.next_output_byte = d->buffer;
        d->base.free_in_buffer = sizeof (d->buffer);
    }

    // Called when the buffer is full, so all of it is written whatever free_in_buffer says.
    // Returning TRUE even after a failed write lets the encoder run on; the failure is kept in the
    // flag.
    boolean emptyOutputBuffer (j_compress_ptr info)
    {
        auto* d = reinterpret_cast<Destination*> (info->dest);
        if (! d->out->write (d->buffer, sizeof (d->buffer)))
            d->failed = true;
        initDestination (info);
        return TRUE;
    }

    // Writes the partly filled last buffer: with 65000 bytes still free, 536 go out.
    void termDestination (j_compress_ptr info)
    {
        auto* d = reinterpret_cast<Destination*> (info->dest);
        const size_t used = sizeof (d->buffer) - d->base.free_in_buffer;
        if (used > 0 && ! d->out->write (d->buffer, used))
            d->failed = true;
    }

    struct Job
    {
        const ImageWriteSource* source;
        const std::vector<Marker>* markers;
        ResolutionProperties::JfifDensity density;
        int quality;
        bool bestCompression;
        JSAMPLE* rgbRow;
        Destination* destination;
    };

    // Everything that libjpeg may leave by longjmp lives here, with no object that has a destructor.
    bool compress (const Job& job)
    {
        jpeg_compress_struct info {};
        ErrorManager errors {};
        // jpeg_std_error fills in every handler, so the two replacements must follow it. The jump
        // target has to be set before jpeg_create_compress, which can already report an error.
        info.err = jpeg_std_error (&errors.base);
        errors.base.error_exit = errorExit;
        errors.base.output_message = silentMessage;

        if (setjmp (errors.jump) != 0)
        {
            jpeg_destroy_compress (&info);
            return false;
        }

        jpeg_create_compress (&info);
        job.destination->base.init_destination = initDestination;
        job.destination->base.empty_output_buffer = emptyOutputBuffer;
        job.destination->base.term_destination = termDestination;
        // Set after jpeg_create_compress, which clears the struct apart from its error manager.
        info.dest = &job.destination->base;

        const int width = job.source->getWidth();
        info.image_width = (JDIMENSION) width;
        info.image_height = (JDIMENSION) job.source->getHeight();
        // A system image written opaque is read in place, as A, R, G, B.
        const bool inPlace = job.source->getOpaqueArgbRow (0) != nullptr;
        info.input_components = inPlace ? 4 : 3;
        info.in_color_space = inPlace ? JCS_EXT_ARGB : JCS_RGB;
        // Needs in_color_space to be set already, since the defaults are chosen from it.
        jpeg_set_defaults (&info);

        // After the defaults, which would reset them.
        info.density_unit = 1;
        info.X_density = job.density.x;
        info.Y_density = job.density.y;
        info.dct_method = job.bestCompression ? JDCT_FLOAT : JDCT_ISLOW;
        info.optimize_coding = job.bestCompression ? TRUE : FALSE;
        jpeg_set_quality (&info, job.quality, TRUE);

        // Sends out the file header with the density, so the settings above must be final by now.
        // Extra markers are accepted only between this call and the first row.
        jpeg_start_compress (&info, TRUE);
        for (const auto& m : *job.markers)
            jpeg_write_marker (&info, m.code, static_cast<const JOCTET*> (m.payload.getData()),
                               (unsigned) m.payload.getSize());

        for (int y = 0; y < job.source->getHeight(); ++y)
        {
            JSAMPROW row = job.rgbRow;
            if (inPlace)
                row = const_cast<JSAMPROW> (job.source->getOpaqueArgbRow (y));
            else
                job.source->readRgbRow (y, job.rgbRow);
            jpeg_write_scanlines (&info, &row, 1);
        }

        // With optimised Huffman tables the coded data is produced in here, after all rows are in,
        // and termDestination runs here too. The failed flag is therefore complete only after this
        // call.
        jpeg_finish_compress (&info);
        jpeg_destroy_compress (&info);
        return ! job.destination->failed;
    }
}

bool JpegImageWriter::write (const ImageWriteSource& source, juce::OutputStream& out)
{
    if (source.getWidth() <= 0 || source.getHeight() <= 0
        || source.getWidth() > JPEG_MAX_DIMENSION || source.getHeight() > JPEG_MAX_DIMENSION)
        return false;

    std::vector<Marker> markers;
    if (! collectMarkers (source.getProperties(), markers))
        return false;

    // Written as a negated comparison so that NaN also takes the default, not just negative
    // values.
    if (! (quality >= 0.0f))
        quality = 0.85f;
    // 0.854 gives 85.4 and then 85. The upper limit is applied while the value is still a float,
    // so a huge quality never reaches the conversion to int.
    const float scaled = std::round (quality * 100.0f);
    const int q = scaled > 100.0f ? 100 : (int) scaled;

    std::vector<JSAMPLE> rgbRow ((size_t) source.getWidth() * 3);
    auto destination = std::make_unique<Destination>();
    destination->out = &out;
    destination->failed = false;

    const Job job { &source, &markers, ResolutionProperties::getJfifDensity (source.getProperties()), q, bestCompression,
                    rgbRow.data(), destination.get() };
    return compress (job);
}
