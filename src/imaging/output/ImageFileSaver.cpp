/*
 * Saves a picture by choosing a format writer, wrapping the pixels in an ImageWriteSource and
 * handing the writer a finishing step for the metadata. The writer fills a temporary file, the
 * step adds the EXIF data to it, and after that the file replaces the target. A flag shared with
 * the step decides which error text the user gets.
 */
#include "imaging/output/ImageFileSaver.h"

#include "imaging/output/Jpeg2000ImageWriter.h"
#include "imaging/output/JpegImageWriter.h"
#include "imaging/output/PngImageWriter.h"
#include "imaging/output/TiffImageWriter.h"

#include <memory>

namespace
{
    // Options left unset in the properties keep the writer's own defaults.
    std::unique_ptr<ImageWriter> makeWriter (const ImageSaveProperties& properties)
    {
        switch (properties.type)
        {
            case ImageFileType::jpeg:
            {
                auto writer = std::make_unique<JpegImageWriter>();
                // One pass over the rows: no whole-picture coefficient buffer beside a large render.
                writer->setBestCompression (false);
                if (properties.quality)
                    writer->setQuality (*properties.quality);
                return writer;
            }
            case ImageFileType::jpeg2000:
            {
                auto writer = std::make_unique<Jpeg2000ImageWriter>();
                if (properties.quality)
                    writer->setQuality (*properties.quality);
                return writer;
            }
            case ImageFileType::png:
                return std::make_unique<PngImageWriter>();
            case ImageFileType::tiff:
            {
                auto writer = std::make_unique<TiffImageWriter>();
                if (properties.tiffCompression)
                    writer->setCompression (*properties.tiffCompression);
                return writer;
            }
        }
        return nullptr;
    }
}

bool ImageFileSaver::hasTransparency (const SxImageRgbaBytes& image) noexcept
{
    if (image.isEmpty())
        return false;
    const uint8_t* p = image.getData() + PixelOffset::alpha;
    const size_t count = image.getPixelCount();
    uint8_t all = 255;
    // The AND of the alpha bytes stays 255 only if each of them is 255; a single 254 clears the
    // lowest bit for good.
    for (size_t i = 0; i < count; ++i)
        all &= p[i * 4];
    return all != 255;
}

bool ImageFileSaver::save (const SxImageRgbaBytes& image, bool hasAlpha, const ImageSaveProperties& properties,
                           const juce::File& target, juce::String& error)
{
    if (image.isEmpty())
    {
        error = "There is no picture to save.";
        return false;
    }
    // The temporary file is created beside the target, so the folder has to exist before the
    // writer starts.
    if (! target.getParentDirectory().isDirectory())
    {
        error = "The folder \"" + target.getParentDirectory().getFullPathName() + "\" does not exist.";
        return false;
    }

    auto writer = makeWriter (properties);
    juce::NamedValueSet resolution;
    resolution.set ("resX", properties.dpiX);
    resolution.set ("resY", properties.dpiY);
    // The source refers to the image without copying it, which is fine here because both last
    // until save returns. The resolution travels as properties that the writer reads, and JPEG is
    // passed as opaque whatever hasAlpha says.
    const ImageWriteSource source (image, std::move (resolution), hasAlpha && properties.type != ImageFileType::jpeg);

    bool metadataFailed = false;
    const auto addExif = [&] (const juce::File& temporary)
    {
        metadataFailed = ! properties.exif.writeInto (temporary, properties.dpiX, properties.dpiY,
                                                      image.getWidth(), image.getHeight());
        // This has to follow the EXIF step, which rewrites the file. With an empty record that
        // step leaves the file alone, so the box the JPEG 2000 writer put in is still there.
        if (! metadataFailed && properties.type == ImageFileType::jpeg2000 && ! properties.exif.isEmpty())
            metadataFailed = ! Jpeg2000ImageWriter::restoreResolutionBox (temporary, properties.dpiX, properties.dpiY);
        return ! metadataFailed;
    };

    if (writer->writeToFile (source, target, addExif))
        return true;

    // The flag is still false when encoding failed before the step ran or when replacing the
    // target failed after it, so the second text covers both.
    error = metadataFailed
              ? "The photo's EXIF information could not be written into \"" + target.getFileName() + "\"."
              : "\"" + target.getFileName() + "\" could not be written in \""
                    + target.getParentDirectory().getFullPathName() + "\" (the folder may be read-only or the disk full).";
    return false;
}
