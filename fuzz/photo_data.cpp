// Image file bytes held in memory (pack items, presets, thumbnails, stored pictures), recognised by their
// content and decoded by our own decoders.

#include "FuzzSupport.h"

#include "imaging/input/PhotoInput.h"
#include "support/ImageFixtures.h"

// Sends bytes of unknown format through the common decoder entry, which has to pick the format
// itself. The seeds are small PNG, JPEG, PSD and TIFF images, so mutations start from several
// formats.
VELIMORA_FUZZ_SEEDS (photo_data)
{
    ImageFixtures::PngContent png { 2, 2, 6, 8, false, { 255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 9, 9, 255 }, {}, {} };
    const std::vector<uint16_t> red { 255, 0, 0, 10 }, green { 0, 255, 0, 40 }, blue { 0, 0, 255, 70 }, alpha { 255, 128, 0, 64 };
    FuzzSupport::Seeds seeds { FuzzSupport::bytesOf (ImageFixtures::makePng (png)),
                               FuzzSupport::bytesOf (ImageFixtures::makeRgbJpeg (2, 2, std::vector<uint8_t> (12, 200), false)),
                               FuzzSupport::bytesOf (ImageFixtures::makePsd ({ 2, 2, 8, true, 3, { red, green, blue, alpha } })) };
    // The TIFF fixture writes to a file, so its seed takes a detour over a temporary one, removed
    // once its bytes are read.
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("seed", ".tif");
    ImageFixtures::writeTiff (file, { 2, 1, 8, 1, 1, 0, { 10, 200 } });
    seeds.push_back (FuzzSupport::bytesOf (ImageFixtures::readAll (file)));
    file.deleteFile();
    return seeds;
}

VELIMORA_FUZZ_TARGET (photo_data)
{
    const auto image = SxRef<SxImageRgbaBytes>::adopt (decodeImageData (data, size));
    // No image is a valid answer to undecodable bytes; an image without pixels is not.
    FuzzSupport::require (image.get() == nullptr || ! image->isEmpty(), "a decoded image has pixels");
    return 0;
}
