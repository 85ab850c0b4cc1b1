// A photo's EXIF data through exiv2: a bare block (as opening a photo keeps it) and a whole file.

#include "FuzzSupport.h"

#include "imaging/metadata/ExifRecord.h"
#include "imaging/output/ImageFileSaver.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

// Encodes one set of tags as bare blocks, then reuses the first block inside a JPEG, so both entry
// points of the target start from data that carries EXIF.
VELIMORA_FUZZ_SEEDS (exif_record)
{
    Exiv2::ExifData data;
    data["Exif.Image.Make"] = "Seed Camera";
    data["Exif.Image.Orientation"] = uint16_t (6);
    data["Exif.Image.XResolution"] = Exiv2::URational (300, 1);
    data["Exif.Photo.DateTimeOriginal"] = "2026:01:02 03:04:05";
    data["Exif.GPSInfo.GPSLatitudeRef"] = "N";
    FuzzSupport::Seeds seeds;
    // Little endian comes first, which makes seeds[0], the block put into the JPEG below, the
    // little-endian one.
    for (auto order : { Exiv2::littleEndian, Exiv2::bigEndian })
    {
        Exiv2::Blob blob;
        Exiv2::ExifParser::encode (blob, order, data);
        seeds.emplace_back (blob.begin(), blob.end());
    }

    // A small JPEG carrying the block.
    SxImageRgbaBytes picture (4, 3);
    picture.fill (packColor (255, 10, 20, 30));
    ImageSaveProperties properties;
    properties.exif = ExifRecord::fromBlock (seeds[0].data(), seeds[0].size());
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("seed", ".jpg");
    juce::String error;
    // If saving fails, the two bare blocks are still returned; the file is deleted on either path.
    if (ImageFileSaver::save (picture, false, properties, file, error))
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        seeds.push_back (FuzzSupport::bytesOf (bytes));
    }
    file.deleteFile();
    return seeds;
}

// No property is required of the results: the tag lookups are there to run the reading code on
// both records, and their return values are dropped.
VELIMORA_FUZZ_TARGET (exif_record)
{
    const auto block = ExifRecord::fromBlock (data, size);
    block.getTag ("Exif.Image.Orientation");
    const auto file = ExifRecord::readFromFileData (data, size);
    file.getTag ("Exif.Image.Make");
    return 0;
}
