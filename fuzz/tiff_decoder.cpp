// TIFF through libtiff.

#include "FuzzSupport.h"

#include "imaging/input/decoders/TiffDecoder.h"
#include "support/ImageFixtures.h"

VELIMORA_FUZZ_SEEDS (tiff_decoder)
{
    using Content = ImageFixtures::TiffContent;
    // Each sample list holds width times height times channels: 18, 16 and 2 values. Values stay
    // within the bit depth of their case.
    const Content cases[] = {
        { 3, 2, 8, 3, 2, 0, std::vector<uint16_t> (3 * 2 * 3, 99) },
        { 2, 2, 16, 4, 2, 2, { 0, 1000, 2000, 30000, 65535, 0, 0, 65535, 1, 2, 3, 4, 5, 6, 7, 8 } },
        { 2, 1, 8, 1, 1, 0, { 10, 200 } },
    };
    FuzzSupport::Seeds seeds;
    // One file serves the three cases, so each must be read back before the next overwrites it.
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("seed", ".tif");
    for (const auto& c : cases)
    {
        ImageFixtures::writeTiff (file, c);
        seeds.push_back (FuzzSupport::bytesOf (ImageFixtures::readAll (file)));
    }
    file.deleteFile();
    return seeds;
}

VELIMORA_FUZZ_TARGET (tiff_decoder)
{
    // The result is ignored, since refusing a damaged picture is a normal end.
    TiffDecoder::decode (data, size);
    return 0;
}
