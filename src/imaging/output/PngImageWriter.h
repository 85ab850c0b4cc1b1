#pragma once

#include "imaging/output/ImageWriter.h"

// PNG through libpng: 8 bits per channel, RGB for an opaque picture and RGB with alpha otherwise, no
// interlace, significant bits 8, and a pHYs chunk in every file with the picture's resolution in pixels
// per metre (ResolutionProperties; 72 dots per inch, the default, gives 2835).
class PngImageWriter : public ImageWriter
{
public:
    juce::String getFormatName() const override { return "PNG"; }
    bool write (const ImageWriteSource& source, juce::OutputStream& out) override;

    // The zlib level, 0 (stored) to 9 (smallest, slowest); values outside are clamped. libpng's own
    // default (6) until set.
    void setCompressionLevel (int level) noexcept { compressionLevel = level; }

    // Compresses bands of rows on the worker pool at once instead of through libpng row by row: every
    // row takes the Sub filter and each band of bandRows rows is a deflate run of its own (flushed to a
    // byte boundary, so the file is a little larger). The bands do not depend on the thread count, so
    // one picture always gives the same bytes. The chunks are those of the libpng path. Bands are
    // compressed and written bandsPerGroup at a time: the writer holds one group's bytes, not the file's.
    void setParallelBands (bool parallel) noexcept { parallelBands = parallel; }
    static constexpr int bandRows = 64, bandsPerGroup = 32;

private:
    int compressionLevel = 6;
    bool parallelBands = false;
};
