// What opening a photo keeps besides its pixels: the JFIF density and the PNG physical size read from the
// file's first bytes, and the whole file read for its resolution and EXIF block (exiv2).

#include "FuzzSupport.h"

#include "imaging/input/PhotoProperties.h"
#include "support/ImageFixtures.h"
#include "support/PhotoFiles.h"

#include <cmath>
#include <cstring>

namespace
{
    // One file of the process, in a temporary folder of its own (removed at exit).
    struct TemporaryPhoto
    {
        // An unused name is picked, so the recursive delete at exit cannot remove a folder that
        // was there before.
        const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                      .getNonexistentChildFile ("fuzz-photo-properties", {});
        TemporaryPhoto() { folder.createDirectory(); }
        ~TemporaryPhoto() { folder.deleteRecursively(); }
        juce::File file (const char* name) const { return folder.getChildFile (name); }
    };

    const TemporaryPhoto& scratch()
    {
        // Created at the first call and shared by the seeds and the target; the destructor runs at
        // normal process exit.
        static const TemporaryPhoto photo;
        return photo;
    }

    // Zero, negative, infinite and NaN values all fail, and both axes have to pass.
    bool stated (float x, float y) { return std::isfinite (x) && std::isfinite (y) && x > 0.0f && y > 0.0f; }
}

VELIMORA_FUZZ_SEEDS (photo_properties)
{
    const auto jpeg = scratch().file ("seed.jpg"), png = scratch().file ("seed.png"), tiff = scratch().file ("seed.tif"),
               raw = scratch().file ("seed.dng");
    // The picture has to be on disk first, because addExif works on an existing file.
    PhotoFiles::writeJpeg (jpeg, 8, 6, 300.0f);
    PhotoFiles::addExif (jpeg, 240.0f);
    PhotoFiles::writePng (png, 8, 6, 150.0f);
    PhotoFiles::writeTiff (tiff, 8, 6);
    PhotoFiles::addExif (tiff);
    PhotoFiles::writeRaw (raw, 16, 12);
    PhotoFiles::addExif (raw, 180.0f);
    FuzzSupport::Seeds seeds;
    for (const auto& file : { jpeg, png, tiff, raw })
    {
        seeds.push_back (FuzzSupport::bytesOf (ImageFixtures::readAll (file)));
        file.deleteFile();
    }
    return seeds;
}

VELIMORA_FUZZ_TARGET (photo_properties)
{
    float x = 0.0f, y = 0.0f;
    if (PhotoProperties::readJfifDensity (data, size, x, y))
        FuzzSupport::require (stated (x, y), "a JFIF density is positive");
    // Cleared so that a density left by the JFIF reader cannot satisfy the check on the PNG
    // reader.
    x = y = 0.0f;
    if (PhotoProperties::readPngPhysicalSize (data, size, x, y))
        FuzzSupport::require (stated (x, y), "a PNG physical size is positive");

    // This reader takes a file, not memory, so the input is written out under a name without an
    // extension.
    const auto file = scratch().file ("photo");
    ImageFixtures::write (file, data, size);
    const auto properties = PhotoProperties::readFromFile (file);
    // Checked for any input: even a file that states no resolution must come back with a positive
    // one.
    FuzzSupport::require (stated (properties.dpiX, properties.dpiY), "the resolution is positive");
    if (properties.hasExif())
    {
        const auto* bytes = static_cast<const char*> (properties.exif.getData());
        // The size is tested first, so memcmp stays inside the block. "II*" is the start of a
        // little-endian TIFF header, which is 8 bytes long; a big-endian "MM" block would fail.
        FuzzSupport::require (properties.exif.getSize() >= 8 && std::memcmp (bytes, "II*", 3) == 0,
                              "a kept EXIF block is a TIFF structure");
    }
    file.deleteFile();
    return 0;
}
